// Palette files: loading with the merge of surplus colours, saving, and their reports.
#include "palette/palette_file.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "palette/image_palette.h"

namespace {

class PaletteFiles : public ReportingTest {
 protected:
  // A file of n colours, colour k = (k, 255 - k, k / 2).
  std::string MakeFile(const std::string& name, int n) {
    // Writes three bytes per colour in red, green, blue order, the same values Colour(k) builds,
    // so loaded entries can be compared one by one.
    std::vector<unsigned char> bytes;
    for (int k = 0; k < n; ++k) {
      bytes.push_back(static_cast<unsigned char>(k));
      bytes.push_back(static_cast<unsigned char>(255 - k));
      bytes.push_back(static_cast<unsigned char>(k / 2));
    }
    WriteBytes(folder.File(name), bytes);
    return folder.File(name);
  }
  static PaletteEntry Colour(int k) {
    return {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k), static_cast<std::uint8_t>(k / 2),
            PALETTE_NO_COLLAPSE};
  }

  TempFolder folder;
};

TEST_F(PaletteFiles, LoadTakesTheFilesCountUpToTheAvailableEntries) {
  struct Case {
    int bytes;  // file size; colours are taken 3 bytes at a time
    int count;  // N afterwards
  };
  // Only whole three-byte colours count, so 7 bytes give 2 colours and the last byte is ignored.
  // 708 bytes are exactly 236 colours; 710 and 800 bytes (266 colours) still give 236, with the
  // surplus merged.
  const Case cases[] = {{3, 1}, {9, 3}, {7, 2}, {48, 16}, {708, 236}, {710, 236}, {800, 236}};
  for (const Case& c : cases) {
    ImagePalette p;
    std::vector<unsigned char> bytes(c.bytes);
    for (int b = 0; b < c.bytes; ++b) bytes[b] = static_cast<unsigned char>(b / 3);
    WriteBytes(folder.File("f.pal"), bytes);
    // Cleared on each pass so the log holds only this load's success line.
    log.Clear();
    ASSERT_TRUE(p.LoadPaletteFile(&reporter, folder.File("f.pal"))) << c.bytes;
    EXPECT_EQ(p.ColorCount(), c.count) << c.bytes;
    EXPECT_EQ(log.Text(), "Load palette: " + folder.File("f.pal") + " - successful\r\n");
    EXPECT_FALSE(p.GreyScaleCurrent());
  }
  // No successful load shows a prompt.
  EXPECT_TRUE(prompt.Records().empty());
}

TEST_F(PaletteFiles, FewColoursLoadUnchanged) {
  for (int n : {1, 2, 3, 16, 236}) {
    ImagePalette p;
    ASSERT_TRUE(p.LoadPaletteFile(nullptr, MakeFile("n.pal", n)));
    ASSERT_EQ(p.ColorCount(), n);
    for (int k = 0; k < n; ++k) EXPECT_EQ(p.Entries()[k], Colour(k)) << n << " " << k;
    // The loaded colours also reach the platform palette.
    EXPECT_EQ(p.Platform().Data()[n - 1], Colour(n - 1));
  }
  EXPECT_TRUE(log.Empty());  // silent loads
}

