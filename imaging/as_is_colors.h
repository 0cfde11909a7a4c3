// Colour numbers of as-is images: how a value becomes a data colour and the pixel value an
// as-is image stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// range = max - min in 32-bit, 1.0 when exactly 0 (the caller logs it).
float AsIsRange(float scaleMin, float scaleMax);
// The data colour number k (0 ... colorCount - 1) of value v.
int AsIsColorNumber(float value, float scaleMin, float range, int colorCount);
// The as-is pixel value: colour number + DATA_PIXEL_OFFSET.
std::uint8_t AsIsPixelValue(float value, float scaleMin, float range, int colorCount);

// How the values of one as-is image become pixel values: the scale, N data colours, and
// whether missing values (NaN and the fill value) are shown as missing.
struct AsIsMapping {
  float scaleMin = 0.0f;
  float range = 1.0f;
  int colorCount = 1;
  bool maskFill = false;
  std::optional<float> fill;
};

// The pixel values of count values, each as AsIsPixelValue gives it (DEVICE_INDEX_MISSING
// for missing values when they are masked), without a division per value.
void AsIsPixelRun(const float* values, std::size_t count, const AsIsMapping& mapping, std::uint8_t* out);
