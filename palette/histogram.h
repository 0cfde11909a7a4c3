// Histogram and contrast functions on an image's pixel bytes: which area of the image a
// histogram or contrast function works on, counting the pixel values of that area, and
// rewriting them through a 256-entry table (linear stretch, uniform, cubic and logarithmic
// equalisation). The dialog that shows the counts and picks the function lives with the
// windows; everything here works on a plain view of the bitmap's bytes.
#pragma once

#include <cstdint>
#include <optional>

#include "palette/raster.h"
#include "report/messages.h"

// Ids of the contrast functions (the histogram dialog's radio buttons); 0 = none chosen.
enum ContrastFunctionId : std::int16_t {
  CONTRAST_NONE = 0,
  CONTRAST_LINEAR_STRETCH = 100,
  CONTRAST_UNIFORM_EQUALIZE = 101,
  CONTRAST_CUBIC_EQUALIZE = 102,
  CONTRAST_LOGARITHMIC_EQUALIZE = 103,
};

// A rectangle of rows top ... bottom - 1 and columns left ... right - 1.
struct AreaRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool IsEmpty() const { return right <= left || bottom <= top; }
  int Width() const { return IsEmpty() ? 0 : right - left; }
  int Height() const { return IsEmpty() ? 0 : bottom - top; }
  bool operator==(const AreaRect&) const = default;
};

// What the image window knows when a histogram or contrast function asks for its area.
// Selection and image rectangle are in window content coordinates.
struct AreaRequest {
  AreaRect selection;              // empty when nothing is selected
  AreaRect imageRect;              // where the image is drawn in the window
  int magnification = 1;           // code: 0 = "0.5", 1 = "1", 2 = "2", 3 = "3"
  bool fitToWindow = false;        // the "Fit To Window" option
  bool flippedOrMirrored = false;  // a view flag (flip or mirror) is set
};

// The selection clipped to the image rectangle, moved to the image's origin, converted to
// bitmap pixels by the magnification (divided by 2 or 3 for "2" and "3", multiplied by 2 for
// "0.5") and kept inside the bitmap. The whole bitmap (0, 0, width, height) when the clipped
// selection is empty.
AreaRect SelectedArea(const AreaRequest& request, int width, int height);

// The area a histogram is counted over: SelectedArea, except that a selection under "Fit To
// Window" or a flipped or mirrored view counts the whole bitmap.
AreaRect HistogramArea(const AreaRequest& request, int width, int height);

// Why a contrast function refuses to work on a selected area.
enum class AreaRefusal {
  None,
  FitToWindow,  // string 6 "Cannot equalize a selected area\nwith Fit-to-Window ..."
  FlipMirror,   // string 7 "Cannot equalize a selected area\nwith Flip/Mirror ..."
};

// The area a contrast function is applied to. A non-empty selection with "Fit To Window" on,
// or with a flipped or mirrored view, is refused (area left unchanged); otherwise *area is
// SelectedArea.
AreaRefusal ContrastArea(const AreaRequest& request, int width, int height, AreaRect* area);

// Shared between the histogram command and its dialog.
struct HistogramParams {
  std::int16_t function = CONTRAST_NONE;
  std::int16_t low = 0;   // Low DN (linear stretch only)
  std::int16_t high = 0;  // High DN (linear stretch only)
  std::int32_t counts[256] = {};
  std::int32_t largestCount = 0;
};

// Counts every pixel value of the area (clipped to the block) into params.counts, sets
// params.largestCount, and returns the number of values whose count is not zero.
int CountHistogram(const Raster8& bitmap, const AreaRect& area, HistogramParams& params);

// The pixel values that are data colours: first ... last. Contrast functions count and rewrite
// only these, and write only these, so an image keeps its background, its missing-data colour
// and every reserved colour, and its legend still explains every pixel. The default, the whole
// byte range, is the bare table arithmetic.
struct DataColors {
  int first = 0;
  int last = 255;
  bool Contains(int value) const { return value >= first && value <= last; }
};

// The data colours of an image made with colorCount palette colours (device indices
// DATA_PIXEL_OFFSET ... DATA_PIXEL_OFFSET + colorCount - 1).
DataColors DataColorsOf(int colorCount);

// The dialog's rule for Low DN and High DN: 0 <= low < high <= 255.
bool StretchLimitsValid(int low, int high);

// Replaces every data pixel p of the area by T[p], with F = colors.first and L = colors.last:
// T[i] = F below low, L above high, else F + (i - low) * (L - F) / (high - low). Limits that
// break StretchLimitsValid change nothing and return false.
bool LinearStretch(const HistogramParams& params, const AreaRect& area, Raster8& bitmap, DataColors colors = {});

// Equalises the data pixels of the area with function 101 (uniform), 102 (cubic) or 103
// (logarithmic) through the cumulative shares c of their values: with S = L - F,
// T[i] = F + S c, F + S c^3, or F + S^c, truncated and held within F ... L. An empty area, one without data pixels or
// another function changes nothing and returns false.
bool EqualizeArea(const AreaRect& area, Raster8& bitmap, int function, DataColors colors = {});

enum class ContrastOutcome {
  Applied,     // the area's pixels were rewritten; copy the block back into the bitmap
  NotApplied,  // unknown function, invalid limits or empty area: nothing changed
  Refused,     // a selected area under "Fit To Window" or flip/mirror (TEXT_EQUALIZE_FIT_TO_WINDOW or
               // TEXT_EQUALIZE_FLIP_MIRROR)
};

// Works out the contrast area and applies params.function: 100 LinearStretch, 101 ... 103
// EqualizeArea. A refusal's message (error with stop icon) is put in refusal.
ContrastOutcome ApplyContrastFunction(const AreaRequest& request, const HistogramParams& params, Raster8& bitmap,
                                      std::optional<Refusal>& refusal, DataColors colors = {});

// Height in pixels of the plot's bar for a count: bottom * count / largest count in 64-bit
// integer arithmetic (0 when largest is not positive), so the bar's top is bottom - height.
int HistogramBarHeight(std::int32_t count, std::int32_t largestCount, int bottom);
