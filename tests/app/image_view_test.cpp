// The image window's model: layout numbers, legend labels, views, selection, copy area, crop,
// the information text, overlay switches and the histogram's areas.
#include "app/image_view.h"

#include <gtest/gtest.h>

#include "app/legend_labels.h"
#include "app/window_raster.h"
#include "app_test_support.h"
#include "report/string_table.h"
#include "window_test_fonts.h"

namespace {

// A 100 x 50 as-is image whose pixel (x, y) holds (x + 2 y) mod 200 + 10, scale 0 ... 30.
std::shared_ptr<ImageDocument> MakeDocument(std::int16_t magnification) {
  auto d = std::make_shared<ImageDocument>(100, 50, magnification);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) d->bitmap.Row(y)[x] = static_cast<std::uint8_t>((x + 2 * y) % 200 + 10);
  d->settings.scaleMin = 0.0f;
  d->settings.scaleMax = 30.0f;
  d->annotation = "Title: none\nPseudocolor varible: SST\nRecord number: 1";
  d->datasetName = "/data/coads";
  d->overlaysAllowed = false;
  return d;
}

class ImageViewTest : public ReportingTest {
 protected:
  void LayOut(ImageView& view, int frameHeight = FRAME_HEIGHT_BEFORE_PAINT) {
    view.Layout(font, legendFont, options, client, frameHeight);
  }

  FixedFont font{16, 7};        // h = 16, c = 7
  FixedFont legendFont{12, 6};  // labels 12 high, 6 per character
  ProgramOptions options;
  WindowSize client{500, 400};
};

TEST_F(ImageViewTest, LayoutOfAMagnifiedImage) {
  ImageView view(MakeDocument(2));
  LayOut(view);
  const ImageLayout& l = view.CurrentLayout();
  // Labels "-  30.00": 8 characters, 48 pixels; image left = 7 + 64 + 48 + 7.
  EXPECT_EQ(l.separatorY, 56);
  EXPECT_EQ(l.legendBar, (AreaRect{7, 64, 71, 164}));
  EXPECT_EQ(l.labelArea, (AreaRect{71, 64, 119, 164}));
  EXPECT_EQ(l.imageRect, (AreaRect{126, 64, 326, 164}));
  EXPECT_EQ(l.legendHeight, 100);
  // Content: image right + 2c = 340 beats the annotation's 7 + 24 * 7 = 175; height
  // 64 + 100 + 7 + 26.
  EXPECT_EQ(l.content, (WindowSize{340, 197}));
  // At a paint the frame's real height counts.
  LayOut(view, 30);
  EXPECT_EQ(view.CurrentLayout().content, (WindowSize{340, 201}));
}

TEST_F(ImageViewTest, LayoutOfSmallHalfSizeAndFittedImages) {
  // Half size: 50 x 25, the legend keeps its 64 pixels.
  ImageView half(MakeDocument(0));
  LayOut(half);
  EXPECT_EQ(half.CurrentLayout().imageRect, (AreaRect{126, 64, 176, 89}));
  EXPECT_EQ(half.CurrentLayout().legendHeight, 64);
  EXPECT_EQ(half.CurrentLayout().content, (WindowSize{190, 161}));
  // A long annotation line widens the content.
  half.Document().annotation = std::string(40, 'x');
  LayOut(half);
  EXPECT_EQ(half.CurrentLayout().content.width, 7 + 280);

  // Fit To Window fills the client area at the image's aspect ratio (100 x 50: the width
  // decides here), the bar as high as the image.
  options.fitToWindow = true;
  ImageView fitted(MakeDocument(1));
  LayOut(fitted);
  EXPECT_EQ(fitted.CurrentLayout().imageRect, (AreaRect{126, 64, 500 - 7, 64 + 367 / 2}));
  EXPECT_EQ(fitted.CurrentLayout().legendHeight, 367 / 2);
  client = {900, 200};  // now the height decides
  LayOut(fitted);
  EXPECT_EQ(fitted.CurrentLayout().imageRect, (AreaRect{126, 64, 126 + 2 * 129, 200 - 7}));
  EXPECT_EQ(ComputeScrollRanges(fitted.CurrentLayout(), options, {600, 600}, {10, 10}), (ScrollRanges{0, 0}));
}