TEST_F(PaletteFiles, TwoHundredFiftySixColoursMergePairwiseEveryTwelfth) {
  ImagePalette p;
  // Fitting 256 colours into 236 entries takes 20 merges. Colour 1 + 12t is averaged with the
  // colour after it for t = 0..19, so after t merges colour c sits at entry c - t: colours 13 and
  // 14 share entry 12, colour 231 is at entry 211 and colour 255 at entry 235.
  ASSERT_TRUE(p.LoadPaletteFile(nullptr, MakeFile("256.pal", 256)));
  ASSERT_EQ(p.ColorCount(), 236);
  // The channel-wise integer mean of colours a and b, as the merge writes it.
  auto average = [](int a, int b) {
    return PaletteEntry{static_cast<std::uint8_t>((a + b) / 2), static_cast<std::uint8_t>((255 - a + 255 - b) / 2),
                        static_cast<std::uint8_t>((a / 2 + b / 2) / 2), PALETTE_NO_COLLAPSE};
  };
  EXPECT_EQ(p.Entries()[0], Colour(0));
  EXPECT_EQ(p.Entries()[1], average(1, 2));  // colour 1 merged into 2
  EXPECT_EQ(p.Entries()[2], Colour(3));
  EXPECT_EQ(p.Entries()[11], Colour(12));
  EXPECT_EQ(p.Entries()[12], average(13, 14));  // colour 13 merged into 14
  EXPECT_EQ(p.Entries()[209], Colour(228));
  EXPECT_EQ(p.Entries()[210], average(229, 230));  // the twentieth and last merge
  EXPECT_EQ(p.Entries()[211], Colour(231));
  EXPECT_EQ(p.Entries()[234], Colour(255 - 1));
  EXPECT_EQ(p.Entries()[235], Colour(255));
}

TEST(PaletteMerge, TheEndsSurviveAndTheOrderIsKept) {
  for (int colours : {3, 10, 100, 237, 256}) {
    for (int n : {2, colours / 2 + 1, colours - 1}) {
      // n must be at least 2 and below the colour count so that a merge happens; for 3 colours,
      // all three candidates are 2.
      if (n < 2 || n >= colours) continue;
      std::vector<RgbColor> c(colours);
      for (int k = 0; k < colours; ++k) c[k] = {static_cast<std::uint8_t>(k), 0, 0};
      std::vector<PaletteEntry> e(n);
      MergePaletteColors(c, n, e.data());
      EXPECT_EQ(e[0].red, 0) << colours << " into " << n;
      EXPECT_EQ(e[n - 1].red, colours - 1) << colours << " into " << n;
      // Merged neighbours and copies both keep the order of the file.
      for (int t = 1; t < n; ++t) EXPECT_LE(e[t - 1].red, e[t].red) << colours << " into " << n;
    }
  }
  // One colour into one entry; nothing to do for no colours.
  std::vector<PaletteEntry> e(1);
  // One colour into one entry is copied with the no-collapse flag. An empty list leaves the entry
  // as it was.
  MergePaletteColors({{7, 8, 9}}, 1, e.data());
  EXPECT_EQ(e[0], (PaletteEntry{7, 8, 9, PALETTE_NO_COLLAPSE}));
  MergePaletteColors({}, 1, e.data());
  EXPECT_EQ(e[0], (PaletteEntry{7, 8, 9, PALETTE_NO_COLLAPSE}));
}

TEST_F(PaletteFiles, LoadFailuresLeaveThePaletteAndReportWhenAsked) {
  WriteBytes(folder.File("empty.pal"), {});
  WriteBytes(folder.File("short.pal"), {1, 2});
  struct Case {
    std::string name;
    const char* text;
  };
  // A missing file fails to open. An empty file, a file shorter than one colour and a folder all
  // open but yield no colour, which gives the read error.
  const Case cases[] = {
      {folder.File("missing.pal"), "Cannot open palette file "},
      {folder.File("empty.pal"), "Unable to read palette "},
      {folder.File("short.pal"), "Unable to read palette "},
      {folder.Path(), "Unable to read palette "},  // a folder opens but reads nothing
  };
  for (const Case& c : cases) {
    ImagePalette p;
    // Grey scale is made current first, so the test shows that a failed load keeps the flag as
    // well as the 236 colours.
    p.SetGreyScale(reporter);
    prompt.Clear();
    log.Clear();
    // Without a reporter a failure is silent: no prompt and no log line.
    EXPECT_FALSE(p.LoadPaletteFile(nullptr, c.name));
    EXPECT_TRUE(prompt.Records().empty());
    EXPECT_TRUE(log.Empty());
    EXPECT_FALSE(p.LoadPaletteFile(&reporter, c.name));
    ASSERT_EQ(prompt.Messages().size(), 1u) << c.name;
    // With a reporter, the failure shows one error prompt, and the same text goes to the log as
    // one line.
    EXPECT_EQ(prompt.Messages()[0].caption, "ZEPH Error");
    EXPECT_EQ(prompt.Messages()[0].text, c.text + c.name);
    EXPECT_EQ(LogLines(), std::vector<std::string>{c.text + c.name});
    EXPECT_EQ(p.ColorCount(), 236);
    EXPECT_TRUE(p.GreyScaleCurrent());
  }
}

