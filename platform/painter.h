// Painting a frame's queued draws at once. Internal to the platform.
#pragma once
#include <cstdint>
#include <vector>

#include "raster.h"

// Paints the strokes, in their order, into a frame of width by height pixels (0xAARRGGBB,
// row by row): the frame that painting each one at once gives.
void PaintStrokes(const std::vector<Stroke>& strokes, uint32_t* frame, int width, int height);
