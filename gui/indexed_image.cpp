/*
 * Copies a device-index raster into an 8-bit indexed QImage whose colour table is the device
 * palette at the moment of the call.
 */
#include "gui/indexed_image.h"

#include <cstring>

QImage DeviceIndexedImage(const Raster8& raster, const DevicePalette& palette) {
  if (raster.Empty()) return QImage();
  QImage image(raster.Width(), raster.Height(), QImage::Format_Indexed8);
  QList<QRgb> table;
  table.reserve(DEVICE_PALETTE_SIZE);
  for (const RgbColor& c : palette) table.push_back(qRgb(c.red, c.green, c.blue));
  image.setColorTable(table);
  // Copied row by row because QImage scan lines are padded to 32-bit boundaries, so one block copy
  // would misalign rows.
  for (int y = 0; y < raster.Height(); ++y)
    std::memcpy(image.scanLine(y), raster.Row(y), static_cast<std::size_t>(raster.Width()));
  return image;
}
