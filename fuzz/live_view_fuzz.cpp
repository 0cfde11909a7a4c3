// The live view's arithmetic under the mouse: a Globe window's view, made at any viewpoint
// the settings allow (the poles, the date line, the scale's ends included), turned, dragged,
// zoomed and re-centred by a stream of pointer positions and wheel notches anywhere, however
// far off the map. After every step the view must stay a viewpoint the settings allow, and
// the map and globe conversions must hold no undefined arithmetic.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/map_view.h"
#include "fuzz/fuzz_support.h"

namespace {

// A number in lo ... hi, the ends and the middle more often than the rest.
double InRange(InputReader& in, double lo, double hi) {
  switch (in.Below(8)) {
    case 0: return lo;
    case 1: return hi;
    case 2: return (lo + hi) / 2;
    default: return lo + (hi - lo) * (in.U32() / 4294967295.0);
  }
}

// A pointer position: on the map mostly, sometimes far off it or at a huge coordinate.
MapPosition Pointer(InputReader& in, int width, int height) {
  switch (in.Below(8)) {
    case 0: return {InRange(in, -1e9, 1e9), InRange(in, -1e9, 1e9)};
    case 1:
      return {static_cast<double>(static_cast<std::int16_t>(in.U16())),
              static_cast<double>(static_cast<std::int16_t>(in.U16()))};
    default: return {InRange(in, 0, width), InRange(in, 0, height)};
  }
}

void CheckViewpoint(const MapViewpoint& v) {
  if (!std::isfinite(v.centerLatitude) || !std::isfinite(v.centerLongitude) || !std::isfinite(v.scale)) std::abort();
  if (std::fabs(v.centerLatitude) > 90.0 || std::fabs(v.centerLongitude) > 180.0) std::abort();
  if (v.scale < MIN_VIEW_SCALE || v.scale > MAX_VIEW_SCALE) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputReader in(data, size);
  const std::int16_t type = static_cast<std::int16_t>(in.Below(3));
  const int width = 1 + static_cast<int>(in.U16() % 2048);
  const int height = 1 + static_cast<int>(in.U16() % 2048);
  const MapViewpoint made{InRange(in, -90, 90), InRange(in, -180, 180), InRange(in, MIN_VIEW_SCALE, MAX_VIEW_SCALE)};
  MapView view(made, type, width, height);
  CheckViewpoint(view.Current());
  for (int step = 0; step < 64 && in.Left() > 0; ++step) {
    switch (in.Below(8)) {
      case 0: view.BeginDrag(Pointer(in, width, height)); break;
      case 1: view.DragTo(Pointer(in, width, height)); break;
      case 2: view.EndDrag(); break;
      case 3:
        view.ZoomAbout(Pointer(in, width, height), std::pow(ZOOM_STEP, static_cast<std::int8_t>(in.Byte())));
        break;
      case 4: view.Turn(InRange(in, -1e6, 1e6), InRange(in, -1e6, 1e6)); break;
      case 5: view.RecentreOn(Pointer(in, width, height)); break;
      case 6: view.Reset(); break;
      default: {
        // The conversions the read-out and the drag use, both ways.
        const MapProjection projection = view.Projection();
        if (const auto place = PlaceOnMap(projection, width, height, Pointer(in, width, height))) {
          if (!std::isfinite(place->latitude) || !std::isfinite(place->longitude)) std::abort();
          PositionOnMap(projection, width, height, *place);
        }
        PositionOnMap(projection, width, height, {InRange(in, -90, 90), InRange(in, -180, 180)});
        break;
      }
    }
    CheckViewpoint(view.Current());
    if (view.StatusText().size() > 200) std::abort();
  }
  return 0;
}
