// The title animation behind the connection screen: large pieces fall one after another,
// turning and bouncing off the side edges, and each rests where it first touches the
// title art; up to 1000 of them pile up.
#pragma once

// The collision layer that holds the title art alone.
constexpr unsigned TITLE_LAYER = 1;

// When no piece falls and fewer than 1000 were spawned: the next piece above the top edge
// at a random place, angle, size and kind, falling from now on.
void SpawnLogo();
// The falling piece's steps for an angle in degrees: PontX = 3 sin, PontY = |3 cos|,
// raised to at least 1.
void SetLogoSteps(int szog);
// One frame's move of the falling piece: the step across turns at the side edges, both
// steps are truncated toward zero, and the piece turns one degree.
void MoveLogo();
// Draws every piece turned and scaled; the falling one rests when it touches the title art.
void DrawLogo();
// The animation's part of a connection screen frame: spawn, title art, move, the step
// figure at (900, 700), the pieces.
void TitleAnimation();
