// Device-index bitmaps as Qt images: 8-bit indexed, the device palette as colour table, so a
// bitmap shows (and is written to BMP and PNG files) exactly as the emulated display shows it.
#pragma once

#include <QImage>

#include "palette/device_palette.h"
#include "palette/raster.h"

QImage DeviceIndexedImage(const Raster8& raster, const DevicePalette& palette);
