// The image palette: sizing, the grey ramp, the Colors-menu operations, realisation.
#include "palette/image_palette.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"

namespace {

using ImagePaletteModel = ReportingTest;

// Copies only the first ColorCount entries. Entries() keeps one slot per available entry, so after
// a load of fewer colours its tail still holds earlier values that comparisons must skip.
std::vector<PaletteEntry> InUse(const ImagePalette& p) {
  return {p.Entries().begin(), p.Entries().begin() + p.ColorCount()};
}

// A palette with distinct, non-grey colours in every entry.
void Colorize(ImagePalette& p) {
  std::vector<PaletteEntry> e(p.ColorCount());
  for (int i = 0; i < p.ColorCount(); ++i)
    e[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7),
            PALETTE_NO_COLLAPSE};
  // Entry i is (i, 255 - i, 7i cut to a byte), so entry 3 is (3, 252, 21). The entries are written
  // through the platform palette, so ReadBackPaletteEntries is needed to copy them into Entries().
  p.Platform().SetEntries(0, p.ColorCount(), e.data());
  p.ReadBackPaletteEntries();
}

TEST(ImagePaletteSizing, ByDisplay) {
  struct Case {
    DisplayPaletteInfo display;
    int system, available;
  };
  // Each case pairs display info with the expected system size and available count. ColorCount and
  // the entry block must both equal the available count, so a new palette uses every available
  // entry; in the last case 64 entries leave 48.
  const Case cases[] = {
      {{}, 256, 236},
      {{true, 256, 20}, 256, 236},
      {{true, 0, 0}, 256, 256},  // a display without a palette
      {{true, 16, 20}, 256, 256},
      {{false, 0, 0}, 256, 236},  // no device context
      {{true, 64, 16}, 64, 48},
  };
  for (const Case& c : cases) {
    ImagePalette p(c.display);
    EXPECT_EQ(p.SystemPaletteSize(), c.system);
    EXPECT_EQ(p.AvailableEntries(), c.available);
    EXPECT_EQ(p.ColorCount(), c.available);
    EXPECT_EQ(static_cast<int>(p.Entries().size()), c.available);
  }
  ImagePalette ordinary;
}

TEST(GreyRamp, On236AndOn256Entries) {
  // The expected values skip one grey level after every twelfth entry: 0..11, then 13..24, then 26
  // onward. That brings entry 235 to 254.
  const std::vector<std::uint8_t> r = GreyRampLevels(236, 256, 236);
  ASSERT_EQ(r.size(), 236u);
  for (int j = 0; j < 12; ++j) EXPECT_EQ(r[j], j);
  EXPECT_EQ(r[12], 13);
  EXPECT_EQ(r[23], 24);
  EXPECT_EQ(r[24], 26);
  EXPECT_EQ(r[233], 252);
  EXPECT_EQ(r[234], 253);
  EXPECT_EQ(r[235], 254);

  // With as many entries as levels nothing is skipped, so entry j is j up to 254 and the last
  // entry repeats 254.
  const std::vector<std::uint8_t> full = GreyRampLevels(256, 256, 256);
  ASSERT_EQ(full.size(), 256u);
  for (int j = 0; j < 255; ++j) EXPECT_EQ(full[j], j);
  EXPECT_EQ(full[255], 254);

  // The ramp never reaches 255 and stays at 254 once there.
  const std::vector<std::uint8_t> small = GreyRampLevels(200, 210, 200);  // step 21
  EXPECT_EQ(small.back(), 208);
  const std::vector<std::uint8_t> many = GreyRampLevels(240, 250, 240);  // step 25, 9 jumps
  EXPECT_EQ(many.back(), 248);
}

