#include "imaging/renderer.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "imaging/map_geometry.h"

ResamplingMode ResamplingModeForStyle(int renderingStyle) {
  switch (renderingStyle) {
    case STYLE_GLOBE_WARP: return RESAMPLE_WARP;
    case STYLE_GLOBE_BILINEAR: return RESAMPLE_BILINEAR;
    default: return RESAMPLE_POINT;
  }
}

HvxStatus AllocateRenderGrids(std::size_t rows, std::size_t columns, RenderGrids& grids,
                              bool separable) {
  const std::size_t cells = rows * columns;
  try {
    grids.latitude.assign(separable ? rows : cells, 0.0f);
    grids.longitude.assign(separable ? columns : cells, 0.0f);
    grids.values.assign(cells, 0.0f);
  } catch (const std::exception&) {  // out of memory, or more cells than can be counted
    grids = RenderGrids{};
    return BAD_MALLOC;
  }
  grids.rows = rows;
  grids.columns = columns;
  grids.separable = separable;
  return HVX_OK;
}

namespace {

// A patch coefficient smaller than this counts as zero when deciding whether a component
// depends on s or t at all (map positions are unscaled, so this is far below a pixel).
constexpr double kSmall = 0.00001;
// The parameter window in which an inverted bilinear solution is accepted: the cell's own
// 0 ... 1 widened by half a cell on each side, the upper end by a hair more so that a
// solution that lands on 1.5 through rounding still counts.
constexpr double kWindowLow = -0.5;
constexpr double kWindowHigh = 1.50001;

int DegeneracyMark(const PatchComponent& p) {
  if (std::fabs(p.b) < kSmall && std::fabs(p.d) < kSmall) return 1;
  if (std::fabs(p.c) < kSmall && std::fabs(p.d) < kSmall) return 2;
  return 0;
}

PatchComponent Component(const double q[4]) {
  return {q[0], q[1] - q[0], q[3] - q[0], q[0] - q[1] + q[2] - q[3]};
}

double Evaluate(const PatchComponent& p, double s, double t) {
  return p.a + p.b * s + p.c * t + p.d * s * t;
}

bool InWindow(double x) { return x >= kWindowLow && x <= kWindowHigh; }

std::uint8_t DeviceIndex(int k) { return static_cast<std::uint8_t>(k + DATA_PIXEL_OFFSET); }

// Fills the quadrilateral of four pixel corners exactly as FillPolygon does, without its
// work allocation: by the even-odd rule, a pixel when its centre lies inside.
void FillQuadPixels(ByteRaster& raster, const PixelPoint (&points)[4], std::uint8_t value,
                    std::int32_t* cells = nullptr, std::int32_t cell = -1) {
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < 4; ++i) {
    top = std::min(top, points[i].y);
    bottom = std::max(bottom, points[i].y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, raster.Height());
  const double limit = raster.Width();
  for (int y = top; y < bottom; ++y) {
    const double centre = y + 0.5;
    double crossings[4];
    int found = 0;
    for (int i = 0; i < 4; ++i) {
      const PixelPoint& a = points[i];
      const PixelPoint& b = points[(i + 1) & 3];
      // Whole pixel rows: a corner row is at or above the row's centre when it is at or above
      // the row itself.
      if ((a.y <= y) == (b.y <= y)) continue;
      const double t = (centre - a.y) / static_cast<double>(b.y - a.y);
      crossings[found++] = a.x + t * (b.x - a.x);
    }
    for (int a = 1; a < found; ++a) {
      for (int b = a; b > 0 && crossings[b] < crossings[b - 1]; --b) {
        std::swap(crossings[b], crossings[b - 1]);
      }
    }
    for (int k = 0; k + 1 < found; k += 2) {
      const int from = static_cast<int>(std::clamp(std::ceil(crossings[k] - 0.5), -1.0, limit));
      const int to = static_cast<int>(std::clamp(std::ceil(crossings[k + 1] - 0.5), -1.0, limit));
      raster.FillSpan(y, from, to, value);
      if (cells && from < to) {
        std::int32_t* row = cells + static_cast<std::size_t>(y) * raster.Width();
        std::fill(row + std::max(from, 0), row + std::min(to, raster.Width()), cell);
      }
    }
  }
}

}  // namespace

BilinearPatch MakeBilinearPatch(const double u[4], const double v[4], const double w[4]) {
  BilinearPatch patch;
  patch.u = Component(u);
  patch.v = Component(v);
  patch.value = Component(w);
  patch.uMark = DegeneracyMark(patch.u);
  patch.vMark = DegeneracyMark(patch.v);
  if (std::fabs(patch.u.d) < kSmall && std::fabs(patch.v.d) < kSmall) patch.uMark = 3;
  return patch;
}

double InvertBilinear(const BilinearPatch& patch, double u, double v) {
  const PatchComponent& pu = patch.u;
  const PatchComponent& pv = patch.v;
  const double au = pu.a - u;
  const double av = pv.a - v;
  double s = 0.5, t = 0.5;
  if (patch.uMark == 1) {
    t = -au / pu.c;
    s = -(av + pv.c * t) / (pv.b + pv.d * t);
  } else if (patch.uMark == 2) {
    s = -au / pu.b;
    t = -(av + pv.b * s) / (pv.c + pv.d * s);
  } else if (patch.vMark == 1) {
    t = -av / pv.c;
    s = -(au + pu.c * t) / (pu.b + pu.d * t);
  } else if (patch.vMark == 2) {
    s = -av / pv.b;
    t = -(au + pu.b * s) / (pu.c + pu.d * s);
  } else {
    const double a = pu.c * pv.d - pv.c * pu.d;
    const double b = au * pv.d + pu.c * pv.b - av * pu.d - pv.c * pu.b;
    const double c = au * pv.b - av * pu.b;
    double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) disc = 0.0;
    double t1 = 0.0, t2 = 0.0;
    if (std::fabs(a) > kSmall) {
      t1 = (std::sqrt(disc) - b) / (2.0 * a);
      t2 = (-b - std::sqrt(disc)) / (2.0 * a);
    } else {
      t1 = t2 = -c / b;
    }
    auto solveS = [&](double tj) {
      if (tj * pu.d + pu.b >= kSmall) return -(au + pu.c * tj) / (pu.b + pu.d * tj);
      return -(av + pv.c * tj) / (pv.b + pv.d * tj);
    };
    const double s1 = solveS(t1);
    const double s2 = solveS(t2);
    if (InWindow(s1) && InWindow(t1)) {
      s = s1;
      t = t1;
    } else if (InWindow(s2) && InWindow(t2)) {
      s = s2;
      t = t2;
    }
  }
  return Evaluate(patch.value, s, t);
}