TEST_F(ImageViewTest, DisplayZoomMultipliesTheShownSizeAndKeepsTheHistogramArea) {
  ImageView view(MakeDocument(2));
  EXPECT_TRUE(view.Zoom().Step(2));  // 1 -> 2 -> 3
  EXPECT_EQ(view.Zoom().Factor(), 3);
  LayOut(view);
  EXPECT_EQ(view.CurrentLayout().imageRect, (AreaRect{126, 64, 126 + 600, 64 + 300}));
  // The bitmap pixel under a window position, the read-out's and crop's mapping.
  EXPECT_EQ(view.BitmapPixelAt(126 + 6 * 17 + 5, 64 + 6 * 9), (PixelPoint{17, 9}));
  // A selection over bitmap pixels 10 ... 19 x 5 ... 9 counts exactly those.
  view.SetSelection({126 + 60, 64 + 30, 126 + 120, 64 + 60});
  EXPECT_EQ(HistogramArea(view.AreaRequestFor(options), 100, 50), (AreaRect{10, 5, 20, 10}));
  // Fit To Window takes no zoom; the ends of the steps hold.
  options.fitToWindow = 1;
  EXPECT_EQ(view.AreaRequestFor(options).imageRect, view.CurrentLayout().imageRect);
  EXPECT_FALSE(view.Zoom().Step(-5) && view.Zoom().Step(-1));
  EXPECT_EQ(view.Zoom().Factor(), 1);
  EXPECT_TRUE(view.Zoom().Step(100));
  EXPECT_EQ(view.Zoom().Factor(), 32);
  EXPECT_TRUE(view.Zoom().Reset());
  EXPECT_FALSE(view.Zoom().Reset());
}

TEST_F(ImageViewTest, AnyWindowAreaShowsThePixelsOfTheWholeShownImage) {
  // A 100 x 50 image with an overlay of another size, zoomed to 400 x 200 (magnification 2,
  // zoom 2), in every view: any part of the window holds what the whole image stretched,
  // overlaid, flipped and mirrored holds there.
  auto document = MakeDocument(2);
  document->overlay = OverlayMask(37, 23);
  for (int i = 0; i < 37; ++i) document->overlay.SetPixel(i, (i * 7) % 23, OverlayMask::WHITE);
  document->overlayFlags = OVERLAY_COASTLINES;
  ImageView view(document);
  view.Zoom().Step(1);
  LayOut(view);
  const AreaRect r = view.CurrentLayout().imageRect;
  WindowPaint paint;
  paint.font = &font;
  paint.legendFont = &legendFont;
  paint.selectionFrame = false;
  for (int flags = 0; flags < 4; ++flags) {
    if (flags & 1) view.ToggleFlip(reporter);
    if (flags & 2) view.ToggleMirror(reporter);
    const Raster8 whole = ShownImage(*document, 400, 200, view.ViewFlags() & VIEW_FLIP, view.ViewFlags() & VIEW_MIRROR);
    const AreaRect area{r.left + 150, r.top + 70, r.left + 450, r.top + 130};  // past the right edge
    const Raster8 part = ComposeWindowArea(view, area, paint);
    for (int y = 0; y < part.Height(); ++y)
      for (int x = 0; x < 250; ++x)
        ASSERT_EQ(part.At(x, y), whole.At(150 + x, 70 + y)) << flags << " " << x << "," << y;
    view.SetNormalView(reporter);
  }
}

