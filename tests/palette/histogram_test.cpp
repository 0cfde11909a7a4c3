// Histogram areas, counting, linear stretch and the three equalisations.
#include "palette/histogram.h"

#include "palette/device_palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

// Shown by failing comparisons.
void PrintTo(const AreaRect& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

// A bitmap of the given size with even-length rows; the padding bytes hold a marker so that
// a function touching them is caught.
class Bitmap {
 public:
  // Padding bytes hold this value, so tests can also check that it never shows up in the counts.
  static constexpr std::uint8_t PAD = 0xEE;

  // The columns from width up to RowLength are padding; an even width has none.
  Bitmap(int width, int height, std::uint8_t fill) : raster_(width, height, fill) {
    for (int y = 0; y < height; ++y)
      for (int x = width; x < raster_.RowLength(); ++x) raster_.Row(y)[x] = PAD;
  }

  std::uint8_t& At(int x, int y) { return raster_.Row(y)[x]; }
  Raster8& Block() { return raster_; }

  // True when every padding byte still holds PAD, that is, no function wrote past the row width.
  bool PaddingIntact() const {
    for (int y = 0; y < raster_.Height(); ++y)
      for (int x = raster_.Width(); x < raster_.RowLength(); ++x)
        if (raster_.Row(y)[x] != PAD) return false;
    return true;
  }

 private:
  Raster8 raster_;
};

// The row length rounds the width up to even; zero and negative widths give 0, and a 7-wide
// raster's rows start 8 bytes apart.
TEST(PixelAddressing, RowsArePaddedToAnEvenLength) {
  EXPECT_EQ(EvenRowLength(1), 2);
  EXPECT_EQ(EvenRowLength(2), 2);
  EXPECT_EQ(EvenRowLength(7), 8);
  EXPECT_EQ(EvenRowLength(0), 0);
  EXPECT_EQ(EvenRowLength(-3), 0);
  const Raster8 raster(7, 3);
  EXPECT_EQ(raster.Row(1) - raster.Row(0), 8);
}

// The image is drawn at (100, 40) in the window.
AreaRequest Request(AreaRect selection, int magnification, int width, int height) {
  AreaRequest r;
  r.selection = selection;
  // A magnification of 1 or more multiplies the shown size; 0 and below divide it, 0 halving and
  // -1 taking a third, so a 200 x 100 image at 0 shows as 100 x 50.
  const int shownWidth = magnification >= 1 ? width * magnification : width / (2 - magnification);
  const int shownHeight = magnification >= 1 ? height * magnification : height / (2 - magnification);
  r.imageRect = AreaRect{100, 40, 100 + shownWidth, 40 + shownHeight};
  r.magnification = magnification;
  return r;
}

TEST(HistogramAreaRules, SelectionIsClippedMovedAndScaled) {
  struct Case {
    const char* what;
    AreaRect selection;
    int magnification;
    AreaRect expected;
  };
  const int w = 200, h = 100;
  // Each case goes from window pixels by subtracting the image origin (100, 40), clipping, then
  // dividing by the magnification or, at 0, doubling: {107,47,200,102} at 3 becomes {7,7,100,62}
  // and then {2,2,33,20}; a selection that only touches the image edge, like the legend case,
  // counts as no overlap.
  const Case cases[] = {
      {"no selection: whole image", {}, 1, {0, 0, w, h}},
      {"selection outside the image: whole image", {0, 0, 90, 30}, 1, {0, 0, w, h}},
      {"selection in the legend touching the image edge only", {10, 40, 100, 80}, 1, {0, 0, w, h}},
      {"magnification 1: moved to the image origin", {110, 50, 130, 70}, 1, {10, 10, 30, 30}},
      {"clipped to the image rectangle", {50, 0, 130, 70}, 1, {0, 0, 30, 30}},
      {"magnification 2: 100 x 50 window pixels are 50 x 25", {100, 40, 200, 90}, 2, {0, 0, 50, 25}},
      {"magnification 3 divides and truncates", {107, 47, 200, 102}, 3, {2, 2, 33, 20}},
      {"magnification 0.5 doubles", {110, 45, 130, 60}, 0, {20, 10, 60, 40}},
      {"a selection thinner than one magnified pixel is empty", {104, 40, 105, 50}, 3, {1, 0, 1, 3}},
  };
  for (const Case& c : cases) {
    const AreaRequest request = Request(c.selection, c.magnification, w, h);
    // With neither fit-to-window nor flip/mirror set, all three area functions must agree; area
    // starts at -1s, so a ContrastArea that never writes it fails.
    EXPECT_EQ(SelectedArea(request, w, h), c.expected) << c.what;
    EXPECT_EQ(HistogramArea(request, w, h), c.expected) << c.what;
    AreaRect area{-1, -1, -1, -1};
    EXPECT_EQ(ContrastArea(request, w, h, &area), AreaRefusal::None) << c.what;
    EXPECT_EQ(area, c.expected) << c.what;
  }
}

TEST(HistogramAreaRules, HalfSizeOddImageStaysInsideTheBitmap) {
  // A 5-pixel-wide bitmap at "0.5" is shown 2 pixels wide; a window rectangle a pixel wider
  // than that must still not reach past column 5.
  AreaRequest request = Request({100, 40, 103, 42}, 0, 5, 4);
  request.imageRect.right = 103;
  EXPECT_EQ(SelectedArea(request, 5, 4), (AreaRect{0, 0, 5, 4}));
}

TEST(HistogramAreaRules, FitToWindowAndFlipMirrorCountTheWholeImageButRefuseToApply) {
  const int w = 60, h = 30;
  for (int variant = 0; variant < 2; ++variant) {
    AreaRequest request = Request({110, 50, 130, 60}, 1, w, h);
    request.fitToWindow = variant == 0;
    request.flippedOrMirrored = variant == 1;
    // HistogramArea ignores the selection under either option and counts the whole image.
    EXPECT_EQ(HistogramArea(request, w, h), (AreaRect{0, 0, w, h}));
    AreaRect area{1, 2, 3, 4};
    EXPECT_EQ(ContrastArea(request, w, h, &area), variant == 0 ? AreaRefusal::FitToWindow : AreaRefusal::FlipMirror);
    // A refusing ContrastArea leaves its output as it was.
    EXPECT_EQ(area, (AreaRect{1, 2, 3, 4}));

    // Without a selection the options do not matter: the whole image, no refusal.
    request.selection = AreaRect{};
    EXPECT_EQ(ContrastArea(request, w, h, &area), AreaRefusal::None);
    EXPECT_EQ(area, (AreaRect{0, 0, w, h}));
  }
  // A selection wholly outside the image is still a selection: refused, not the whole image.
  AreaRequest outside = Request({0, 0, 90, 30}, 1, w, h);
  outside.fitToWindow = true;
  AreaRect untouched{1, 2, 3, 4};
  EXPECT_EQ(ContrastArea(outside, w, h, &untouched), AreaRefusal::FitToWindow);
  EXPECT_EQ(untouched, (AreaRect{1, 2, 3, 4}));
  // Fit To Window is reported before flip/mirror when both hold.
  AreaRequest both = Request({110, 50, 130, 60}, 1, w, h);
  both.fitToWindow = both.flippedOrMirrored = true;
  AreaRect area;
  EXPECT_EQ(ContrastArea(both, w, h, &area), AreaRefusal::FitToWindow);
}

TEST(CountHistogram, CountsOnlyTheAreaAndFindsTheLargestCount) {
  Bitmap image(5, 3, 7);  // odd width: one padding byte per row
  image.At(1, 1) = 200;
  image.At(2, 1) = 200;
  image.At(4, 2) = 9;  // outside the area below
  HistogramParams params;
  params.counts[100] = 55;  // stale counts are cleared
  // The area covers 12 pixels, ten 7s and two 200s, and the expected return equals the number of
  // distinct values found.
  EXPECT_EQ(CountHistogram(image.Block(), AreaRect{0, 0, 4, 3}, params), 2);
  EXPECT_EQ(params.counts[7], 10);
  EXPECT_EQ(params.counts[200], 2);
  EXPECT_EQ(params.counts[9], 0);
  EXPECT_EQ(params.counts[100], 0);
  EXPECT_EQ(params.counts[Bitmap::PAD], 0);  // padding is never counted
  EXPECT_EQ(params.largestCount, 10);

  // Widening to all five columns takes in the 9, so three values; the padding byte in column 5 is
  // still not counted.
  EXPECT_EQ(CountHistogram(image.Block(), AreaRect{0, 0, 5, 3}, params), 3);
  EXPECT_EQ(params.counts[Bitmap::PAD], 0);

  // An empty area counts nothing; an area past the bitmap is clipped to it.
  EXPECT_EQ(CountHistogram(image.Block(), AreaRect{2, 2, 2, 3}, params), 0);
  EXPECT_EQ(params.largestCount, 0);
  // The clipped area holds all 15 pixels: 15 minus two 200s minus one 9 leaves twelve 7s.
  EXPECT_EQ(CountHistogram(image.Block(), AreaRect{-5, -5, 50, 50}, params), 3);
  EXPECT_EQ(params.counts[7], 12);
}

TEST(LinearStretch, MapsThroughTheLimits) {
  struct Case {
    int low, high, in, out;
  };
  // Between the limits a value maps to (in - low) * 255 / (high - low), truncated: 150 in 100..200
  // gives 127; at or below low gives 0, at or above high 255.
  const Case cases[] = {
      {0, 255, 0, 0},       {0, 255, 17, 17},  {0, 255, 254, 254},   {0, 255, 255, 255},
      {100, 200, 150, 127}, {100, 200, 99, 0}, {100, 200, 100, 0},   {100, 200, 200, 255},
      {100, 200, 201, 255}, {100, 200, 0, 0},  {100, 200, 255, 255}, {0, 1, 1, 255},
  };
  for (const Case& c : cases) {
    // A width of 3 leaves one padding byte per row to check.
    Bitmap image(3, 1, static_cast<std::uint8_t>(c.in));
    HistogramParams params;
    params.low = static_cast<std::int16_t>(c.low);
    params.high = static_cast<std::int16_t>(c.high);
    EXPECT_TRUE(LinearStretch(params, AreaRect{0, 0, 3, 1}, image.Block()));
    EXPECT_EQ(image.At(0, 0), c.out) << c.low << ".." << c.high << " of " << c.in;
    EXPECT_TRUE(image.PaddingIntact());
  }
}

TEST(LinearStretch, InvalidLimitsChangeNothing) {
  EXPECT_TRUE(StretchLimitsValid(0, 255));
  EXPECT_TRUE(StretchLimitsValid(254, 255));
  // Equal limits, a high above 255, a negative low and reversed limits are each invalid.
  const std::pair<int, int> invalid[] = {{50, 50}, {0, 256}, {-1, 10}, {200, 100}};
  for (auto [low, high] : invalid) {
    EXPECT_FALSE(StretchLimitsValid(low, high)) << low << " " << high;
    Bitmap image(2, 2, 80);
    HistogramParams params;
    params.low = static_cast<std::int16_t>(low);
    params.high = static_cast<std::int16_t>(high);
    EXPECT_FALSE(LinearStretch(params, AreaRect{0, 0, 2, 2}, image.Block()));
    EXPECT_EQ(image.At(1, 1), 80);
  }
}

// Fills an image with the given values (one pixel each, in rows of four) and equalises it.
std::vector<int> Equalize(const std::vector<int>& values, int function) {
  const int width = 4;
  // Rows are rounded up, so 8 values make 2 rows; unfilled pixels of a short last row would be
  // equalised as 0s too.
  const int height = static_cast<int>((values.size() + width - 1) / width);
  Bitmap image(width, height, 0);
  for (std::size_t i = 0; i < values.size(); ++i)
    image.At(static_cast<int>(i) % width, static_cast<int>(i) / width) = static_cast<std::uint8_t>(values[i]);
  EqualizeArea(AreaRect{0, 0, width, height}, image.Block(), function);
  std::vector<int> out;
  for (std::size_t i = 0; i < values.size(); ++i)
    out.push_back(image.At(static_cast<int>(i) % width, static_cast<int>(i) / width));
  return out;
}

TEST(EqualizeArea, FunctionsOnOneAndTwoValuedAreas) {
  struct Case {
    int function;
    std::vector<int> in;
    std::vector<int> out;
  };
  // A single value has a cumulative share of 1, so every function maps it to 255.
  const std::vector<int> all17(8, 17);
  // With half the pixels at 10 its share is 0.5: uniform gives 255 * 0.5 = 127.5, cubic 255 *
  // 0.125 = 31.9, logarithmic 255^0.5 = 15.97, each truncated.
  const std::vector<int> half{10, 200, 10, 200, 10, 200, 10, 200};
  // Cubic maps the share 0.75 to 255 * 0.422 = 107.6, truncated to 107.
  const std::vector<int> quarters{0, 64, 128, 255};
  const Case cases[] = {
      {CONTRAST_UNIFORM_EQUALIZE, all17, std::vector<int>(8, 255)},
      {CONTRAST_CUBIC_EQUALIZE, all17, std::vector<int>(8, 255)},
      {CONTRAST_LOGARITHMIC_EQUALIZE, all17, std::vector<int>(8, 255)},
      {CONTRAST_UNIFORM_EQUALIZE, half, {127, 255, 127, 255, 127, 255, 127, 255}},
      {CONTRAST_CUBIC_EQUALIZE, half, {31, 255, 31, 255, 31, 255, 31, 255}},
      {CONTRAST_LOGARITHMIC_EQUALIZE, half, {15, 255, 15, 255, 15, 255, 15, 255}},
      // shares 0.25, 0.5, 0.75, 1: 255^0.25 = 3.99..., 255^0.75 = 63.8...
      {CONTRAST_UNIFORM_EQUALIZE, quarters, {63, 127, 191, 255}},
      {CONTRAST_CUBIC_EQUALIZE, quarters, {3, 31, 107, 255}},
      {CONTRAST_LOGARITHMIC_EQUALIZE, quarters, {3, 15, 63, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(Equalize(c.in, c.function), c.out) << c.function;
}

TEST(EqualizeArea, WorksOnTheAreaOnlyAndRefusesEmptyAreasAndOtherFunctions) {
  Bitmap image(5, 4, 40);  // odd width: padding must survive
  image.At(0, 0) = 90;     // outside the area
  // The area is columns 1 to 4 of rows 1 and 2, eight 40s of one value, so they all become 255
  // while rows 0 and 3 stay 40.
  const AreaRect area{1, 1, 5, 3};
  EXPECT_TRUE(EqualizeArea(area, image.Block(), CONTRAST_UNIFORM_EQUALIZE));
  EXPECT_EQ(image.At(1, 1), 255);
  EXPECT_EQ(image.At(4, 2), 255);
  EXPECT_EQ(image.At(0, 0), 90);
  EXPECT_EQ(image.At(1, 0), 40);
  EXPECT_EQ(image.At(1, 3), 40);
  EXPECT_TRUE(image.PaddingIntact());

  Bitmap untouched(4, 2, 40);
  // A zero-width area, the linear stretch code and the unknown code 104 each return false and
  // change nothing.
  EXPECT_FALSE(EqualizeArea(AreaRect{2, 0, 2, 2}, untouched.Block(), CONTRAST_UNIFORM_EQUALIZE));
  EXPECT_FALSE(EqualizeArea(AreaRect{0, 0, 4, 2}, untouched.Block(), CONTRAST_LINEAR_STRETCH));
  EXPECT_FALSE(EqualizeArea(AreaRect{0, 0, 4, 2}, untouched.Block(), 104));
  EXPECT_EQ(untouched.At(3, 1), 40);
}

// An image as a Globe map holds it: data colours of a 100-colour palette (device indices
// 10 ... 109), the white background, the missing-data grey and a reserved colour. Every
// function writes data colours only, and leaves every other pixel as it was.
TEST(ContrastFunctions, WriteOnlyDataColoursAndKeepTheRest) {
  // A 100-colour palette takes device indices 10 to 109.
  const DataColors colors = DataColorsOf(100);
  EXPECT_EQ(colors.first, 10);
  EXPECT_EQ(colors.last, 109);
  const std::vector<int> pixels{10, 40, 40, 60, 109, 255, DEVICE_INDEX_MISSING, 3};
  HistogramParams stretch;
  stretch.function = CONTRAST_LINEAR_STRETCH;
  stretch.low = 30;
  stretch.high = 70;
  // Codes 100 to 103 are each applied to the same eight pixels with the stretch limits 30..70 set;
  // the first five pixels are data colours, the last three are not.
  for (int function : {100, 101, 102, 103}) {
    Bitmap image(4, 2, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      image.At(static_cast<int>(i % 4), static_cast<int>(i / 4)) = static_cast<std::uint8_t>(pixels[i]);
    HistogramParams params = stretch;
    params.function = static_cast<std::int16_t>(function);
    std::optional<Refusal> refusal;
    ASSERT_EQ(ApplyContrastFunction(Request({}, 1, 4, 2), params, image.Block(), refusal, colors),
              ContrastOutcome::Applied);
    for (int i = 0; i < 5; ++i) {
      const int out = image.At(i % 4, i / 4);
      EXPECT_TRUE(colors.Contains(out)) << function << ": " << pixels[i] << " -> " << out;
    }
    EXPECT_EQ(image.At(1, 1), 255) << function;
    EXPECT_EQ(image.At(2, 1), DEVICE_INDEX_MISSING) << function;
    EXPECT_EQ(image.At(3, 1), 3) << function;
    // Pixel 4 holds 109, the largest data value.
    EXPECT_EQ(image.At(0, 1), 109) << function;  // the largest data value stays the last colour
    EXPECT_TRUE(image.PaddingIntact());
  }
  // Shares of the five data pixels: 0.2, 0.6, 0.8, 1.0 over a span of 99 colours.
  Bitmap image(4, 2, 0);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    image.At(static_cast<int>(i % 4), static_cast<int>(i / 4)) = static_cast<std::uint8_t>(pixels[i]);
  EXPECT_TRUE(EqualizeArea(AreaRect{0, 0, 4, 2}, image.Block(), CONTRAST_UNIFORM_EQUALIZE, colors));
  // 0.2 * 99 = 19.8 truncates to 19; the shares 0.6 and 0.8 give 59.4 and 79.2, hence 59 and 79.
  EXPECT_EQ(image.At(0, 0), 10 + 19);
  EXPECT_EQ(image.At(1, 0), 10 + 59);
  EXPECT_EQ(image.At(3, 0), 10 + 79);
  // Linear stretch 30 ... 70 onto 10 ... 109: 40 -> 10 + 10 * 99 / 40 = 34.
  Bitmap stretched(2, 1, 40);
  EXPECT_TRUE(LinearStretch(stretch, AreaRect{0, 0, 2, 1}, stretched.Block(), colors));
  EXPECT_EQ(stretched.At(0, 0), 34);
  // An area of background and missing pixels only has nothing to equalise.
  Bitmap empty(2, 1, 255);
  // Every pixel is 255, the background and not a data colour, so nothing is counted and false
  // comes back.
  EXPECT_FALSE(EqualizeArea(AreaRect{0, 0, 2, 1}, empty.Block(), CONTRAST_CUBIC_EQUALIZE, colors));
}

TEST(ApplyContrastFunction, RefusesSelectionsUnderFitOrFlipAndAppliesOtherwise) {
  Bitmap image(4, 4, 10);
  HistogramParams params;
  params.function = CONTRAST_UNIFORM_EQUALIZE;
  std::optional<Refusal> refusal;

  // The selection {100,40,102,42} at magnification 1 is the top-left 2 x 2 pixels.
  AreaRequest request = Request({100, 40, 102, 42}, 1, 4, 4);
  request.fitToWindow = true;
  EXPECT_EQ(ApplyContrastFunction(request, params, image.Block(), refusal), ContrastOutcome::Refused);
  ASSERT_TRUE(refusal);
  // Fit-to-window refusals use text 6 and flip/mirror refusals text 7, both as error-level
  // messages with a stop icon.
  EXPECT_EQ(refusal->textId, 6);
  EXPECT_EQ(refusal->level, MSG_ERROR | MSG_STOP_ICON);
  EXPECT_EQ(refusal->text.rfind("Cannot equalize a selected area\nwith Fit-to-Window", 0), 0u);
  request.fitToWindow = false;
  request.flippedOrMirrored = true;
  EXPECT_EQ(ApplyContrastFunction(request, params, image.Block(), refusal), ContrastOutcome::Refused);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->textId, 7);
  // A refusal leaves the image as it was.
  EXPECT_EQ(image.At(0, 0), 10);

  request.flippedOrMirrored = false;  // the 2 x 2 selection at the top left
  EXPECT_EQ(ApplyContrastFunction(request, params, image.Block(), refusal), ContrastOutcome::Applied);
  // A successful apply clears refusal, which still held the flip/mirror refusal before this call.
  EXPECT_FALSE(refusal);
  EXPECT_EQ(image.At(1, 1), 255);
  EXPECT_EQ(image.At(2, 2), 10);

  params.function = CONTRAST_LINEAR_STRETCH;
  params.low = 10;
  params.high = 20;
  request.selection = AreaRect{};  // whole image
  // Stretching 10..20 over the whole image leaves the 255s, which are above high, at 255, and
  // turns the 10s, which sit at low, into 0.
  EXPECT_EQ(ApplyContrastFunction(request, params, image.Block(), refusal), ContrastOutcome::Applied);
  EXPECT_EQ(image.At(1, 1), 255);
  EXPECT_EQ(image.At(3, 3), 0);

  for (int function : {0, 99, 104}) {
    params.function = static_cast<std::int16_t>(function);
    // Codes outside 100 to 103 come back NotApplied, not Refused, and set no refusal.
    EXPECT_EQ(ApplyContrastFunction(request, params, image.Block(), refusal), ContrastOutcome::NotApplied);
    EXPECT_FALSE(refusal);
  }
}

TEST(HistogramBarHeight, ScalesToTheLargestCountWithoutOverflow) {
  // 50 of a largest count of 100 at a height of 80 gives 40.
  EXPECT_EQ(HistogramBarHeight(50, 100, 80), 40);
  EXPECT_EQ(HistogramBarHeight(100, 100, 80), 80);
  EXPECT_EQ(HistogramBarHeight(0, 0, 80), 0);  // empty area: no bars, no division by zero
  // 2,000,000,000 * 120 exceeds a 32-bit int, so the height must come out as 120 without that
  // product overflowing.
  EXPECT_EQ(HistogramBarHeight(2000000000, 2000000000, 120), 120);
}

}  // namespace
