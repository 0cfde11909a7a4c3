// Coastlines and fiducial lines (a graticule of 8 meridians and 9 parallels), projected like
// the data and drawn as polylines into an image window's overlay mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/drawing_cancel.h"
#include "imaging/projections.h"
#include "imaging/view_settings.h"
#include "palette/raster.h"
#include "report/prompt.h"

// Return codes of DrawFiducialLines and DrawCoastlines.
inline constexpr std::int16_t OVERLAY_DONE = 0;
inline constexpr std::int16_t OVERLAY_NO_COAST_FILE = 1;
inline constexpr std::int16_t OVERLAY_CANCELLED = 2;

// Where finished polylines go: the window's map area size and its line drawing.
class PolylineTarget {
 public:
  virtual ~PolylineTarget() = default;
  virtual int MapWidth() const = 0;
  virtual int MapHeight() const = 0;
  virtual void DrawPolyline(const PixelPoint* points, int count) = 0;
};

// Draws white lines into an overlay mask whose size is the map area.
class MaskPolylineTarget : public PolylineTarget {
 public:
  explicit MaskPolylineTarget(OverlayMask& mask) : mask_(mask) {}
  int MapWidth() const override { return mask_.Width(); }
  int MapHeight() const override { return mask_.Height(); }
  void DrawPolyline(const PixelPoint* points, int count) override {
    ::DrawPolyline(mask_, points, count, OverlayMask::WHITE);
  }

 private:
  OverlayMask& mask_;
};

// The pending polyline of one overlay drawing. Points are collected in pixels and drawn in
// pieces of at most 48 points; each piece after the first starts with the last point of the
// one before, so a long line has no gaps.
class PolylinePen {
 public:
  static constexpr int MAX_PENDING = 48;
  explicit PolylinePen(PolylineTarget& target) : target_(target) { FlushPolyline(true); }

  // begin: take the map size from the target and drop the pending points. Otherwise draw the
  // pending points (when there are at least two) and drop them.
  void FlushPolyline(bool begin);
  // Appends the pixel of map position (u, v); a full piece is drawn at once.
  void AddPolylinePoint(double u, double v);

 private:
  PolylineTarget& target_;
  int width_ = 0;
  int height_ = 0;
  std::vector<PixelPoint> pending_;
};

// Draws the graticule: meridians every 45 degrees from -80 to 80 latitude, parallels every
// 20 degrees from -80 to 80 all around. Returns OVERLAY_DONE or OVERLAY_CANCELLED.
std::int16_t DrawFiducialLines(PolylinePen& pen, const MapProjection& projection, DrawingCancel& cancel);

// Draws every segment of the coastline file. Returns OVERLAY_DONE, OVERLAY_NO_COAST_FILE when
// the file cannot be opened, or OVERLAY_CANCELLED. A file that ends inside a segment ends
// the drawing after the points it holds.
std::int16_t DrawCoastlines(PolylinePen& pen, const MapProjection& projection, const std::string& coastFileName,
                            DrawingCancel& cancel);

// Where the coastlines come from, who may stop the drawing and who is told of a missing file.
struct OverlayServices {
  std::string coastFileName;        // full name of COASTLINE.BIN
  DrawingCancel* cancel = nullptr;  // none: never cancelled
  Reporter* reporter = nullptr;     // none: nothing logged
};

// A new all-black overlay mask of width x height with the switched-on overlays (OVERLAY_*
// bits) drawn in white with the image's own projection. A coastline file that cannot be
// opened is logged ("Cannot open coast data file %s").
OverlayMask DrawOverlays(int width, int height, std::uint16_t switches, const MapProjection& projection,
                         const OverlayServices& services);