namespace {

// Records the painted cell for the pixels of a rectangle, clipped to the map.
void RecordCell(MapPainter& painter, int left, int top, int right, int bottom) {
  if (!painter.cells) return;
  const int width = painter.map.Width();
  for (int y = std::max(top, 0); y < std::min(bottom, painter.map.Height()); ++y)
    for (int x = std::max(left, 0); x < std::min(right, width); ++x)
      painter.cells[static_cast<std::size_t>(y) * width + x] = painter.cell;
}

}  // namespace

void PlotPoint(MapPainter& painter, double u, double v, int k) {
  const PixelPoint p = MapToPixel(u, v, painter.map.Width(), painter.map.Height());
  FillRect(painter.map, p.x, p.y, p.x + 2, p.y + 2, DeviceIndex(k));
  RecordCell(painter, p.x, p.y, p.x + 2, p.y + 2);
}

void FillQuad(MapPainter& painter, const double u[4], const double v[4], int k) {
  PixelPoint corners[4];
  for (int j = 0; j < 4; ++j) {
    corners[j] = MapToPixel(u[j], v[j], painter.map.Width(), painter.map.Height());
  }
  FillQuadPixels(painter.map, corners, DeviceIndex(k));
}

void ShadeQuadBilinear(MapPainter& painter, const double u[4], const double v[4],
                       const double w[4]) {
  Raster8& map = painter.map;
  const int width = map.Width();
  const int height = map.Height();
  painter.patch = MakeBilinearPatch(u, v, w);

  // Corner rows are doubled and made odd, so that the even scan rows never meet a corner.
  long long x[4], y[4];
  for (int j = 0; j < 4; ++j) {
    const PixelPoint p = MapToPixel(u[j], v[j], width, height);
    x[j] = p.x;
    y[j] = 2LL * p.y + 1;
  }
  const long long top = std::max(*std::min_element(y, y + 4) - 1, 0LL);
  const long long bottom = std::min(*std::max_element(y, y + 4) + 1, 2LL * height - 2);
  double crossings[4];
  for (long long scan = top; scan <= bottom; scan += 2) {
    int found = 0;
    for (int j = 0; j < 4; ++j) {
      const int next = (j + 1) & 3;
      if (scan < std::min(y[j], y[next]) || scan > std::max(y[j], y[next])) continue;
      if (y[j] == y[next]) continue;  // parallel to the scan row
      // Intersection with the line through (-1000, scan) and (1000, scan).
      const long long numerator = scan * (x[j] - x[next]) - (x[j] * y[next] - y[j] * x[next]);
      crossings[found++] = static_cast<double>(numerator) / static_cast<double>(y[j] - y[next]);
    }
    if (found < 2) continue;
    // A convex quadrilateral is crossed twice; a bent or twisted one may be crossed four
    // times, and is then shaded between the first and second and the third and fourth
    // crossings from the left (the even-odd interior).
    for (int a = 1; a < found; ++a) {
      for (int b = a; b > 0 && crossings[b] < crossings[b - 1]; --b) {
        std::swap(crossings[b], crossings[b - 1]);
      }
    }
    const int row = static_cast<int>(scan / 2);
    for (int k = 0; k + 1 < found; k += 2) {
      const int from = std::max(static_cast<int>(std::trunc(crossings[k])), 0);
      const int to = std::min(static_cast<int>(std::trunc(crossings[k + 1])), width - 1);
      std::uint8_t* pixels = map.Row(row);
      for (int px = from; px <= to; ++px) {
        double mu = 0.0, mv = 0.0;
        PixelToMap(px, row, width, height, mu, mv);
        const double value = InvertBilinear(painter.patch, mu, mv);
        pixels[px] = DeviceIndex(GlobeBilinearColorNumber(value, painter.range, painter.colorCount));
      }
      if (painter.cells && from <= to)
        std::fill(painter.cells + static_cast<std::size_t>(row) * width + from,
                  painter.cells + static_cast<std::size_t>(row) * width + to + 1, painter.cell);
    }
  }
}

void CellCorners(const double n[3][3], double corners[4]) {
  corners[0] = (n[0][0] + n[0][1] + n[1][0] + n[1][1]) / 4.0;
  corners[1] = (n[0][1] + n[0][2] + n[1][1] + n[1][2]) / 4.0;
  corners[2] = (n[1][1] + n[1][2] + n[2][1] + n[2][2]) / 4.0;
  corners[3] = (n[1][0] + n[1][1] + n[2][0] + n[2][1]) / 4.0;
}

