// Runs the built mkcmap and lscmap programs in a temporary folder and checks their output,
// exit status and the files they write.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The paths of the built programs, fixed at build time.
const std::string MKCMAP_PROGRAM = MKCMAP_PATH;
const std::string LSCMAP_PROGRAM = LSCMAP_PATH;

// The usage texts must match exactly, including the version line and the tab in lscmap's option
// line.
const std::string MKCMAP_USAGE = "MKCMAP V1.0\nusage: mkcmap filename...\n";
const std::string LSCMAP_USAGE =
    "LSCMAP V1.0\nusage: lscmap [-i] filename...\n\t-i = prefix RGB value with color index\n";

// Wraps text in single quotes for the shell. Each embedded quote closes the quoting, adds an
// escaped quote and reopens it, so "it's" becomes 'it'\''s'. An empty argument becomes '' and
// still reaches the program.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct RunResult {
  std::string output;
  int status = -1;
};

// Each test gets a new folder from mkdtemp, and TearDown removes it.
class ConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a writable std::string.
    std::string pattern = (fs::temp_directory_path() / "zeph-converters-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    // The error_code form keeps a failed removal from throwing out of TearDown.
    fs::remove_all(dir_, error);
  }

  // Runs a program with the temporary folder as its current folder.
  RunResult Run(const std::string& program, const std::vector<std::string>& args) {
    // The cd makes relative output names land in dir_. The 2>&1 merges stderr into the captured
    // output, so the expected texts include messages from either stream.
    std::string command = "cd " + Quote(dir_.string()) + " && " + Quote(program);
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " 2>&1";
    RunResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, the result keeps its empty output and status -1.
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    // A program killed by a signal has no exit status and gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  void Write(const std::string& name, const std::string& bytes) {
    // Creates parent folders so inputs like sub/dir/star.txt can be written. A name containing
    // backslashes is a single file here.
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
  }

  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool Exists(const std::string& name) { return fs::exists(dir_ / name); }

  fs::path dir_;
};

TEST_F(ConverterTest, UsageTextsAndExitStatus) {
  struct Case {
    const std::string* program;
    std::vector<std::string> args;
    std::string output;
    int status;
  };
  // Missing arguments print the usage and exit 1. A file that cannot be opened is reported, but
  // the exit status stays 0.
  const Case cases[] = {
      {&MKCMAP_PROGRAM, {}, MKCMAP_USAGE, 1},
      {&LSCMAP_PROGRAM, {}, LSCMAP_USAGE, 1},
      {&LSCMAP_PROGRAM, {"-i"}, LSCMAP_USAGE, 1},
      {&LSCMAP_PROGRAM, {"-x"}, LSCMAP_USAGE, 1},  // an unknown option is not a file name
      {&LSCMAP_PROGRAM, {"", "-i"}, LSCMAP_USAGE, 1},
      // Exit status 0 whatever happens to each file.
      {&MKCMAP_PROGRAM, {"missing.txt"}, "file: missing.txt: cannot open\n", 0},
      {&LSCMAP_PROGRAM, {"missing.pal"}, "No matching file: missing.pal\n", 0},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(*c.program, c.args);
    EXPECT_EQ(result.output, c.output) << *c.program << " with " << c.args.size() << " args";
    EXPECT_EQ(result.status, c.status) << *c.program;
  }
}

TEST_F(ConverterTest, MkcmapNamesTheOutputInTheCurrentFolder) {
  struct Case {
    std::string input;   // as given on the command line (created relative to the folder)
    std::string output;  // expected in the folder
  };
  // The output name is the part after the last '\', '/' or ':', with everything from its first dot
  // replaced by .pal. An input already ending in .pal, in any case, gets .map instead. For
  // example, a.b.txt gives a.pal and dot. gives dot.pal.
  const Case cases[] = {
      {"c:\\work\\sun.txt", "sun.pal"},  // a file literally named so: the last backslash counts
      {"c:moon.txt", "moon.pal"},        // drive without a backslash
      {"sub/dir/star.txt", "star.pal"},  // '/' separates folders here too
      {"sub\\comet.dat", "comet.pal"},  {"orbit.pal", "orbit.map"}, {"SUN.PAL", "SUN.map"},
      {"Sky.Pal", "Sky.map"},           {"nova", "nova.pal"},       {"a.b.txt", "a.pal"},
      {"c.pal.txt", "c.pal"},           {"x:y.txt", "y.pal"},       {"dot.", "dot.pal"},
  };
  for (const Case& c : cases) {
    Write(c.input, "1 2 3\n");
    const RunResult result = Run(MKCMAP_PROGRAM, {c.input});
    EXPECT_EQ(result.output, "file: " + c.input + ": -> " + c.output + ": 1 colors\n");
    EXPECT_EQ(result.status, 0);
    // The line "1 2 3" is stored as three raw bytes, one per component.
    EXPECT_EQ(Read(c.output), std::string("\x01\x02\x03", 3)) << c.input;
  }
  // orbit.pal is left unchanged because its output went to orbit.map.
  EXPECT_EQ(Read("orbit.pal"), "1 2 3\n");  // the input is never overwritten
}