TEST(ScrollKeepingPointTest, KeepsThePointUnderThePointer) {
  // An image at (100, 50), 200 x 100, doubled; the pointer at client (150, 80), scrolled by
  // (10, 0): content point (160, 80) lies 60 and 30 into the image, 120 and 60 after.
  const PixelPoint scroll = ScrollKeepingPoint({100, 50, 300, 150}, {100, 50, 500, 250}, {10, 0}, {150, 80});
  EXPECT_EQ(scroll, (PixelPoint{70, 30}));
  EXPECT_EQ(ScrollKeepingPoint({0, 0, 0, 0}, {0, 0, 10, 10}, {3, 4}, {1, 1}), (PixelPoint{3, 4}));
}

TEST_F(ImageViewTest, ScrollRangesAndSizeRules) {
  ImageView view(MakeDocument(2));
  LayOut(view);  // content 340 x 197
  // Auto-resize: against the outer size; off: against the client and 26 more vertically.
  EXPECT_EQ(ComputeScrollRanges(view.CurrentLayout(), options, {300, 150}, {290, 120}), (ScrollRanges{40, 47}));
  options.autoResize = false;
  EXPECT_EQ(ComputeScrollRanges(view.CurrentLayout(), options, {300, 150}, {290, 120}), (ScrollRanges{50, 51}));
  EXPECT_EQ(ComputeScrollRanges(view.CurrentLayout(), options, {900, 900}, {890, 870}), (ScrollRanges{0, 0}));

  ProgramOptions on;  // Auto-resize on, Fit To Window off
  EXPECT_TRUE(TrackingSizeFixed(on, true));
  EXPECT_FALSE(TrackingSizeFixed(on, false));
  EXPECT_EQ(ActionForSizeChange(SizeChange::Restored, on, true), SizeChangeAction::ResizeToContent);
  EXPECT_EQ(ActionForSizeChange(SizeChange::Restored, on, false), SizeChangeAction::Refit);
  EXPECT_EQ(ActionForSizeChange(SizeChange::Minimized, on, true), SizeChangeAction::None);
  EXPECT_EQ(ActionForSizeChange(SizeChange::Other, on, true), SizeChangeAction::Refit);
  ProgramOptions fit;
  fit.fitToWindow = true;
  EXPECT_FALSE(TrackingSizeFixed(fit, true));
  EXPECT_FALSE(NeedsResizeToContent(false, {340, 197}, view.CurrentLayout()));
  EXPECT_TRUE(NeedsResizeToContent(true, {340, 197}, view.CurrentLayout()));
  EXPECT_TRUE(NeedsResizeToContent(false, {341, 197}, view.CurrentLayout()));
}

