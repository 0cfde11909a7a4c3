// Coastlines and fiducial lines (a graticule of 8 meridians and 9 parallels), projected like
// the data and drawn as polylines into an image window's overlay mask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/drawing_cancel.h"
#include "imaging/projections.h"
#include "imaging/raster.h"

// Overlay switch bits of an image window.
inline constexpr std::uint16_t OVERLAY_SWITCH_COASTLINES = 0x1;
inline constexpr std::uint16_t OVERLAY_SWITCH_FIDUCIAL_LINES = 0x2;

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
    ::DrawPolyline(mask_, points, count, OverlayMask::kWhite);
  }

 private:
  OverlayMask& mask_;
};

// The pending polyline of one overlay drawing. Points are collected in pixels and drawn in
// pieces of at most 48 points; each piece after the first starts with the last point of the
// one before, so a long line has no gaps.
class PolylinePen {
 public:
  static constexpr int kMaxPending = 48;
  explicit PolylinePen(PolylineTarget& target) : target_(target) { FlushPolyline(true); }

  // begin: take the map size from the target and drop the pending points. Otherwise draw the
  // pending points (when there are at least two) and drop them.
  void FlushPolyline(bool begin);
  // Appends the pixel of map position (u, v); a full piece is drawn at once.
  void AddPolylinePoint(double u, double v);

  int PendingCount() const { return static_cast<int>(pending_.size()); }

 private:
  PolylineTarget& target_;
  int width_ = 0;
  int height_ = 0;
  std::vector<PixelPoint> pending_;
};

// Draws the graticule: meridians every 45 degrees from -80 to 80 latitude, parallels every
// 20 degrees from -80 to 80 all around. Returns OVERLAY_DONE or OVERLAY_CANCELLED.
std::int16_t DrawFiducialLines(PolylinePen& pen, ProjectionParameters& params,
                               DrawingCancel& cancel);

// Draws every segment of the coastline file. Returns OVERLAY_DONE, OVERLAY_NO_COAST_FILE when
// the file cannot be opened, or OVERLAY_CANCELLED. A file that ends inside a segment ends
// the drawing after the points it holds.
std::int16_t DrawCoastlines(PolylinePen& pen, ProjectionParameters& params,
                            const std::string& coastFileName, DrawingCancel& cancel);

// What an image window keeps for its overlays.
struct OverlayWindowState {
  int imageWidth = 0;
  int imageHeight = 0;
  std::uint16_t overlaySwitches = 0;  // OVERLAY_SWITCH_* bits
  // The projection the window's map was made with (copied when the window was created).
  double centerLatitude = 38.0;
  double centerLongitude = -78.0;
  double scale = 1.0;
  std::int16_t projectionType = 1;
  OverlayMask overlayMask;
};

// Where the coastlines come from and who may stop the drawing.
struct OverlayServices {
  std::string coastFileName;        // full name of COASTLINE.BIN
  DrawingCancel* cancel = nullptr;  // none: never cancelled
};

// Replaces the window's overlay mask by an all-black one of the image size and draws the
// switched-on overlays with the window's own projection. A coastline file that cannot be
// opened is logged ("Cannot open coast data file %s"). The view's projection values are put
// back afterwards and marked edited, so the next rotation rebuilds the matrix.
void DrawOverlays(OverlayWindowState& window, ProjectionParameters& view,
                  const OverlayServices& services);