namespace {

// One point rotated into the frame of the map centre and projected (unscaled).
struct ProjectedPoint {
  double u = 0.0, v = 0.0;
  double latRotated = 0.0, lonRotated = 0.0;
  bool visible = false;
};

// The smallest arc of directions, in degrees, that holds the four rotated longitudes: the
// angle the cell subtends as seen from a pole of the rotated frame (above 180 when the cell
// surrounds that pole).
double LongitudeArc(const double lon[4]) {
  double sorted[4] = {lon[0], lon[1], lon[2], lon[3]};
  std::sort(sorted, sorted + 4);
  double widestGap = 360.0 - (sorted[3] - sorted[0]);
  for (int j = 0; j < 3; ++j) widestGap = std::max(widestGap, sorted[j + 1] - sorted[j]);
  return 360.0 - widestGap;
}

// Whether the cell's quadrilateral would be torn apart by the map's own cut, so that filling
// it between its projected corners paints across parts of the map it does not cover:
// - Mollweide: the rotated frame's 180-degree meridian forms the left and right halves of the
//   ellipse's rim; a cell on both sides of it, or around either rotated pole, has rotated
//   longitudes spanning more than half the circle and would be filled from rim to rim.
// - Azimuthal: a cell of the far hemisphere that subtends more than kAzimuthalArcLimit as seen
//   from the antipode, which is spread over the whole rim: its quadrilateral would cut deep
//   into the disc (to half its radius and more when the antipode lies at or beside one of its
//   corners).
// Such a cell is left out, as a cell across the orthographic horizon is.
bool CrossesMapCut(int projectionType, const ProjectedPoint* const corners[4]) {
  double lon[4];
  double latSum = 0.0;
  for (int j = 0; j < 4; ++j) {
    lon[j] = corners[j]->lonRotated;
    latSum += corners[j]->latRotated;
  }
  if (projectionType == PROJECTION_MOLLWEIDE) {
    const auto [low, high] = std::minmax_element(lon, lon + 4);
    return *high - *low > 180.0;
  }
  if (projectionType == PROJECTION_AZIMUTHAL)
    return latSum < 0.0 && LongitudeArc(lon) > kAzimuthalArcLimit;
  return false;
}

// The sine and cosine of a grid latitude's colatitude or of a grid longitude, kept with the
// exact value they belong to. The cells of a row usually share their latitude and the cells
// of a column their longitude, so most points of a render find theirs already computed.
struct TrigSlot {
  std::uint64_t key = 0;
  bool filled = false;
  double sine = 0.0;
  double cosine = 0.0;
};

inline std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Rotates and projects points exactly as RotateToCentre and the projections do, with the
// trigonometry of the grid's latitudes and longitudes taken from TrigSlots.
class GlobeProjector {
 public:
  explicit GlobeProjector(const MapProjection& projection)
      : type_(projection.Type()), matrix_(projection.Rotation()) {}

  int Type() const { return type_; }

  Vector3 Rotated(double lat, double lon, TrigSlot& latSlot, TrigSlot& lonSlot) const {
    if (!latSlot.filled || latSlot.key != Bits(lat)) {
      const double colatitude = (90.0 - lat) * kDegreesToRadians;
      latSlot = {Bits(lat), true, std::sin(colatitude), std::cos(colatitude)};
    }
    if (!lonSlot.filled || lonSlot.key != Bits(lon)) {
      const double lambda = lon * kDegreesToRadians;
      lonSlot = {Bits(lon), true, std::sin(lambda), std::cos(lambda)};
    }
    // SphereToVector's products, in its order.
    const Vector3 p{latSlot.sine * lonSlot.cosine, latSlot.sine * lonSlot.sine, latSlot.cosine};
    return Rotate(matrix_, p);
  }

  ProjectedPoint Project(double lat, double lon, TrigSlot& latSlot, TrigSlot& lonSlot) const {
    return Project(Rotated(lat, lon, latSlot, lonSlot));
  }

  ProjectedPoint Project(const Vector3& r) const {
    ProjectedPoint p;
    // On the orthographic map a point with z <= 0 has a rotated latitude <= 0, a distance
    // from the centre of 90 degrees or more, and is hidden: the rest need not be computed.
    if (type_ == PROJECTION_ORTHOGRAPHIC && r.z <= 0.0) return p;
    VectorToSphere(r, p.latRotated, p.lonRotated);
    p.visible = ProjectRotated(type_, p.latRotated, p.lonRotated, p.u, p.v) == PROJECT_VISIBLE;
    return p;
  }

  // The visibility test of a cell centre: visible, and strictly inside the -1 ... 1 square.
  bool InsideMap(const Vector3& r) const {
    if (type_ == PROJECTION_ORTHOGRAPHIC) {
      if (r.z <= 0.0) return false;
      // r is a unit vector (to rounding): z above 2e-5 puts the point more than 0.001 degrees
      // inside the horizon, where the orthographic radius sin d stays below 1, and so do |u|
      // and |v|.
      if (r.z > 2e-5) return true;
    }
    const ProjectedPoint p = Project(r);
    return p.visible && p.u > -1.0 && p.u < 1.0 && p.v > -1.0 && p.v < 1.0;
  }

 private:
  int type_;
  const RotationMatrix& matrix_;
};

// A corner of the cell grid, where four cells meet, projected once for the cells that share
// it: "plain" from the four longitudes as they are, "moved" with the negative ones taken 360
// degrees on (for neighbourhoods across the +-180 meridian).
struct CornerPoint {
  ProjectedPoint point;
  PixelPoint pixel;  // of the scaled position, for visible points
};
struct CornerSlot {
  bool plainDone = false;
  bool movedDone = false;
  CornerPoint plain;
  CornerPoint moved;
};

// The grid as the renderer walks it. Columns run from -1 to columns when the grid's
// longitudes go once round the globe: column -1 is the last column and column "columns" the
// first, their longitudes moved by whole turns so that they continue their neighbours, so the
// cells at the grid's edges get the same neighbourhood as any other cell.
class CellGrid {
 public:
  // unplaceableColumns: of separable grids, a mark per column whose longitude cannot be
  // placed (all its cells count as unplaceable).
  CellGrid(const RenderGrids& grids, bool wraps, const std::vector<char>& unplaceableColumns)
      : lats_(grids.latitude.data()),
        lons_(grids.longitude.data()),
        values_(grids.values.data()),
        unplaceableColumns_(unplaceableColumns.data()),
        columns_(static_cast<std::ptrdiff_t>(grids.columns)),
        separable_(grids.separable),
        wraps_(wraps) {}