TEST(LegendLabels, FormatsAndWidth) {
  struct Case {
    double minimum, maximum;
    const char* minText;
    const char* maxText;
  };
  const Case cases[] = {
      {0, 30, "-  0.00", "-  30.00"},        {-5, 0.25, "- -5.00", "-  0.25"},
      {0, 1e9, "-  0", "-  1e+09"},           // 9 + 3 digits: the short form
      {0, 1e7, "-  0.00", "-  10000000.00"},  // 7 + 3 digits: still fixed
      {-2e8, 5, "- -2e+08", "-  5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LegendLabelText(c.minimum, c.minimum, c.maximum), c.minText) << c.maxText;
    EXPECT_EQ(LegendLabelText(c.maximum, c.minimum, c.maximum), c.maxText);
  }
  FixedFont font(12, 6);
  EXPECT_EQ(LegendLabelWidth(font, -2e8, 5), 8 * 6);  // the minimum has more digits
  EXPECT_EQ(LegendLabelWidth(font, -5, 10), 8 * 6);   // the maximum has more: "-  10.00"
}

TEST(LegendLabels, PositionsSpreadTheLeftoverPixels) {
  // 103 high, d = 12: 5 intervals of 18, 13 left over: 2 more each, one more for the first 3.
  const auto labels = LegendLabels(0, 30, AreaRect{71, 64, 119, 167}, 12);
  const std::vector<LegendLabel> expected = {{"-  0.00", 71, 58},   {"-  6.00", 71, 79},   {"-  12.00", 71, 100},
                                             {"-  18.00", 71, 121}, {"-  24.00", 71, 141}, {"-  30.00", 71, 161}};
  EXPECT_EQ(labels, expected);
  // Equal ends: only the two edges.
  EXPECT_EQ(LegendLabels(4, 4, AreaRect{0, 0, 10, 100}, 12).size(), 2u);
  // Lower than one line, or no room for an interval: nothing.
  EXPECT_TRUE(LegendLabels(0, 1, AreaRect{0, 0, 10, 11}, 12).empty());
  EXPECT_TRUE(LegendLabels(0, 1, AreaRect{0, 0, 10, 17}, 12).empty());
  EXPECT_EQ(LegendLabels(0, 1, AreaRect{0, 0, 10, 18}, 12).size(), 2u);
}

TEST_F(ImageViewTest, FlipMirrorAndNormalLogTheirLines) {
  ImageView view(MakeDocument(1));
  EXPECT_FALSE(view.SetNormalView(reporter));  // already normal: nothing logged
  view.ToggleFlip(reporter);
  view.ToggleMirror(reporter);
  EXPECT_EQ(view.ViewFlags(), VIEW_FLIP | VIEW_MIRROR);
  EXPECT_TRUE(view.SetNormalView(reporter));
  EXPECT_EQ(view.ViewFlags(), 0);
  EXPECT_FALSE(view.SetNormalView(reporter));
  view.ToggleFlip(reporter);
  view.ToggleFlip(reporter);  // flips back
  EXPECT_EQ(view.ViewFlags(), 0);
  const std::vector<std::string> expected = {"Set Flip image view", "Set Mirror image view", "Set Normal image view",
                                             "Set Flip image view", "Set Flip image view"};
  EXPECT_EQ(LogLines(), expected);
}

TEST_F(ImageViewTest, SelectionFollowsTheMouseWithinTheClientArea) {
  ImageView view(MakeDocument(1));
  view.StartSelection({50, 40}, {10, 0});
  EXPECT_TRUE(view.Selection().IsEmpty());
  view.TrackSelection({20, 300}, {10, 0}, {200, 250});
  EXPECT_EQ(view.Selection(), (AreaRect{30, 40, 60, 250}));
  EXPECT_EQ(view.SelectionLabel(), "30x210");
  view.TrackSelection({-30, -5}, {10, 0}, {200, 250});
  EXPECT_EQ(view.Selection(), (AreaRect{10, 0, 60, 40}));

  // Copy takes the selection, or the whole client area for a 0 x 0 one.
  EXPECT_EQ(view.CopyArea({10, 0}, {200, 250}), (AreaRect{10, 0, 60, 40}));
  view.StartSelection({5, 5}, {3, 4});
  EXPECT_EQ(view.CopyArea({3, 4}, {200, 250}), (AreaRect{3, 4, 203, 254}));
  ImageView::ReportCopy(reporter, true, AreaRect{3, 4, 203, 254});
  ImageView::ReportCopy(reporter, false, AreaRect{});
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].text, "Unable to copy image to clipboard");
  EXPECT_EQ(prompt.Messages()[0].caption, "ZEPH Error");
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"Copied 200x250 bitmap to clipboard", "Unable to copy image to clipboard"}));
}

TEST_F(ImageViewTest, CropInTheLegendIsRefusedWithText8) {
  ImageView view(MakeDocument(2));
  LayOut(view);
  view.SetSelection({10, 70, 60, 120});  // on the legend bar, left of the image
  EXPECT_EQ(view.Crop(reporter), CropOutcome::Refused);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].text, LoadText(TEXT_CROP_OUTSIDE_IMAGE));
  EXPECT_EQ(prompt.Messages()[0].caption, "ZEPH Error");
  EXPECT_EQ(prompt.Messages()[0].icon, PromptIcon::Stop);
  EXPECT_EQ(view.Document().bitmap.Width(), 100);

  // A selection beyond the whole image changes nothing and says nothing.
  view.SetSelection({100, 50, 400, 190});
  EXPECT_EQ(view.Crop(reporter), CropOutcome::Unchanged);
  EXPECT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(LogLines().size(), 1u);  // only the refusal
}

