// 8-bit indexed image files of a bitmap of device indices: BMP (BI_RGB, 256-entry colour
// table, bottom-up rows padded to 4 bytes) and PNG (colour type 3, 256-entry palette). The
// colour table is the device palette and the pixel values are the device indices.
#pragma once

#include <string>

#include "palette/device_palette.h"
#include "palette/raster.h"

bool WriteBmpFile(const std::string& path, const Raster8& image, const DevicePalette& palette);
bool WritePngFile(const std::string& path, const Raster8& image, const DevicePalette& palette);