  std::size_t Column(std::ptrdiff_t c) const {
    if (c < 0) c += columns_;
    else if (c >= columns_) c -= columns_;
    return static_cast<std::size_t>(c);
  }
  std::size_t Index(std::size_t r, std::ptrdiff_t c) const {
    return r * static_cast<std::size_t>(columns_) + Column(c);
  }
  double Lat(std::size_t r, std::ptrdiff_t c) const {
    if (!separable_) return lats_[Index(r, c)];
    if (unplaceableColumns_[Column(c)]) return std::numeric_limits<float>::quiet_NaN();
    return lats_[r];
  }
  double Value(std::size_t r, std::ptrdiff_t c) const { return values_[Index(r, c)]; }
  double Lon(std::size_t r, std::ptrdiff_t c) const {
    const double lon = RawLon(r, c);
    if (c >= 0 && c < columns_) return lon;
    // The wrapped column continues the column beside it.
    const double beside = RawLon(r, c < 0 ? 0 : columns_ - 1);
    return lon + 360.0 * std::round((beside - lon) / 360.0);
  }
  bool Wraps() const { return wraps_; }

 private:
  float RawLon(std::size_t r, std::ptrdiff_t c) const {
    return separable_ ? lons_[Column(c)] : lons_[Index(r, c)];
  }

  const float* lats_;
  const float* lons_;
  const float* values_;
  const char* unplaceableColumns_;
  std::ptrdiff_t columns_;
  bool separable_;
  bool wraps_;
};

// What the cells of a separable grid share along their row or their column, worked out once
// per render instead of once per cell: the same numbers CellGrid gives, so a cell is planned
// alike either way. Column entries are indexed c + 1 (column 0 at 1), corner columns from
// 0 to columns, rows and corner rows from 0 to rows.
struct SeparableTables {
  std::vector<char> badColumnNear;  // a column c - 1 ... c + 1 cannot be placed
  std::vector<char> movedColumn;    // columns c - 1 ... c + 1 straddle the +-180 meridian
  std::vector<double> cornerLon;    // corner j's longitude as CellCorners takes it...
  std::vector<double> cornerLonMoved;  // ...and with negative longitudes taken 360 on
  std::vector<char> cornerNegative;    // a longitude of corner j is negative
  std::vector<char> badRowNear;     // a row r - 1 ... r + 1 cannot be placed
  std::vector<double> cornerLat;    // corner row k's latitude

  SeparableTables(const RenderGrids& grids, const CellGrid& grid,
                  const std::vector<char>& unplaceableColumns) {
    const auto columns = static_cast<std::ptrdiff_t>(grids.columns);
    const std::size_t rows = grids.rows;
    // Columns -1 ... columns (index c + 1): the longitude, wrapped columns moved, and whether
    // it cannot be placed.
    std::vector<double> lon(columns + 2);
    std::vector<char> badColumn(columns + 2);
    for (std::ptrdiff_t c = -1; c <= columns; ++c) {
      lon[c + 1] = grid.Lon(0, c);
      badColumn[c + 1] = unplaceableColumns[grid.Column(c)];
    }
    badColumnNear.assign(columns + 2, 1);
    movedColumn.assign(columns + 2, 0);
    for (std::ptrdiff_t c = 0; c < columns; ++c) {
      const std::size_t i = c + 1;
      badColumnNear[i] = badColumn[i - 1] || badColumn[i] || badColumn[i + 1];
      const double low = std::min({lon[i - 1], lon[i], lon[i + 1]});
      const double high = std::max({lon[i - 1], lon[i], lon[i + 1]});
      movedColumn[i] = (low < 0.0) != (high < 0.0) && high - low > 200.0;
    }
    cornerLon.resize(columns + 1);
    cornerLonMoved.resize(columns + 1);
    cornerNegative.resize(columns + 1);
    for (std::ptrdiff_t j = 0; j <= columns; ++j) {
      const double left = lon[j], right = lon[j + 1];  // columns j - 1 and j
      cornerLon[j] = (left + right + left + right) / 4.0;
      const double movedLeft = left < 0.0 ? left + 360.0 : left;
      const double movedRight = right < 0.0 ? right + 360.0 : right;
      cornerLonMoved[j] = (movedLeft + movedRight + movedLeft + movedRight) / 4.0;
      cornerNegative[j] = left < 0.0 || right < 0.0;
    }
    badRowNear.assign(rows, 1);
    for (std::size_t r = 1; r + 1 < rows; ++r) {
      badRowNear[r] = std::isnan(grids.latitude[r - 1]) || std::isnan(grids.latitude[r]) ||
                      std::isnan(grids.latitude[r + 1]);
    }
    cornerLat.assign(rows + 1, 0.0);
    for (std::size_t k = 1; k < rows; ++k) {
      const double above = grids.latitude[k - 1], below = grids.latitude[k];
      cornerLat[k] = (above + above + below + below) / 4.0;
    }
  }
};

// A latitude or longitude the map can place: within -90 ... 90 and -180 ... 180 and not the
// variable's fill value. Fill values (and any other value off the globe) must not be averaged
// into cell corners: a cell that touches one is not drawn.
bool Placeable(float value, double limit, const std::optional<float>& fill) {
  return std::fabs(value) <= limit && !(fill && value == *fill);
}

// Marks every cell whose position cannot be placed by a NaN latitude; of separable grids,
// the rows whose latitude cannot be placed by a NaN latitude, and returns a mark per column
// whose longitude cannot be placed.
std::vector<char> MarkUnplaceableCells(RenderGrids& grids) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  std::vector<char> unplaceableColumns;
  if (grids.separable) {
    for (float& lat : grids.latitude) {
      if (!Placeable(lat, 90.0, grids.latitudeFill)) lat = kNaN;
    }
    unplaceableColumns.resize(grids.columns);
    for (std::size_t c = 0; c < grids.columns; ++c)
      unplaceableColumns[c] = !Placeable(grids.longitude[c], 180.0, grids.longitudeFill);
    return unplaceableColumns;
  }
  const std::size_t cells = grids.rows * grids.columns;
  for (std::size_t i = 0; i < cells; ++i) {
    if (!Placeable(grids.latitude[i], 90.0, grids.latitudeFill) ||
        !Placeable(grids.longitude[i], 180.0, grids.longitudeFill))
      grids.latitude[i] = kNaN;
  }
  return unplaceableColumns;
}