TEST_F(ImageViewTest, CropTakesTheImageAsShown) {
  ImageView view(MakeDocument(2));
  LayOut(view);  // image at (126, 64), shown twice as large
  view.ToggleMirror(reporter);
  const Raster8 before = view.Document().bitmap;
  // 40 x 20 window pixels from (10, 10) of the image, mirrored: bitmap columns 94 ... 75.
  view.SetSelection({136, 74, 176, 94});
  EXPECT_EQ(view.Crop(reporter), CropOutcome::Cropped);
  const ImageDocument& d = view.Document();
  ASSERT_EQ(d.bitmap.Width(), 40);
  ASSERT_EQ(d.bitmap.Height(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(d.bitmap.At(x, y), before.At(99 - (10 + x) / 2, (10 + y) / 2)) << x << "," << y;
  EXPECT_EQ(d.magnification, 1);
  EXPECT_EQ(view.ViewFlags(), 0);
  EXPECT_TRUE(view.Selection().IsEmpty());
  EXPECT_FALSE(d.overlaysAllowed);
  EXPECT_TRUE(view.Cropped());
  EXPECT_EQ(LogLines().back(), "Crop 50x100 image bitmap to 40x20");
}

// "%-30s\t" with the name.
std::string Label(const std::string& name) { return name + std::string(30 - name.size(), ' ') + "\t"; }

TEST_F(ImageViewTest, InformationOfACroppedImage) {
  ImageView view(MakeDocument(2));
  LayOut(view);
  EXPECT_EQ(view.ViewRect(), (AreaRect{0, 0, 100, 50}));  // before the first paint
  view.Painted();
  view.SetSelection({136, 74, 176, 94});
  ASSERT_EQ(view.Crop(reporter), CropOutcome::Cropped);
  LayOut(view);
  view.Painted();
  // The crop holds bitmap columns 5 ... 24 and rows 5 ... 14: values 15 ... 52 + 10.
  view.CountPixelValues(options);
  const std::string expected =
      Label("HVX dataset:") + "/data/coads\n" + Label("Window dimensions:") + "161 180\n" + Label("Image dimensions:") +
      "40 20\n" + Label("Magnification:") + "1\n" + Label("View rectangle:") + "(126,64)-(166,84)\n" +
      Label("Image rectangle:") + "(126 64)-(166 84)\n" + Label("Clip rectangle:") + "(0,0)-(0,0)\n" +
      "latitude/longitude:    \t38 -78\n"
      "projected scale:       \t1\n" +
      Label("coast lines:") + "NO\n" + Label("fiducial lines:") + "NO\n" + "legend: 64  min: 0  max: 30\n" +
      Label("palette size:") + "236\n" + Label("colors used:") + "38\n" + Label("Rotation:") + "none";
  EXPECT_EQ(view.InformationText(236), expected);

  view.ToggleFlip(reporter);
  view.ToggleMirror(reporter);
  view.ShowInformation(prompt, 236);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].caption, "Image Infomation");
  const std::string& shown = prompt.Messages()[0].text;
  EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), Label("Rotation:") + "FLIP MIRROR");
  EXPECT_NE(shown.find(Label("colors used:") + "38\n"), std::string::npos);
}

TEST_F(ImageViewTest, InformationPiecesAreCutAt80Characters) {
  auto d = MakeDocument(1);
  d->datasetName = std::string(100, 'n');
  d->overlayFlags = OVERLAY_FIDUCIAL_LINES;
  ImageView view(d);
  const std::string text = view.InformationText(16);
  EXPECT_EQ(text.substr(0, text.find('\n')), Label("HVX dataset:") + std::string(80, 'n'));
  EXPECT_NE(text.find(Label("coast lines:") + "NO\n" + Label("fiducial lines:") + "YES\n"), std::string::npos);
  EXPECT_NE(text.find(Label("colors used:") + "not computed\n"), std::string::npos);
}