TEST_F(PaletteFiles, SaveAfterLoadWritesTheColoursInUse) {
  ImagePalette p;
  const std::string source = MakeFile("16.pal", 16);
  ASSERT_TRUE(p.LoadPaletteFile(nullptr, source));
  const std::string target = folder.File("out.pal");
  ASSERT_TRUE(p.SavePaletteFile(reporter, target));
  // Only the colours in use are saved, three bytes each, so 16 colours give 48 bytes identical to
  // the file they came from.
  EXPECT_EQ(ReadBytes(target).size(), 48u);
  EXPECT_EQ(ReadBytes(target), ReadBytes(source));
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Save palette: " + target + " - successful"});
  EXPECT_TRUE(prompt.Records().empty());

  // The default ramp saves 236 colours.
  ImagePalette grey;
  ASSERT_TRUE(grey.SavePaletteFile(reporter, folder.File("grey.pal")));
  const std::vector<unsigned char> bytes = ReadBytes(folder.File("grey.pal"));
  ASSERT_EQ(bytes.size(), 708u);
  // 236 entries make 708 bytes. Byte 705 is the red of entry 235, which the ramp sets to 254.
  EXPECT_EQ(bytes[705], 254);
}

TEST_F(PaletteFiles, SaveOverAnExistingFileAsksFirst) {
  ImagePalette p;
  const std::string target = folder.File("old.pal");
  WriteBytes(target, {1, 2, 3});
  // Answering no to the overwrite prompt leaves the old bytes, returns false and logs a cancel
  // line.
  prompt.QueueAnswer(ANSWER_NO);
  EXPECT_FALSE(p.SavePaletteFile(reporter, target));
  EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(LogLines(), std::vector<std::string>{"Save palette: " + target + " - canceled"});
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].caption, "ZEPH Save Palette");

  prompt.QueueAnswer(ANSWER_YES);
  EXPECT_TRUE(p.SavePaletteFile(reporter, target));
  // Answering yes replaces the three old bytes with the full 708-byte ramp.
  EXPECT_EQ(ReadBytes(target).size(), 708u);
}

TEST_F(PaletteFiles, SaveFailuresAreReported) {
  ImagePalette p;
  const std::string noFolder = folder.File("missing/x.pal");
  // A path inside a folder that does not exist cannot be created, so no overwrite question is
  // asked.
  EXPECT_FALSE(p.SavePaletteFile(reporter, noFolder));
  prompt.QueueAnswer(ANSWER_YES);  // /dev/full exists
  // Writes to /dev/full fail with no space left, so the open succeeds and the write error is
  // reported.
  EXPECT_FALSE(p.SavePaletteFile(reporter, "/dev/full"));
  const auto messages = prompt.Messages();
  // Three prompts: the open error, the overwrite question for /dev/full, and the write error. Only
  // the two errors reach the log.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].text, "Cannot open or create palette file " + noFolder);
  EXPECT_EQ(messages[0].caption, "ZEPH Error");
  EXPECT_EQ(messages[2].text, "Unable to write palette /dev/full");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Cannot open or create palette file " + noFolder,
                                                  "Unable to write palette /dev/full"}));
}

}  // namespace
