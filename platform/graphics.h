// Display, frame loop and 2D drawing over SDL2. One display per program.
// Every image is drawn from its top-left corner less the current handle; rotation
// (degrees, clockwise on screen) and scale turn and stretch it about that point.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

enum BlendMode { MASKBLEND = 1, SOLIDBLEND = 2, ALPHABLEND = 3, LIGHTBLEND = 4, SHADEBLEND = 5 };

// Opens the display: a full-screen window with a logical size of width by height
// (scaled and letterboxed on a display of another size). A colour depth the system
// cannot give is accepted. False when no display can be opened.
bool Graphics(int width, int height, int depth = 0, int hz = 0, int flags = 0);
void EndGraphics();
bool GraphicsOpen();
int GraphicsWidth();
int GraphicsHeight();

// Clears the frame to the clear colour (black unless changed).
void Cls();
void SetClsColor(int r, int g, int b);
// Shows the frame. sync -1 or 1: in step with the display; without vertical sync from the
// driver, paced to about 60 frames a second. 0: at once. Handles pending window events.
void Flip(int sync = -1);

void SetColor(int r, int g, int b);
void GetColor(int& r, int& g, int& b);
void SetAlpha(float alpha);
float GetAlpha();
void SetBlend(int mode);
int GetBlend();
// Handle: the point of the image (in unscaled image pixels) placed at the drawing position.
void SetHandle(float x, float y);
void GetHandle(float& x, float& y);
void SetTransform(float rotation = 0.0f, float scaleX = 1.0f, float scaleY = 1.0f);
void SetRotation(float rotation);
void SetScale(float scaleX, float scaleY);

// Draws an image (frame 0 only: images have one frame). A null image draws nothing.
void DrawImage(const TImagePtr& image, float x, float y, int frame = 0);
void DrawRect(float x, float y, float width, float height);
// Text in the built-in 8 by 16 font, under the current colour, handle and transform.
void DrawText(const std::string& text, float x, float y);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);

// Test seam: the frame being drawn (before Flip), in logical pixels, as 0xAARRGGBB.
bool GrabFrame(std::vector<uint32_t>& pixels, int& width, int& height);