// The longitude step from a to b, taken into -180 ... 180.
double LongitudeStep(double a, double b) { return std::remainder(b - a, 360.0); }

}  // namespace

namespace {

// Whether one row of longitudes goes once round: 1 when it does, 0 when it does not, -1 when
// it tells nothing (no first step, or a longitude off the globe).
int RowGoesRound(const float* lon, std::size_t columns) {
  const double step = LongitudeStep(lon[0], lon[1]);
  if (!(std::fabs(step) > 0.0)) return -1;
  for (std::size_t c = 0; c < columns; ++c) {
    if (!(std::fabs(lon[c]) <= 360.0)) return -1;
  }
  const double closing = LongitudeStep(lon[columns - 1], lon[0]);
  if (std::fabs(closing - step) > 0.5 * std::fabs(step)) return 0;
  if (std::fabs(std::fabs(step) * static_cast<double>(columns) - 360.0) > std::fabs(step))
    return 0;
  return 1;
}

}  // namespace

bool GridWrapsAround(const RenderGrids& grids) {
  const std::size_t rows = grids.rows;
  const std::size_t columns = grids.columns;
  if (rows == 0 || columns < 3) return false;
  // Every row with placeable longitudes must go once round: the step from the last column to
  // the first is about one ordinary column step, and the ordinary steps add up to a turn.
  if (grids.separable) {
    // Every row has the same longitudes: they count when any row's first cell can be placed.
    if (grids.longitude.size() < columns || grids.latitude.size() < rows) return false;
    if (!Placeable(grids.longitude[0], 180.0, grids.longitudeFill)) return false;
    const bool anyRow = std::any_of(grids.latitude.begin(), grids.latitude.begin() + rows,
                                    [](float lat) { return !std::isnan(lat); });
    return anyRow && RowGoesRound(grids.longitude.data(), columns) == 1;
  }
  if (grids.longitude.size() < rows * columns) return false;
  bool any = false;
  for (std::size_t r = 0; r < rows; ++r) {
    if (std::isnan(grids.latitude[r * columns])) continue;
    const int verdict = RowGoesRound(grids.longitude.data() + r * columns, columns);
    if (verdict == 0) return false;
    if (verdict == 1) any = true;
  }
  return any;
}

namespace {

// What one cell puts on the map, worked out before anything is painted so that cells can be
// worked out on several threads and still be painted one by one in grid order.
struct CellDrawing {
  enum Kind : std::uint8_t {
    kSkipped,  // not drawn, and not counted towards the cancel check
    kNothing,  // not drawn, but counted
    kBlock,    // a 2 x 2 block at pixels[0]
    kQuad,     // the quadrilateral of pixels, filled
    kShaded,   // the quadrilateral shaded bilinearly from the cell's ShadedCorners
  };
  Kind kind = kSkipped;
  std::uint8_t index = 0;  // the device index of a block or filled quadrilateral
  PixelPoint pixels[4];
};

// The scaled map positions and values of a bilinear cell's corners.
struct ShadedCorners {
  double u[4], v[4], w[4];
};

// What every planner of one render reads; none of it changes while cells are planned.
struct RenderContext {
  const RenderGrids& grids;
  const CellGrid& grid;
  const GlobeProjector& projector;
  const std::vector<bool>& missing;
  const SeparableTables* separable;  // null for full latitude and longitude grids
  GlobeRange range;
  int colorCount;
  double scale;
  int width;
  int height;
  bool pointMode;
  bool bilinear;
  // Warp corners on an orthographic map need only their pixel (OrthographicPixel).
  bool orthographicWarp;
};

// Works out the drawings of the cells of one range of columns, row after row. Each planner
// keeps its own trigonometry and corner caches, so planners of different rows run side by
// side without sharing anything they write; the caches only ever save work, so a cell's
// drawing is the same whichever planner makes it.
class CellPlanner {
 public:
  CellPlanner(const RenderContext& context, std::size_t firstColumn, std::size_t endColumn)
      : c_(context),
        firstColumn_(firstColumn),
        endColumn_(endColumn),
        centreLon_(context.grids.columns),
        cornerLon_(context.grids.columns + 1),
        above_(context.grids.columns + 1),
        below_(context.grids.columns + 1) {}

  // Plans rows firstRow ... endRow - 1 (inner rows, in order) into drawings (and shaded, for
  // bilinear cells), indexed by (row - stripRow) * columns + column.
  void PlanRows(std::size_t firstRow, std::size_t endRow, std::size_t stripRow,
                CellDrawing* drawings, ShadedCorners* shaded) {
    const std::size_t columns = c_.grids.columns;
    // The corners below the last row planned are the ones above the first only when the
    // rows continue it.
    if (firstRow != nextRow_) {
      for (std::size_t j = firstColumn_; j <= endColumn_; ++j)
        below_[j].plainDone = below_[j].movedDone = false;
    }
    nextRow_ = endRow;
    for (std::size_t r = firstRow; r < endRow; ++r) {
      std::swap(above_, below_);
      std::swap(cornerLatAbove_, cornerLatBelow_);
      for (std::size_t j = firstColumn_; j <= endColumn_; ++j)
        below_[j].plainDone = below_[j].movedDone = false;
      const std::size_t offset = (r - stripRow) * columns;
      for (std::size_t c = firstColumn_; c < endColumn_; ++c)
        PlanCell(r, c, drawings[offset + c], shaded ? &shaded[offset + c] : nullptr);
    }
  }