TEST_F(ImageViewTest, OverlaySwitchesWorkOnlyWhileAllowed) {
  auto d = std::make_shared<ImageDocument>(120, 120, std::int16_t{1});
  d->projection = MapProjection(0.0, 0.0, 1.0, PROJECTION_ORTHOGRAPHIC);
  ImageView view(d);
  const OverlayServices services;  // fiducial lines need no coastline file
  EXPECT_TRUE(view.ToggleOverlay(OVERLAY_FIDUCIAL_LINES, services));
  EXPECT_EQ(d->overlayFlags, OVERLAY_FIDUCIAL_LINES);
  ASSERT_EQ(d->overlay.Width(), 120);
  int lit = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) lit += d->overlay.At(x, y);
  EXPECT_GT(lit, 100);
  EXPECT_TRUE(view.ToggleOverlay(OVERLAY_FIDUCIAL_LINES, services));
  EXPECT_EQ(d->overlayFlags, 0);

  // An as-is image, and any image after a crop, has no overlays.
  ImageView asIs(MakeDocument(1));
  EXPECT_FALSE(asIs.ToggleOverlay(OVERLAY_COASTLINES, services));
  EXPECT_EQ(asIs.Document().overlayFlags, 0);
}

TEST_F(ImageViewTest, ContrastWorksOnTheSelectedBitmapPixels) {
  ImageView view(MakeDocument(2));
  LayOut(view);
  // 100 x 50 window pixels at magnification 2: bitmap columns 5 ... 54, rows 5 ... 29.
  view.SetSelection({136, 74, 236, 124});
  HistogramParams params = view.CountPixelValues(options);
  std::int64_t counted = 0;
  for (std::int32_t c : params.counts) counted += c;
  EXPECT_EQ(counted, 50 * 25);

  const Raster8 before = view.Document().bitmap;
  params.function = CONTRAST_UNIFORM_EQUALIZE;
  EXPECT_EQ(view.ApplyContrast(options, params, reporter), ContrastOutcome::Applied);
  const Raster8& after = view.Document().bitmap;
  EXPECT_EQ(after.At(4, 5), before.At(4, 5));      // left of the area
  EXPECT_EQ(after.At(55, 20), before.At(55, 20));  // right of it
  EXPECT_NE(after.At(5, 5), before.At(5, 5));
  // The largest value of the area takes the last data colour of the image's 236.
  EXPECT_EQ(after.At(54, 29), DATA_PIXEL_OFFSET + 235);

  // Under a flipped view the selection is refused with TEXT_EQUALIZE_FLIP_MIRROR, the bitmap left alone.
  view.ToggleFlip(reporter);
  const Raster8 kept = view.Document().bitmap;
  EXPECT_EQ(view.ApplyContrast(options, params, reporter), ContrastOutcome::Refused);
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].text, LoadText(TEXT_EQUALIZE_FLIP_MIRROR));
  EXPECT_EQ(view.Document().bitmap.Bytes(), kept.Bytes());
  // ... while the histogram then counts the whole image.
  params = view.CountPixelValues(options);
  counted = 0;
  for (std::int32_t c : params.counts) counted += c;
  EXPECT_EQ(counted, 100 * 50);
}