TEST_F(ImagePaletteModel, ConstructionHoldsTheRampWithNoCollapseFlags) {
  ImagePalette p;
  const std::vector<std::uint8_t> ramp = GreyRampLevels(236, 256, 236);
  for (int j = 0; j < 236; ++j)
    EXPECT_EQ(p.Entries()[j], (PaletteEntry{ramp[j], ramp[j], ramp[j], PALETTE_NO_COLLAPSE}));
  // The platform palette holds it too; nothing was logged before it existed.
  EXPECT_EQ(p.Platform().Data()[235], p.Entries()[235]);
  // Construction reports nothing.
  EXPECT_TRUE(log.Empty());
  // The ramp is loaded, yet GreyScaleCurrent starts false, so the first SetGreyScale still acts
  // and reports.
  EXPECT_FALSE(p.GreyScaleCurrent());
}

TEST_F(ImagePaletteModel, GreyScaleOnlyWhenNotCurrent) {
  ImagePalette p;
  EXPECT_TRUE(p.SetGreyScale(reporter));
  EXPECT_FALSE(p.SetGreyScale(reporter));
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Set default grey-scale palette with 236 colors"});
  p.InvertColors(reporter);
  EXPECT_FALSE(p.GreyScaleCurrent());
  EXPECT_TRUE(p.SetGreyScale(reporter));
  EXPECT_EQ(p.Entries()[0].red, 0);
  // Three lines: the first grey-scale report, the inversion, and the second grey-scale report.
  EXPECT_EQ(LogLines().size(), 3u);

  // After a file loaded 16 colours, the ramp is back to every available entry.
  TempFolder folder;
  // 48 bytes make 16 colours of three bytes each. A null reporter keeps the load silent.
  WriteBytes(folder.File("16.pal"), std::vector<unsigned char>(48, 9));
  ASSERT_TRUE(p.LoadPaletteFile(nullptr, folder.File("16.pal")));
  EXPECT_EQ(p.ColorCount(), 16);
  EXPECT_TRUE(p.SetGreyScale(reporter));
  // SetGreyScale brings ColorCount back to all 236 available entries, not just the 16 loaded.
  EXPECT_EQ(p.ColorCount(), 236);
}

TEST_F(ImagePaletteModel, InvertAndNegativeTwiceRestore) {
  ImagePalette p;
  Colorize(p);
  const std::vector<PaletteEntry> before = InUse(p);

  p.InvertColors(reporter);
  // Inversion reverses the order of the entries in use, and the platform palette gets the same
  // change.
  EXPECT_EQ(p.Entries()[0], before[235]);
  EXPECT_EQ(p.Entries()[235], before[0]);
  EXPECT_EQ(p.Platform().Data()[0], before[235]);
  p.InvertColors(reporter);
  EXPECT_EQ(InUse(p), before);

  p.NegativeColors(reporter);
  // Negative subtracts each channel from 255, so entry 3 goes from (3, 252, 21) to (252, 3, 234);
  // a second negative restores it.
  EXPECT_EQ(p.Entries()[3], (PaletteEntry{252, 3, 255 - 21, PALETTE_NO_COLLAPSE}));
  p.NegativeColors(reporter);
  EXPECT_EQ(InUse(p), before);
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"Invert Palette", "Invert Palette", "Negative Palette", "Negative Palette"}));
}

TEST_F(ImagePaletteModel, InvertWorksOnTheColoursInUseOnly) {
  ImagePalette p;
  TempFolder folder;
  // Three colours with red channels 10, 20 and 30. Entries 3 onward keep the ramp and must not
  // move.
  WriteBytes(folder.File("3.pal"), {10, 0, 0, 20, 0, 0, 30, 0, 0});
  ASSERT_TRUE(p.LoadPaletteFile(nullptr, folder.File("3.pal")));
  const PaletteEntry beyond = p.Entries()[3];
  p.InvertColors(reporter);
  EXPECT_EQ(p.Entries()[0].red, 30);
  EXPECT_EQ(p.Entries()[1].red, 20);
  EXPECT_EQ(p.Entries()[2].red, 10);
  EXPECT_EQ(p.Entries()[3], beyond);
}