 private:
  bool IsMissing(std::size_t r, std::ptrdiff_t c) const {
    return !c_.missing.empty() && c_.missing[c_.grid.Index(r, c)];
  }

  // Corner j of corner row k, where cells (k-1, j-1), (k-1, j), (k, j-1) and (k, j) meet: the
  // mean of their positions, as CellCorners takes it.
  const CornerPoint& Corner(std::size_t k, std::size_t j, bool moved, CornerSlot& slot,
                            TrigSlot& latSlot) {
    if (const SeparableTables* t = c_.separable) {
      moved = moved && t->cornerNegative[j];
      bool& done = moved ? slot.movedDone : slot.plainDone;
      CornerPoint& point = moved ? slot.moved : slot.plain;
      if (!done) {
        Place(point, t->cornerLat[k], moved ? t->cornerLonMoved[j] : t->cornerLon[j], latSlot, j);
        done = true;
      }
      return point;
    }
    const CellGrid& grid = c_.grid;
    const auto left = static_cast<std::ptrdiff_t>(j) - 1;
    const auto right = static_cast<std::ptrdiff_t>(j);
    double x[4] = {grid.Lon(k - 1, left), grid.Lon(k - 1, right), grid.Lon(k, left),
                   grid.Lon(k, right)};
    // Without a negative longitude the moved corner is the plain one.
    if (moved) moved = x[0] < 0.0 || x[1] < 0.0 || x[2] < 0.0 || x[3] < 0.0;
    bool& done = moved ? slot.movedDone : slot.plainDone;
    CornerPoint& point = moved ? slot.moved : slot.plain;
    if (!done) {
      const double lat = (grid.Lat(k - 1, left) + grid.Lat(k - 1, right) + grid.Lat(k, left) +
                          grid.Lat(k, right)) /
                         4.0;
      if (moved) {
        for (double& lon : x) {
          if (lon < 0.0) lon += 360.0;
        }
      }
      Place(point, lat, (x[0] + x[1] + x[2] + x[3]) / 4.0, latSlot, j);
      done = true;
    }
    return point;
  }

  // Projects the corner at (lat, lon) of corner column j. Warp corners of an orthographic
  // map get their pixel and visibility only (their u and v are never read).
  void Place(CornerPoint& point, double lat, double lon, TrigSlot& latSlot, std::size_t j) {
    if (c_.orthographicWarp) {
      point.point.visible =
          OrthographicPixel(c_.projector.Rotated(lat, lon, latSlot, cornerLon_[j]), c_.scale,
                            c_.width, c_.height, point.pixel);
      return;
    }
    point.point = c_.projector.Project(lat, lon, latSlot, cornerLon_[j]);
    if (point.point.visible) {
      point.pixel =
          MapToPixel(point.point.u * c_.scale, point.point.v * c_.scale, c_.width, c_.height);
    }
  }

  // Whether the 3 x 3 neighbourhood of cell (r, c) holds a position that cannot be placed, or
  // (missing) a missing value; and (moved) whether it straddles the +-180 meridian.
  void Neighbourhood(std::size_t r, std::ptrdiff_t cc, bool& invalid, bool& missing,
                     bool& moved) const {
    const CellGrid& grid = c_.grid;
    missing = false;
    if (!c_.missing.empty()) {
      for (std::size_t dr = 0; dr < 3; ++dr)
        for (std::ptrdiff_t dc = -1; dc <= 1; ++dc) missing = missing || IsMissing(r + dr - 1, cc + dc);
    }
    if (const SeparableTables* t = c_.separable) {
      invalid = t->badRowNear[r] || t->badColumnNear[cc + 1];
      moved = t->movedColumn[cc + 1];
      return;
    }
    invalid = false;
    double lonMin = grid.Lon(r - 1, cc - 1), lonMax = lonMin;
    for (std::size_t dr = 0; dr < 3; ++dr) {
      for (std::ptrdiff_t dc = -1; dc <= 1; ++dc) {
        if (std::isnan(grid.Lat(r + dr - 1, cc + dc))) invalid = true;
        const double x = grid.Lon(r + dr - 1, cc + dc);
        if (x > lonMax) {
          lonMax = x;
        } else if (x < lonMin) {
          lonMin = x;
        }
      }
    }
    moved = (lonMin < 0.0) != (lonMax < 0.0) && lonMax - lonMin > 200.0;
  }