TEST_F(ImageViewTest, WindowPixelsOfAnArea) {
  ImageView view(MakeDocument(1));
  ImagePalette palette;
  FixedFont inked(16, 7, true);
  view.Layout(inked, legendFont, options, client, FRAME_HEIGHT_BEFORE_PAINT);
  const ImageLayout& l = view.CurrentLayout();  // image at (126, 64), 100 x 50
  view.ToggleFlip(reporter);
  view.SetSelection({130, 70, 140, 80});
  WindowPaint paint{&inked, &legendFont, &palette.Strip(), palette.ColorCount(), false, true};
  const Raster8 shown = ComposeWindowArea(view, {0, 0, 340, 200}, paint);
  ASSERT_EQ(shown.Width(), 340);
  EXPECT_EQ(shown.At(300, 20), DEVICE_INDEX_WHITE);  // background
  EXPECT_EQ(shown.At(7, 0), DEVICE_INDEX_BLACK);     // the annotation's first character
  EXPECT_EQ(shown.At(7, 16), DEVICE_INDEX_BLACK);    // its second line
  EXPECT_EQ(shown.At(200, l.separatorY), DEVICE_INDEX_BLACK);
  EXPECT_EQ(shown.At(10, 64), 10);                       // palette index 0 at the top of the bar
  EXPECT_EQ(shown.At(10, 64 + 63), 10 + 63 * 236 / 64);  // 236 entries over 64 rows
  const Raster8& bitmap = view.Document().bitmap;
  EXPECT_EQ(shown.At(126 + 20, 64 + 40), bitmap.At(20, 9));  // flipped
  // The selection's edge is inverted, its inside is not.
  EXPECT_EQ(shown.At(130, 75), 255 - bitmap.At(4, 50 - 1 - 11));
  EXPECT_EQ(shown.At(135, 75), bitmap.At(9, 50 - 1 - 11));
  // Without the frame, as copied: the plain image.
  paint.selectionFrame = false;
  EXPECT_EQ(ComposeWindowArea(view, {130, 75, 131, 76}, paint).At(0, 0), bitmap.At(4, 38));
}

// On a screen of several device pixels to a window pixel the window is composed that many
// times larger: with a font whose larger text is its text enlarged, exactly the window pixels
// each enlarged, wherever the area lies.
TEST_F(ImageViewTest, WindowPixelsAtADeviceScale) {
  ImageView view(MakeDocument(1));
  view.Document().missingMasked = true;  // the swatch and its label too
  ImagePalette palette;
  FixedFont inked(16, 7, true), inkedLegend(12, 6, true);
  view.Layout(inked, inkedLegend, options, client, FRAME_HEIGHT_BEFORE_PAINT);
  view.SetSelection({130, 70, 150, 100});
  WindowPaint paint{&inked, &inkedLegend, &palette.Strip(), palette.ColorCount(), true, true};
  for (const AreaRect area : {AreaRect{0, 0, 340, 200}, AreaRect{5, 3, 300, 190}}) {
    const Raster8 one = ComposeWindowArea(view, area, paint);
    for (int scale : {2, 3}) {
      WindowPaint scaled = paint;
      scaled.deviceScale = scale;
      EXPECT_EQ(ComposeWindowArea(view, area, scaled).Bytes(), Enlarge(one, scale).Bytes())
          << "scale " << scale << ", area from " << area.left << "," << area.top;
    }
  }
}

