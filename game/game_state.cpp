/*
 * Defines the shared game and screen state, returns both to their start-up values and range-checks
 * the own player number.
 */
#include "game_state.h"

#include "screen_state.h"
#include "text.h"

GameState Game;
ScreenState Screens;

void ResetGameState() {
  Game = GameState();
  Screens = ScreenState();
}

void ResetTimers() {
  Game.timer = CreateTimer(GRAVITY_HZ);
  Game.keytimer = CreateTimer(KEY_REPEAT_HZ);
}

int OwnNumber() {
  const int n = TextToInt(Game.PlayerNumber);
  return IsPlayerId(n) ? n : 0;
}
