// Team icons of the lobby and the power-up icons of the Buyer mode's bar.
#pragma once
#include <string>

#include "canvas.h"
#include "text.h"

// The icon of team 1 to 4 (40 by 40): each team its own colour and shape, and its number.
Canvas TeamIcon(const Font& bold, int team);
// The power-up icons, 56 by 56, so that they stand 60 pixels apart on the bar at y 708
// and end above the bottom of a 768-pixel screen.
enum class PowerUp { Blind, AntiBlind, Slower, Faster, Wind, Confuse, NotMore, Worm };
Canvas PowerUpIcon(PowerUp kind);