  void PlanCell(std::size_t r, std::size_t c, CellDrawing& d, ShadedCorners* shaded) {
    const CellGrid& grid = c_.grid;
    const GlobeProjector& projector = c_.projector;
    const double s = c_.scale;
    const auto cc = static_cast<std::ptrdiff_t>(c);
    const std::size_t i = r * c_.grids.columns + c;
    const double lat = grid.Lat(r, cc);
    const double lon = grid.Lon(r, cc);
    const bool placeable = !std::isnan(lat);
    const bool cellMissing = IsMissing(r, cc);
    d.kind = CellDrawing::kNothing;
    if (c_.pointMode) {
      if (placeable) {
        const ProjectedPoint p = projector.Project(lat, lon, centreLat_, centreLon_[c]);
        if (!p.visible || !(p.u > -1.0 && p.u < 1.0 && p.v > -1.0 && p.v < 1.0)) {
          d.kind = CellDrawing::kSkipped;
          return;
        }
        d.kind = CellDrawing::kBlock;
        d.pixels[0] = MapToPixel(s * p.u, s * p.v, c_.width, c_.height);
        d.index = cellMissing ? DEVICE_INDEX_MISSING
                              : DeviceIndex(GlobePointColorNumber(c_.grids.values[i], c_.range,
                                                                  c_.colorCount));
      }
      return;
    }
    if (placeable && !projector.InsideMap(projector.Rotated(lat, lon, centreLat_, centreLon_[c]))) {
      d.kind = CellDrawing::kSkipped;
      return;
    }
    // The 3 x 3 neighbourhood: not drawn when it holds a position that cannot be placed;
    // moved onto one side of the +-180 meridian when it straddles it.
    bool invalid = false, neighbourMissing = false, moved = false;
    Neighbourhood(r, cc, invalid, neighbourMissing, moved);
    if (invalid) return;
    // Corners 0 to 3 (upper left, upper right, lower right, lower left), projected in that
    // order until one is hidden.
    CornerSlot* const slots[4] = {&above_[c], &above_[c + 1], &below_[c + 1], &below_[c]};
    const std::size_t cornerRow[4] = {r, r, r + 1, r + 1};
    const std::size_t cornerColumn[4] = {c, c + 1, c + 1, c};
    const CornerPoint* corners[4] = {};
    const ProjectedPoint* projected[4] = {};
    bool drawable = true;
    for (int j = 0; drawable && j < 4; ++j) {
      corners[j] = &Corner(cornerRow[j], cornerColumn[j], moved, *slots[j],
                           j < 2 ? cornerLatAbove_ : cornerLatBelow_);
      projected[j] = &corners[j]->point;
      drawable = projected[j]->visible;
    }
    if (drawable && projector.Type() != PROJECTION_ORTHOGRAPHIC) {
      drawable = !CrossesMapCut(projector.Type(), projected);
    }
    if (!drawable) return;
    for (int j = 0; j < 4; ++j) d.pixels[j] = corners[j]->pixel;
    d.kind = CellDrawing::kQuad;
    if (cellMissing) {
      d.index = DEVICE_INDEX_MISSING;
    } else if (c_.bilinear && !neighbourMissing) {
      d.kind = CellDrawing::kShaded;
      for (int j = 0; j < 4; ++j) {
        shaded->u[j] = projected[j]->u * s;
        shaded->v[j] = projected[j]->v * s;
      }
      double nValue[3][3];
      for (std::size_t dr = 0; dr < 3; ++dr) {
        for (std::ptrdiff_t dc = -1; dc <= 1; ++dc) {
          nValue[dr][dc + 1] = grid.Value(r + dr - 1, cc + dc);
        }
      }
      CellCorners(nValue, shaded->w);
    } else {
      // A bilinear cell beside a missing one is filled flat: its corners would otherwise mix
      // the fill value into the colours.
      d.index = DeviceIndex(GlobeWarpColorNumber(c_.grids.values[i], c_.range, c_.colorCount));
    }
  }

  const RenderContext& c_;
  std::size_t firstColumn_;
  std::size_t endColumn_;
  std::size_t nextRow_ = 0;  // the row after the last one planned
  // Trigonometry of the cell centres (one latitude at a time, a longitude per column) and of
  // the corners (a latitude per corner row, a longitude per corner column).
  TrigSlot centreLat_;
  std::vector<TrigSlot> centreLon_;
  TrigSlot cornerLatAbove_, cornerLatBelow_;
  std::vector<TrigSlot> cornerLon_;
  // The corners above and below the current row of cells; corner j lies left of column j.
  std::vector<CornerSlot> above_, below_;
};

// Rows of cells planned at a time before they are painted, and strips planned ahead of the
// one being painted (each has a buffer of drawings).
constexpr std::size_t kStripRows = 12;
constexpr std::size_t kStripBuffers = 3;
// Grids of fewer columns than this are not worth a second thread.
constexpr std::size_t kMinColumnsToSplit = 128;

// The strips of one render as the calling thread and a helper thread share them: strips are
// planned in order by whichever thread claims them first, into the buffer of their number
// modulo kStripBuffers, and painted in order by the calling thread only (which also runs the
// cancel check), so the map is the one a single thread paints. A strip is claimed only once
// its buffer's earlier strip has been painted.
class StripSchedule {
 public:
  explicit StripSchedule(std::size_t strips) : strips_(strips), planned_(strips, 0) {}

  // The next strip to plan, once its buffer is free; nothing when every strip is claimed or
  // the render stopped. With wait false, nothing either when the buffer is still in use.
  std::optional<std::size_t> Claim(bool wait) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stopped_ || next_ >= strips_) return std::nullopt;
      if (next_ < painted_ + kStripBuffers) return next_++;
      if (!wait) return std::nullopt;
      changed_.wait(lock);
    }
  }
  void Planned(std::size_t strip) {
    {
      std::lock_guard lock(mutex_);
      planned_[strip] = 1;
    }
    changed_.notify_all();
  }
  // Waits until the strip is planned (true), or returns false when it is not and there is a
  // strip the caller could plan meanwhile.
  bool WaitPlanned(std::size_t strip) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (planned_[strip]) return true;
      if (next_ < strips_ && next_ < painted_ + kStripBuffers) return false;
      changed_.wait(lock);
    }
  }
  void Painted(std::size_t strip) {
    {
      std::lock_guard lock(mutex_);
      painted_ = strip + 1;
    }
    changed_.notify_all();
  }
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const std::size_t strips_;
  std::size_t next_ = 0;     // the first strip nobody claimed
  std::size_t painted_ = 0;  // strips painted
  std::vector<char> planned_;
  bool stopped_ = false;
};

}  // namespace

