/*
 * Tests for the 8-bit raster helpers. Each test builds a small Raster8 or OverlayMask, draws into
 * it with a fill, line, scaling or overlay call, and compares the result with an expected picture
 * or with byte values. Picture turns a raster into strings so that a failure reads as an image.
 */
#include "palette/raster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One string per row: '#' where the pixel equals `on`, '.' elsewhere.
std::vector<std::string> Picture(const ByteRaster& raster, std::uint8_t on) {
  std::vector<std::string> rows;
  for (int y = 0; y < raster.Height(); ++y) {
    std::string row;
    for (int x = 0; x < raster.Width(); ++x) row += raster.At(x, y) == on ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<std::string>;

TEST(Raster, RowsArePaddedToEvenLength) {
  Raster8 odd(3, 2, 255);
  // Width 3 pads each row to 4 bytes, and the padding byte stays 0 even when every pixel is filled
  // with 255.
  EXPECT_EQ(odd.RowLength(), 4);
  EXPECT_EQ(odd.Bytes(), (std::vector<std::uint8_t>{255, 255, 255, 0, 255, 255, 255, 0}));
  EXPECT_EQ(Raster8(4, 1).RowLength(), 4);
  OverlayMask mask(3, 2);
  // Overlay masks have no row padding and start all BLACK.
  EXPECT_EQ(mask.RowLength(), 3);
  EXPECT_EQ(Picture(mask, OverlayMask::BLACK), (Rows{"###", "###"}));
  EXPECT_TRUE(Raster8(0, 5).Empty());
}

TEST(Raster, FillRectAndSetPixelClip) {
  Raster8 r(5, 4, 0);
  // The expected picture fits corners (-2, 1) and (2, 9) with the right and bottom edges
  // exclusive, clipped to columns 0-1 and rows 1-3.
  FillRect(r, -2, 1, 2, 9, 7);
  r.SetPixel(4, 0, 7);
  // This call and the next lie outside the 5 x 4 raster and must change nothing.
  r.SetPixel(5, 0, 7);
  r.SetPixel(-1, 2, 7);
  EXPECT_EQ(Picture(r, 7), (Rows{"....#", "##...", "##...", "##..."}));
  EXPECT_EQ(r.Row(0)[5], 0);  // padding untouched
}

TEST(Raster, FillPolygonByPixelCentres) {
  Raster8 r(8, 8, 0);
  const PixelPoint square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  // A pixel is filled when its centre is inside, so corners 1 to 4 cover pixels 1, 2 and 3 on each
  // axis.
  FillPolygon(r, square, 4, 1);
  // Centres on the slanted edge lie on the left of their span: inside.
  const PixelPoint triangle[] = {{8, 8}, {8, 5}, {5, 8}};
  FillPolygon(r, triangle, 3, 1);
  EXPECT_EQ(Picture(r, 1),
            (Rows{"........", ".###....", ".###....", ".###....", "........", ".......#", "......##", ".....###"}));

  // Here the slanted edge ends each span on the right, so a centre on it, such as (5.5, 0.5), is
  // out and row 0 gets five pixels.
  Raster8 t(7, 7, 0);
  const PixelPoint corner[] = {{0, 0}, {6, 0}, {0, 6}};
  FillPolygon(t, corner, 3, 1);
  EXPECT_EQ(Picture(t, 1), (Rows{"#####..", "####...", "###....", "##.....", "#......", ".......", "......."}));
}

TEST(Raster, FillPolygonEvenOddAndClipping) {
  // An outer square and an inner square joined by a doubled edge: the inner one is a hole.
  Raster8 r(7, 7, 0);
  const PixelPoint ring[] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}, {0, 0}, {2, 2}, {2, 5}, {5, 5}, {5, 2}, {2, 2}};
  FillPolygon(r, ring, 10, 1);
  EXPECT_EQ(Picture(r, 1), (Rows{"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"}));

  // A polygon far larger than the raster fills it all, without touching the padding.
  Raster8 small(3, 2, 0);
  const PixelPoint huge[] = {{-1000000, -1000000}, {1000000, -1000000}, {1000000, 1000000}, {-1000000, 1000000}};
  FillPolygon(small, huge, 4, 9);
  EXPECT_EQ(Picture(small, 9), (Rows{"###", "###"}));
  EXPECT_EQ(small.Row(0)[3], 0);
}

TEST(Raster, PolylineLeavesEachSegmentsLastPixel) {
  OverlayMask m(6, 5);
  const PixelPoint path[] = {{0, 0}, {4, 0}, {4, 3}, {1, 4}};
  DrawPolyline(m, path, 4, OverlayMask::WHITE);
  // Each segment draws its start but not its end. The following segments supply (4, 0) and (4, 3),
  // and the final point (1, 4) stays clear.
  EXPECT_EQ(Picture(m, OverlayMask::WHITE), (Rows{"#####.", "....#.", "....#.", "...##.", "..#..."}));

  OverlayMask d(4, 4);
  const PixelPoint diagonal[] = {{0, 0}, {3, 3}};
  DrawPolyline(d, diagonal, 2, OverlayMask::WHITE);
  const PixelPoint single[] = {{3, 0}};
  DrawPolyline(d, single, 1, OverlayMask::WHITE);  // one point draws nothing
  EXPECT_EQ(Picture(d, OverlayMask::WHITE), (Rows{"#...", ".#..", "..#.", "...."}));
}

TEST(Raster, NearestNeighbourScaling) {
  Raster8 src(2, 2);
  src.Row(0)[0] = 1;
  src.Row(0)[1] = 2;
  src.Row(1)[0] = 3;
  src.Row(1)[1] = 4;
  const Raster8 big = ScaleNearest(src, 4, 3);
  std::vector<std::vector<int>> got;
  for (int y = 0; y < 3; ++y) {
    got.push_back({});
    for (int x = 0; x < 4; ++x) got.back().push_back(big.At(x, y));
  }
  // The expected rows fit a source index of floor(dst * srcSize / dstSize): rows 0, 0, 1 and
  // columns 0, 0, 1, 1.
  EXPECT_EQ(got, (std::vector<std::vector<int>>{{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}}));
  const Raster8 half = ScaleNearest(big, 2, 1);
  EXPECT_EQ(half.At(0, 0), 1);
  EXPECT_EQ(half.At(1, 0), 2);
}

TEST(Raster, OverlayXorInvertsIndices) {
  Raster8 r(3, 1);
  r.Row(0)[0] = 10;
  r.Row(0)[1] = 255;
  r.Row(0)[2] = 0;
  OverlayMask m(3, 1);
  m.SetPixel(0, 0, OverlayMask::WHITE);
  m.SetPixel(1, 0, OverlayMask::WHITE);
  ApplyOverlayXor(r, m);
  // A WHITE mask pixel flips all eight bits, so 10 XOR 255 gives 245 and 255 gives 0. The BLACK
  // pixel keeps its 0.
  EXPECT_EQ(r.At(0, 0), 245);
  EXPECT_EQ(r.At(1, 0), 0);
  EXPECT_EQ(r.At(2, 0), 0);
  ApplyOverlayXor(r, m);  // applied twice restores the picture
  EXPECT_EQ(r.At(0, 0), 10);
}

}  // namespace