// Overlays drawn finer than the bitmap show at the device's size: over the enlarged image, a
// device pixel of a line is inverted where the fine mask has it, flipped and mirrored as the
// image is; at another device scale, and at scale 1, the bitmap-sized overlay shows enlarged.
TEST_F(ImageViewTest, FineOverlaysShowAtTheDeviceScale) {
  ImageView view(MakeDocument(1));
  ImageDocument& d = view.Document();
  d.overlayFlags = OVERLAY_FIDUCIAL_LINES;
  d.overlay = OverlayMask(100, 50);
  d.fineOverlay = OverlayMask(200, 100);
  for (int y = 0; y < 50; ++y) d.overlay.Row(y)[20] = OverlayMask::WHITE;
  for (int y = 0; y < 100; ++y) d.fineOverlay.Row(y)[41] = OverlayMask::WHITE;  // one device pixel wide
  d.fineOverlay.Row(7)[3] = OverlayMask::WHITE;
  LayOut(view);
  WindowPaint paint{&font, &legendFont, nullptr, 0, true, true};
  const AreaRect area{0, 0, 340, 197};
  const AreaRect image = view.CurrentLayout().imageRect;
  for (int flags : {0, VIEW_FLIP | VIEW_MIRROR}) {
    if (flags) {
      view.ToggleFlip(prompt);
      view.ToggleMirror(prompt);
    }
    const Raster8 withOverlay = ComposeWindowArea(view, area, paint);
    d.overlayFlags = 0;
    const Raster8 plain = ComposeWindowArea(view, area, paint);
    d.overlayFlags = OVERLAY_FIDUCIAL_LINES;
    WindowPaint two = paint;
    two.deviceScale = 2;
    Raster8 expected = Enlarge(plain, 2);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (!d.fineOverlay.At(x, y)) continue;
        const int shownX = flags ? 199 - x : x, shownY = flags ? 99 - y : y;
        std::uint8_t& pixel = expected.Row(image.top * 2 + shownY)[image.left * 2 + shownX];
        pixel = static_cast<std::uint8_t>(255 - pixel);
      }
    }
    EXPECT_EQ(ComposeWindowArea(view, area, two).Bytes(), expected.Bytes()) << flags;
    WindowPaint three = paint;
    three.deviceScale = 3;
    EXPECT_EQ(ComposeWindowArea(view, area, three).Bytes(), Enlarge(withOverlay, 3).Bytes()) << flags;
  }
}

// The window shows all it draws: its borders count in the content width, the bar's last
// label (half a legend line below the bar) in its height, and an image with masked missing
// values explains their colour with a framed swatch and "missing" below the bar.
TEST_F(ImageViewTest, ContentHoldsTheLabelsAndTheMissingSwatch) {
  ImageView view(MakeDocument(2));
  view.Layout(font, legendFont, options, client, FRAME_HEIGHT_BEFORE_PAINT, 10);
  EXPECT_EQ(view.CurrentLayout().content, (WindowSize{350, 197}));
  EXPECT_TRUE(view.CurrentLayout().missingSwatch.IsEmpty());
  FixedFont tallLegend(20, 6);  // half a line (10) reaches further than c (7)
  view.Layout(font, tallLegend, options, client, FRAME_HEIGHT_BEFORE_PAINT);
  EXPECT_EQ(view.CurrentLayout().content.height, 64 + 100 + 10 + 26);

  view.Document().missingMasked = true;
  FixedFont inked(16, 7, true);
  view.Layout(inked, legendFont, options, client, FRAME_HEIGHT_BEFORE_PAINT);
  const ImageLayout& l = view.CurrentLayout();
  // h below the bar, as wide as it, h high; the content reaches c below it.
  EXPECT_EQ(l.missingSwatch, (AreaRect{7, 64 + 100 + 16, 71, 64 + 100 + 32}));
  EXPECT_EQ(l.content.height, 64 + 100 + 32 + 7 + 26);
  ImagePalette palette;
  WindowPaint paint{&inked, &inked, &palette.Strip(), palette.ColorCount(), false, true};
  const Raster8 shown = ComposeWindowArea(view, {0, 0, l.content.width, l.content.height}, paint);
  EXPECT_EQ(shown.At(7, l.missingSwatch.top), DEVICE_INDEX_BLACK);  // framed
  EXPECT_EQ(shown.At(30, l.missingSwatch.top + 8), DEVICE_INDEX_MISSING);
  // Its label, set off by the width of a tick ("- ").
  EXPECT_EQ(shown.At(l.labelArea.left + 2 * 7 - 1, l.missingSwatch.top), DEVICE_INDEX_WHITE);
  EXPECT_EQ(shown.At(l.labelArea.left + 2 * 7, l.missingSwatch.top), DEVICE_INDEX_BLACK);
}

}  // namespace