TEST_F(ImagePaletteModel, AdjustRgbSteps) {
  struct Case {
    int r, g, b;
    std::uint8_t red0, green0, blue0;  // of the entry (0, 255, 100)
    std::uint8_t red1, green1, blue1;  // of the entry (200, 50, 128)
  };
  // Each percentage becomes a step of percent * 255 / 100, truncated toward zero, added to every
  // channel and clamped to 0..255. So 50 gives 127, -50 gives -127, 1 gives 2 and -1 gives -2. For
  // (200, 50, 128) the red sum 327 clamps to 255 and the green -77 clamps to 0.
  const Case cases[] = {
      {100, 0, 0, 255, 255, 100, 255, 50, 128}, {-100, 0, 0, 0, 255, 100, 0, 50, 128},
      {50, -50, 1, 127, 128, 102, 255, 0, 130},  // steps 127, -127, 2
      {0, 0, -1, 0, 255, 98, 200, 50, 126},      // -1 % is the step -2
      {0, 33, 0, 0, 255, 100, 200, 134, 128},    // 33 * 255 / 100 = 84
  };
  for (const Case& c : cases) {
    ImagePalette p;
    // Only the first two entries are replaced and read back; the rest keep the ramp.
    const PaletteEntry e[2] = {{0, 255, 100, PALETTE_NO_COLLAPSE}, {200, 50, 128, PALETTE_NO_COLLAPSE}};
    p.Platform().SetEntries(0, 2, e);
    p.ReadBackPaletteEntries();
    ASSERT_TRUE(p.AdjustRgbEntries(c.r, c.g, c.b));
    EXPECT_EQ(p.Entries()[0], (PaletteEntry{c.red0, c.green0, c.blue0, PALETTE_NO_COLLAPSE}))
        << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(p.Entries()[1], (PaletteEntry{c.red1, c.green1, c.blue1, PALETTE_NO_COLLAPSE}))
        << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(p.Platform().Data()[1], p.Entries()[1]);
  }
  ImagePalette p;
  const std::vector<PaletteEntry> before = InUse(p);
  // An all-zero adjustment returns false and leaves the entries unchanged.
  EXPECT_FALSE(p.AdjustRgbEntries(0, 0, 0));
  EXPECT_EQ(InUse(p), before);
  EXPECT_EQ(AdjustRgbStep(-33), -84);
  // AdjustRgbEntries writes nothing to the log in any of these calls.
  EXPECT_TRUE(log.Empty());
}

TEST_F(ImagePaletteModel, AdjustRgbSaturatesEveryEntryInUse) {
  ImagePalette p;
  // On the grey ramp, +100% red pushes every red to 255 and -100% green pulls every green to 0
  // across all 236 entries in use.
  ASSERT_TRUE(p.AdjustRgbEntries(100, -100, 0));
  for (int j = 0; j < p.ColorCount(); ++j) {
    EXPECT_EQ(p.Entries()[j].red, 255);
    EXPECT_EQ(p.Entries()[j].green, 0);
  }
  EXPECT_FALSE(p.GreyScaleCurrent());
}

TEST_F(ImagePaletteModel, PaletteColorClampsTheIndex) {
  ImagePalette p;
  Colorize(p);
  // Indices below 0 read entry 0, and indices past the last entry in use read entry 235.
  EXPECT_EQ(p.PaletteColor(-5), p.Entries()[0].Color());
  EXPECT_EQ(p.PaletteColor(17), p.Entries()[17].Color());
  EXPECT_EQ(p.PaletteColor(235), p.Entries()[235].Color());
  EXPECT_EQ(p.PaletteColor(1000), p.Entries()[235].Color());
}

TEST_F(ImagePaletteModel, ReadBackTakesTheEditorsChangesAndClearsTheGreyFlag) {
  ImagePalette p;
  p.SetGreyScale(reporter);
  ASSERT_TRUE(p.GreyScaleCurrent());
  const PaletteEntry red{255, 0, 0, PALETTE_NO_COLLAPSE};
  p.Platform().SetEntries(5, 1, &red);
  // SetEntries changes only the platform palette; Entries() stays as it was until
  // ReadBackPaletteEntries copies it.
  EXPECT_NE(p.Entries()[5], red);  // the block is untouched until read back
  p.ReadBackPaletteEntries();
  EXPECT_EQ(p.Entries()[5], red);
  // Reading back clears the grey flag, so SetGreyScale acts again.
  EXPECT_FALSE(p.GreyScaleCurrent());
  EXPECT_TRUE(p.SetGreyScale(reporter));
}