HvxStatus RenderGlobe(const GlobeRenderSettings& settings, RenderGrids& grids,
                      const MapProjection& projection, Raster8& map, DrawingCancel& cancel,
                      std::vector<std::int32_t>* cellIndex) {
  const GlobeRange range = MakeGlobeRange(settings.scaleMin, settings.scaleMax);
  const double s = projection.Scale();
  const std::size_t rows = grids.rows;
  const std::size_t columns = grids.columns;
  const std::size_t cells = rows * columns;
  if (grids.latitude.size() < (grids.separable ? rows : cells) ||
      grids.longitude.size() < (grids.separable ? columns : cells) ||
      grids.values.size() < cells) {
    return HVX_OK;  // nothing that could be drawn
  }
  // Missing values, when they are to be shown as missing: found before values below the
  // minimum are raised to it.
  std::vector<bool> missing;
  if (settings.maskFill) {
    missing.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
      const float v = grids.values[i];
      missing[i] = std::isnan(v) || (settings.fillValue && v == *settings.fillValue);
    }
  }
  RaiseToMinimum(grids.values.data(), cells, range.min);
  const std::vector<char> unplaceableColumns = MarkUnplaceableCells(grids);

  try {
    map = Raster8(settings.mapWidth, settings.mapHeight, kMapBackground);
  } catch (const std::bad_alloc&) {
    return HVX_OK;  // no map to draw on
  }
  MapPainter painter{map, range, std::clamp(settings.colorCount, 1, kMaxGlobeColors), {}};
  if (cellIndex) {
    cellIndex->assign(static_cast<std::size_t>(map.Width()) * map.Height(), -1);
    painter.cells = cellIndex->data();
  }
  if (rows < 3 || columns < 3) return HVX_OK;  // no inner cell

  const GlobeProjector projector(projection);
  const CellGrid grid(grids, GridWrapsAround(grids), unplaceableColumns);
  const bool bilinear = settings.resamplingMode == RESAMPLE_BILINEAR;
  std::optional<SeparableTables> tables;
  if (grids.separable) tables.emplace(grids, grid, unplaceableColumns);
  const RenderContext context{grids,
                              grid,
                              projector,
                              missing,
                              tables ? &*tables : nullptr,
                              range,
                              painter.colorCount,
                              s,
                              map.Width(),
                              map.Height(),
                              settings.resamplingMode == RESAMPLE_POINT,
                              bilinear,
                              settings.resamplingMode == RESAMPLE_WARP &&
                                  projection.Type() == PROJECTION_ORTHOGRAPHIC};

  // The first and last column are drawn only when the grid wraps round: otherwise they have
  // no neighbours on one side.
  const std::size_t firstColumn = grid.Wraps() ? 0 : 1;
  const std::size_t endColumn = grid.Wraps() ? columns : columns - 1;
  // Inner rows 1 ... rows - 2 in strips of kStripRows. A wide grid's strips are planned by
  // this thread and a helper side by side (StripSchedule); this thread paints them in order.
  const std::size_t strips = (rows - 2 + kStripRows - 1) / kStripRows;
  const std::size_t stripCells = kStripRows * columns;
  std::vector<CellDrawing> drawings(kStripBuffers * stripCells);
  std::vector<ShadedCorners> shaded(bilinear ? kStripBuffers * stripCells : 0);
  auto planStrip = [&](CellPlanner& planner, std::size_t strip) {
    const std::size_t first = 1 + strip * kStripRows;
    const std::size_t buffer = (strip % kStripBuffers) * stripCells;
    planner.PlanRows(first, std::min(first + kStripRows, rows - 1), first,
                     drawings.data() + buffer, bilinear ? shaded.data() + buffer : nullptr);
  };

  StripSchedule schedule(strips);
  CellPlanner own(context, firstColumn, endColumn);
  std::optional<CellPlanner> helperPlanner;
  std::optional<std::thread> helper;
  if (std::thread::hardware_concurrency() > 1 && endColumn - firstColumn >= kMinColumnsToSplit &&
      strips > 1) {
    helperPlanner.emplace(context, firstColumn, endColumn);
    try {
      helper.emplace([&] {
        while (const std::optional<std::size_t> strip = schedule.Claim(true)) {
          planStrip(*helperPlanner, *strip);
          schedule.Planned(*strip);
        }
      });
    } catch (const std::system_error&) {  // no thread to be had: plan everything here
    }
  }
  // Stops and joins the helper however the painting ends.
  struct HelperStop {
    StripSchedule& schedule;
    std::optional<std::thread>& helper;
    ~HelperStop() {
      schedule.Stop();
      if (helper) helper->join();
    }
  } helperStop{schedule, helper};

  int countdown = 50;
  for (std::size_t strip = 0; strip < strips; ++strip) {
    // Plan strips here while this one is not ready and there is one to plan.
    while (!schedule.WaitPlanned(strip)) {
      if (const std::optional<std::size_t> mine = schedule.Claim(false)) {
        planStrip(own, *mine);
        schedule.Planned(*mine);
      }
    }
    const std::size_t stripStart = 1 + strip * kStripRows;
    const std::size_t stripEnd = std::min(stripStart + kStripRows, rows - 1);
    const std::size_t buffer = (strip % kStripBuffers) * stripCells;
    for (std::size_t r = stripStart; r < stripEnd; ++r) {
      const std::size_t offset = buffer + (r - stripStart) * columns;
      for (std::size_t c = firstColumn; c < endColumn; ++c) {
        const CellDrawing& d = drawings[offset + c];
        if (d.kind == CellDrawing::kSkipped) continue;
        painter.cell = static_cast<std::int32_t>(r * columns + c);
        switch (d.kind) {
          case CellDrawing::kBlock: {
            const PixelPoint at = d.pixels[0];
            FillRect(map, at.x, at.y, at.x + 2, at.y + 2, d.index);
            RecordCell(painter, at.x, at.y, at.x + 2, at.y + 2);
            break;
          }
          case CellDrawing::kQuad:
            FillQuadPixels(map, d.pixels, d.index, painter.cells, painter.cell);
            break;
          case CellDrawing::kShaded: {
            const ShadedCorners& q = shaded[offset + c];
            ShadeQuadBilinear(painter, q.u, q.v, q.w);
            break;
          }
          default:
            break;
        }

        if (countdown <= 0) {
          if (cancel.CheckDrawingCancel()) return HVX_OK;
          countdown = 50;
        } else {
          --countdown;
        }
      }
    }
    schedule.Painted(strip);
  }
  return HVX_OK;
}