TEST_F(ConverterTest, MkcmapScanRules) {
  struct Case {
    std::string line;
    std::string bytes;  // empty: the line is ignored
  };
  // In these examples the first hyphen separates numbers and a second one is a minus sign, so
  // 1--2--3 gives 1, 254 and 253. Values wrap modulo 256: 256 gives 0, -1 gives 255 and 300 gives
  // 44. An oversized number gives 255, and text after the third number is ignored. A line with
  // fewer than three numbers is skipped.
  const Case cases[] = {
      {"255 0 0\n", std::string("\xff\0\0", 3)},
      {"255,0,0\n", std::string("\xff\0\0", 3)},
      {"255, 0, 0\n", std::string("\xff\0\0", 3)},
      {"255\t0\t0\n", std::string("\xff\0\0", 3)},
      {"255\t\t0\t\t0\t\n", std::string("\xff\0\0", 3)},
      {"   7 8 9   \n", "\x07\x08\x09"},
      {"1-2-3\n", "\x01\x02\x03"},
      {"1--2--3\n", "\x01\xfe\xfd"},
      {"+5;+6;+7\n", "\x05\x06\x07"},
      {"256 -1 300\n", std::string("\0\xff\x2c", 3)},
      {"99999999999999999999 1 1\n", "\xff\x01\x01"},
      {"10 20 30 and more\n", "\x0a\x14\x1e"},
      {"255 , 0, 0\n", ""},  // the blank is the separator; the comma starts no number
      {"1 2\n", ""},
      {"1 2 \n", ""},
      {"# red green blue\n", ""},
      {"Palette: x.pal\n", ""},
      {"1 x 2 3\n", ""},
      {"\n", ""},
      {"4 5 6", "\x04\x05\x06"},  // last line without a line end
  };
  for (const Case& c : cases) {
    Write("line.txt", c.line);
    const RunResult result = Run(MKCMAP_PROGRAM, {"line.txt"});
    // A skipped line gives 0 colours, but line.pal is still rewritten, empty.
    const int colors = c.bytes.empty() ? 0 : 1;
    EXPECT_EQ(result.output, "file: line.txt: -> line.pal: " + std::to_string(colors) + " colors\n") << c.line;
    EXPECT_EQ(Read("line.pal"), c.bytes) << c.line;
  }
}

TEST_F(ConverterTest, MkcmapReadsLongLinesInPiecesAndStopsAt256Colors) {
  // 126 characters make one piece, so the second triple of this line is a line of its own.
  std::string longLine = "1 2 3" + std::string(121, ' ') + "4 5 6\n";
  Write("long.txt", longLine);
  EXPECT_EQ(Run(MKCMAP_PROGRAM, {"long.txt"}).output, "file: long.txt: -> long.pal: 2 colors\n");
  EXPECT_EQ(Read("long.pal"), "\x01\x02\x03\x04\x05\x06");

  std::string lines;
  // 300 lines exceed the 256-colour limit, so the file is 768 bytes. Byte 765 is the red of colour
  // 255, and that value is 255.
  for (int i = 0; i < 300; ++i) lines += std::to_string(i) + " 0 0\n";
  Write("many.txt", lines);
  EXPECT_EQ(Run(MKCMAP_PROGRAM, {"many.txt"}).output, "file: many.txt: -> many.pal: 256 colors\n");
  const std::string bytes = Read("many.pal");
  ASSERT_EQ(bytes.size(), 768u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[765]), 255);

  // Even with no usable line, the .pal file is created, empty.
  Write("none.txt", "no colours here\n1 2\n");
  EXPECT_EQ(Run(MKCMAP_PROGRAM, {"none.txt"}).output, "file: none.txt: -> none.pal: 0 colors\n");
  EXPECT_TRUE(Exists("none.pal"));
  EXPECT_EQ(Read("none.pal"), "");
}