TEST_F(ImagePaletteModel, DevicePaletteRealisesEntryIAtIPlusTen) {
  ImagePalette p;
  Colorize(p);
  DevicePalette d = p.Device();
  // Device indices 0..9 and 246..255 hold fixed colours that Colorize does not touch; the entries
  // in use start at index 10.
  EXPECT_EQ(d[0], (RgbColor{0, 0, 0}));
  EXPECT_EQ(d[7], (RgbColor{192, 192, 192}));
  EXPECT_EQ(d[8], (RgbColor{192, 220, 192}));
  EXPECT_EQ(d[9], (RgbColor{166, 202, 240}));
  EXPECT_EQ(d[246], (RgbColor{255, 251, 240}));
  EXPECT_EQ(d[247], (RgbColor{160, 160, 164}));
  EXPECT_EQ(d[255], (RgbColor{255, 255, 255}));
  for (int i = 0; i < 236; ++i) EXPECT_EQ(d[i + DATA_PIXEL_OFFSET], p.Entries()[i].Color());

  // With 16 colours in use, indices 26..245 show black.
  TempFolder folder;
  WriteBytes(folder.File("16.pal"), std::vector<unsigned char>(48, 200));
  ASSERT_TRUE(p.LoadPaletteFile(nullptr, folder.File("16.pal")));
  d = p.Device();
  // Entry 15 lands at index 25. The unused device slots up to 245 are black, while the fixed top
  // colours stay.
  EXPECT_EQ(d[25], (RgbColor{200, 200, 200}));
  for (int i = 26; i < 246; ++i) EXPECT_EQ(d[i], (RgbColor{0, 0, 0})) << i;
  EXPECT_EQ(d[250], (RgbColor{0, 255, 0}));

  // The palette editor's direct writes show at the next paint, before any read-back.
  const PaletteEntry blue{0, 0, 255, PALETTE_NO_COLLAPSE};
  p.Platform().SetEntries(0, 1, &blue);
  // Device() reads the platform palette, so entry 0 written there shows at index 10 without any
  // read-back.
  EXPECT_EQ(p.Device()[10], (RgbColor{0, 0, 255}));
}

TEST(PaletteStrip, OneRowPerAvailableEntryHoldingItsDeviceIndex) {
  ImagePalette p;
  const PaletteStrip& s = p.Strip();
  // One pixel wide, with a row per available entry; row j holds device index j + 10, so 0 gives 10
  // and 235 gives 245.
  EXPECT_EQ(s.width, 1);
  EXPECT_EQ(s.height, 236);
  ASSERT_EQ(s.pixels.size(), 236u);
  EXPECT_EQ(s.pixels[0], 10);
  EXPECT_EQ(s.pixels[235], 245);
}

TEST_F(ImagePaletteModel, RealisationOwnAndForeignChanges) {
  ImagePalette p;
  // The first system change after the palette's own realisation is taken as its own: it clears
  // OwnChange without asking for a realise. A change flagged as the frame's own asks for none
  // either. A later foreign change sets MustRealise, and RealiseOnActivation returns true once and
  // clears it. NegativeColors then counts as an own change again.
  EXPECT_TRUE(p.OwnChange());  // realised at construction
  p.SystemPaletteChanged(false);
  EXPECT_FALSE(p.OwnChange());
  EXPECT_FALSE(p.MustRealise());
  p.SystemPaletteChanged(true);  // caused by the main frame itself
  EXPECT_FALSE(p.MustRealise());
  p.SystemPaletteChanged(false);  // another program
  EXPECT_TRUE(p.MustRealise());
  EXPECT_TRUE(p.RealiseOnActivation());
  EXPECT_FALSE(p.MustRealise());
  EXPECT_FALSE(p.RealiseOnActivation());
  p.NegativeColors(reporter);
  EXPECT_TRUE(p.OwnChange());
  p.SystemPaletteChanged(false);
  EXPECT_FALSE(p.MustRealise());
}

}  // namespace
