/*
 * Projects latitude/longitude polylines (the graticule, and coastline segments read from a binary
 * file) and draws them as white lines into an overlay mask. Each point goes through PointPlacer,
 * which rotates it to the map centre and projects it, then either adds its pixel to the
 * PolylinePen or breaks the line. The pen holds pending pixels and sends them to its
 * PolylineTarget in pieces. A line is opened with FlushPolyline(true), which reads the map size
 * used for the pixels, and closed with FlushPolyline(false), which draws what is pending. The
 * cancel object is checked after each line or segment.
 */
#include "imaging/overlays.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "imaging/map_geometry.h"
#include "report/format_text.h"

void PolylinePen::FlushPolyline(bool begin) {
  if (begin) {
    // Only the begin call reads the target's size; every pixel added until the next begin uses it.
    width_ = target_.MapWidth();
    height_ = target_.MapHeight();
  } else if (pending_.size() >= 2) {
    target_.DrawPolyline(pending_.data(), static_cast<int>(pending_.size()));
  }
  pending_.clear();
}

void PolylinePen::AddPolylinePoint(double u, double v) {
  // Example: adding the 48th point draws the piece, and that point is kept as the first of the
  // next piece, so consecutive pieces share it.
  pending_.push_back(MapToPixel(u, v, width_, height_));
  if (static_cast<int>(pending_.size()) == MAX_PENDING) {
    const PixelPoint last = pending_.back();
    FlushPolyline(false);
    pending_.push_back(last);
  }
}

namespace {

constexpr double RADIANS_TO_DEGREES = 1.0 / DEGREES_TO_RADIANS;
// A Mollweide longitude this close to 180 on the negative side of the seam is put at -180,
// so a line that reaches the seam from the west ends on the western rim.
constexpr double SEAM_LONGITUDE = 179.99999;

// Places overlay points one after another, breaking the line where points become invisible
// and, when the seam test is on, where a line jumps across the map's 180 degree seam.
class PointPlacer {
 public:
  PointPlacer(PolylinePen& pen, const MapProjection& projection) : pen_(pen), projection_(projection) {}

  void ForgetSide() { side_ = UNKNOWN; }

  void Place(double lat, double lon, bool seamTest) {
    double latR = 0.0, lonR = 0.0;
    projection_.RotateToCentre(lat, lon, latR, lonR);
    double u = 0.0, v = 0.0;
    std::int16_t code = PROJECT_INVISIBLE;
    if (projection_.Type() == PROJECTION_MOLLWEIDE) {
      // atan2 of the sine and cosine brings the longitude into -180 ... 180. The check below then
      // moves a value just under 180 that came from a negative longitude back to -180.
      double lambda =
          std::atan2(std::sin(lonR * DEGREES_TO_RADIANS), std::cos(lonR * DEGREES_TO_RADIANS)) * RADIANS_TO_DEGREES;
      if (lambda > SEAM_LONGITUDE && lonR < 0.0) lambda = -180.0;
      code = ProjectMollweide(latR, lambda, u, v);
      // The side and jump tests below use this normalised longitude.
      lonR = lambda;
    } else {
      code = ProjectRotated(projection_.Type(), latR, lonR, u, v);
    }

    const int side = lonR < 0.0 ? NEGATIVE : POSITIVE;
    // A jump counts only between a visible point and the one before it when they lie on opposite
    // sides of longitude 0 and are more than 200 degrees apart. Going from 179 to -179 (358 apart)
    // breaks the line; going from 1 to -1 does not.
    const bool seamJump = seamTest && side_ != UNKNOWN && side != side_ && std::fabs(lonR - previousLon_) > 200.0;
    // Near the antipode the azimuthal map puts neighbouring points on distant parts of the rim;
    // the line is broken there instead of being drawn across the disc.
    const bool rimJump = projection_.Type() == PROJECTION_AZIMUTHAL && side_ != UNKNOWN && latR + previousLat_ < 0.0 &&
                         LongitudeDifference(lonR, previousLon_) > AZIMUTHAL_ARC_LIMIT;
    // An invisible point ends the pending line and forgets the side, so the next visible point
    // starts a new line with no jump test.
    if (code != PROJECT_VISIBLE) {
      pen_.FlushPolyline(false);
      side_ = UNKNOWN;
    } else {
      // The break draws the pending points first; the new point then starts the next line.
      if (seamJump || rimJump) pen_.FlushPolyline(false);
      pen_.AddPolylinePoint(projection_.Scale() * u, projection_.Scale() * v);
      side_ = side;
    }
    // These are kept even for invisible points, but the next visible point does not compare
    // against them, because the side is unknown then.
    previousLon_ = lonR;
    previousLat_ = latR;
  }

