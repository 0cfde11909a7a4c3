// The coastline file reader on a fuzzed file, drawn into a small overlay mask. The first bytes
// pick the projection, its centre and scale; the rest is the file.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "imaging/overlays.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  const auto type = static_cast<std::int16_t>(in.Below(3));
  const double latitude = static_cast<int>(in.Below(181)) - 90;
  const double longitude = static_cast<int>(in.Byte()) * 360 / 255 - 180;
  const double scale = 1 + in.Below(10);
  const std::string file = WorkPath("COASTLINE.BIN");
  WriteBytes(file, in.Data(), in.Left());

  const MapProjection projection(latitude, longitude, scale, type);
  OverlayServices services;
  services.coastFileName = file;
  const OverlayMask mask = DrawOverlays(64, 48, OVERLAY_COASTLINES, projection, services);
  (void)mask;
  ClearWorkDir();
  return 0;
}
