// Everything the game, the networking library and the script engine use of the system.
#pragma once
#include "bank.h"
#include "clock.h"
#include "debuglog.h"
#include "graphics.h"
#include "image.h"
#include "input.h"
#include "list.h"
#include "random.h"
#include "socket.h"
#include "text.h"
