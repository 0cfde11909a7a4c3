// Colour numbers of as-is images: how a value becomes a data colour and the pixel value an
// as-is image stores.
#pragma once

#include <cstdint>

// range = max - min in 32-bit, 1.0 when exactly 0 (the caller logs it).
float AsIsRange(float scaleMin, float scaleMax);
// The data colour number k (0 ... colorCount - 1) of value v.
int AsIsColorNumber(float value, float scaleMin, float range, int colorCount);
// The as-is pixel value: colour number + DATA_PIXEL_OFFSET.
std::uint8_t AsIsPixelValue(float value, float scaleMin, float range, int colorCount);