TEST_F(ConverterTest, MkcmapGoesOnAfterFilesItCannotOpen) {
  Write("good.txt", "9 9 9\n");
  fs::create_directory(dir_ / "folder.txt");
  // A folder occupies the output name, so opening it for writing fails. The message follows the
  // arrow with no separator, as the expected text shows.
  fs::create_directory(dir_ / "blocked.pal");  // the output cannot be created
  Write("blocked.txt", "1 1 1\n");
  const RunResult result = Run(MKCMAP_PROGRAM, {"missing.txt", "folder.txt", "blocked.txt", "good.txt"});
  EXPECT_EQ(result.output,
            "file: missing.txt: cannot open\n"
            "file: folder.txt: cannot open\n"
            "file: blocked.txt: -> blocked.palcannot open\n"
            "file: good.txt: -> good.pal: 1 colors\n");
  EXPECT_EQ(result.status, 0);
  // A folder given as input counts as "cannot open", and no output is made for it.
  EXPECT_FALSE(Exists("folder.pal"));
  EXPECT_EQ(Read("good.pal"), "\x09\x09\x09");
}

TEST_F(ConverterTest, LscmapListings) {
  // Seven bytes make two full triples. The seventh byte is not listed.
  Write("seven.pal", std::string("\x01\x02\x03\xff\x00\x80\x07", 7));
  Write("one.pal", "\x0c\x22\xc8");
  std::string big;
  // 800 bytes hold 266 full triples, more than the 256 that may be listed.
  for (int i = 0; i < 800; ++i) big += static_cast<char>(i % 251);
  Write("big.pal", big);
  fs::create_directory(dir_ / "folder.pal");

  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  // Each component is right-aligned in three columns. With -i, each line starts with a 1-based
  // index and a colon.
  const Case cases[] = {
      {{"seven.pal"}, "Palette: seven.pal\n  1   2   3\n255   0 128\n"},
      {{"-i", "one.pal"}, "Palette: one.pal\n  1:  12  34 200\n"},
      // Options count for every file wherever they stand; only the second character counts.
      {{"one.pal", "-ix", "seven.pal"},
       "Palette: one.pal\n  1:  12  34 200\nPalette: seven.pal\n  1:   1   2   3\n  2: 255   0 128\n"},
      {{"one.pal", "-q", "", "nothing.pal", "folder.pal"},
       "Palette: one.pal\n 12  34 200\nNo matching file: -q\nNo matching file: nothing.pal\n"
       "No matching file: folder.pal\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = Run(LSCMAP_PROGRAM, c.args);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.status, 0);
  }

  // At most 256 colours are listed.
  const RunResult result = Run(LSCMAP_PROGRAM, {"-i", "big.pal"});
  EXPECT_NE(result.output.find("256:"), std::string::npos);
  EXPECT_EQ(result.output.find("257:"), std::string::npos);
}

TEST_F(ConverterTest, ListingFedBackToMkcmapReproducesThePaletteFile) {
  std::string all;
  // 768 bytes are 256 colours. The formula spreads the byte values so that each component takes
  // many different values.
  for (int i = 0; i < 768; ++i) all += static_cast<char>((i * 97 + i / 3) % 256);
  // The palettes are the full 256 colours, a single colour, 255 colours, and the extremes 0 and
  // 255.
  const std::string palettes[] = {all, all.substr(0, 3), all.substr(0, 765), std::string("\0\0\0\xff\xff\xff", 6)};
  for (const std::string& bytes : palettes) {
    Write("orig.bin", bytes);
    const RunResult listing = Run(LSCMAP_PROGRAM, {"orig.bin"});
    ASSERT_EQ(listing.status, 0);
    Write("listing.txt", listing.output);  // with its "Palette: " heading, which is ignored
    const RunResult made = Run(MKCMAP_PROGRAM, {"listing.txt"});
    // The listing must give back one colour per three bytes and the same bytes in the file.
    EXPECT_EQ(made.output, "file: listing.txt: -> listing.pal: " + std::to_string(bytes.size() / 3) + " colors\n");
    EXPECT_EQ(Read("listing.pal"), bytes) << bytes.size() << " bytes";
  }
}

}  // namespace