 private:
  static constexpr int UNKNOWN = -1;
  static constexpr int POSITIVE = 0;
  static constexpr int NEGATIVE = 1;
  PolylinePen& pen_;
  const MapProjection& projection_;
  int side_ = UNKNOWN;
  double previousLon_ = 0.0;
  double previousLat_ = 0.0;
};

float LittleEndianFloat(const unsigned char* bytes) {
  // The bytes are assembled lowest first regardless of the host's byte order, and memcpy
  // reinterprets the 32 bits as a float.
  const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                             static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

std::int16_t DrawFiducialLines(PolylinePen& pen, const MapProjection& projection, DrawingCancel& cancel) {
  PointPlacer placer(pen, projection);
  // Only Mollweide has a seam to test. The other projections break lines only at invisible points
  // and, for azimuthal, at rim jumps.
  const bool seamTest = projection.Type() == PROJECTION_MOLLWEIDE;
  for (int meridian = 0; meridian < 8; ++meridian) {
    // Meridians at -180, -135, ..., 135. Each gets 61 points, ending at -80 + 60 x 8/3 = 80
    // degrees.
    const double lon = -180.0 + 45.0 * meridian;
    pen.FlushPolyline(true);
    double lat = -80.0;
    for (int j = 0; j <= 60; ++j) {
      placer.Place(lat, lon, seamTest);
      lat += 8.0 / 3.0;
    }
    pen.FlushPolyline(false);
    if (cancel.CheckDrawingCancel()) return OVERLAY_CANCELLED;
  }
  for (int parallel = 0; parallel < 9; ++parallel) {
    const double lat = -80.0 + 20.0 * parallel;
    pen.FlushPolyline(true);
    double lon = 0.0;
    // 181 points from 0 to 360 degrees, so the last point meets the first and each parallel
    // closes.
    for (int j = 0; j <= 180; ++j) {
      placer.Place(lat, lon, seamTest);
      lon += 2.0;
    }
    pen.FlushPolyline(false);
    if (cancel.CheckDrawingCancel()) return OVERLAY_CANCELLED;
  }
  return OVERLAY_DONE;
}

std::int16_t DrawCoastlines(PolylinePen& pen, const MapProjection& projection, const std::string& coastFileName,
                            DrawingCancel& cancel) {
  std::FILE* file = std::fopen(coastFileName.c_str(), "rb");
  if (!file) return OVERLAY_NO_COAST_FILE;
  PointPlacer placer(pen, projection);
  std::int16_t result = OVERLAY_DONE;
  for (;;) {
    unsigned char countBytes[2];
    // Each segment is a little-endian 16-bit count followed by that many 8-byte points, longitude
    // then latitude, both little-endian floats.
    const bool haveCount = std::fread(countBytes, 1, 2, file) == 2;
    // The pen is reset even when no count was read, so nothing carries over from the previous
    // segment.
    pen.FlushPolyline(true);
    bool complete = haveCount;
    if (haveCount) {
      // The count is signed; a negative count reads no points and leaves the segment empty.
      const auto count = static_cast<std::int16_t>(countBytes[0] | countBytes[1] << 8);
      // Segments are separate lines, so the first point of one is never tested for a jump against
      // the last point of the one before.
      placer.ForgetSide();
      for (int i = 0; i < count; ++i) {
        unsigned char point[8];
        if (std::fread(point, 1, 8, file) != 8) {
          complete = false;  // the file ends inside this segment: draw what it held
          break;
        }
        const float lon = LittleEndianFloat(point);
        const float lat = LittleEndianFloat(point + 4);
        placer.Place(lat, lon, true);
      }
      pen.FlushPolyline(false);
    }
    // Cancel is checked after every segment, and also after the failed count read at the end of
    // the file.
    if (cancel.CheckDrawingCancel()) {
      result = OVERLAY_CANCELLED;
      break;
    }
    // A normal end of file shows up as a failed count read, which stops the loop with
    // OVERLAY_DONE.
    if (!complete) break;
  }
  std::fclose(file);
  return result;
}

OverlayMask DrawOverlays(int width, int height, std::uint16_t switches, const MapProjection& projection,
                         const OverlayServices& services) {
  OverlayMask mask(width, height);
  NeverCancel never;
  // Without a cancel object, a local NeverCancel is used; it lives as long as the drawing.
  DrawingCancel& cancel = services.cancel ? *services.cancel : never;
  MaskPolylineTarget target(mask);
  PolylinePen pen(target);
  if (switches & OVERLAY_FIDUCIAL_LINES) DrawFiducialLines(pen, projection, cancel);
  // The fiducial lines' result is not checked. The coastline result only decides whether a missing
  // file is logged, and only when there is a reporter.
  if ((switches & OVERLAY_COASTLINES) &&
      DrawCoastlines(pen, projection, services.coastFileName, cancel) == OVERLAY_NO_COAST_FILE && services.reporter) {
    services.reporter->LogLine(FormatText("Cannot open coast data file %s", services.coastFileName.c_str()));
  }
  return mask;
}
