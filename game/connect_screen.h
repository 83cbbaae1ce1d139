// The connection screen: the address and name boxes, Host and Join, the message box of a
// failed join, with the title animation behind them.
#pragma once
#include "menus.h"

// How long a join waits for the host's reply after its connection attempt, in seconds.
constexpr float JOIN_TIMEOUT_SEC = 25.0f;
// Entry boxes take at most this many characters.
constexpr int BOX_MAX_CHARS = 15;

// Draws the message box, its caption, text and OK button while it is shown. Returns 0.
int msgki();
// Draws the address box with its label and the typed address. Returns 0.
int ipcim();
// Draws the name box with its label and the typed name. Returns 0.
int name();

// One frame of the connection screen. Sets start (and WantToHost) when the player hosts
// or has joined; FRAME_ENDS_PROGRAM when Escape is typed (a join given up by holding
// Escape included).
FrameResult ConnectFrame();
// The connection screen until the player hosts or has joined (SCREEN_DONE) or presses
// Escape (SCREEN_ENDS_PROGRAM).
ScreenResult ConnectScreen();
