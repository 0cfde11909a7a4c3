// zeph-render --series run as a program: a cell's values through the records as CSV, the same
// values hvxdump prints, gaps for missing values, dates for EPOCH labels, a PNG plot that
// ImageMagick reads, and the refusals of cells outside the grid and malformed options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/plot_csv.h"
#include "support/hvx_calls.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

// Parses the whole file with ParseCsv. A parse failure is recorded as a test failure, but the rows
// gathered so far are still returned, so the caller's row-count assertions report the damage.
std::vector<std::vector<std::string>> Csv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  EXPECT_TRUE(ParseCsv(ReadWholeFile(path), rows));
  return rows;
}

// The values hvxdump prints for the cell (row, column) of a variable, one per record.
std::vector<std::string> DumpedCell(const TempDir& dir, const std::string& file, const std::string& variable, int row,
                                    int column) {
  // Runs hvxdump on the variable and collects, in the order printed, the word at the given column
  // from every line tagged "row:" once the variable's section has begun, so one value per record.
  const ProgramRun dump = RunProgram(dir, ProgramBesideTest("hvxdump"), {"-v", variable, file});
  EXPECT_EQ(dump.status, 0) << dump.err;
  std::vector<std::string> values;
  std::istringstream lines(dump.out);
  std::string line;
  bool inVariable = false;
  const std::string rowTag = std::to_string(row) + ":";
  while (std::getline(lines, line)) {
    // A line that starts with the variable's name and a blank opens its section; lines before it,
    // such as those of earlier variables, are skipped.
    if (line.rfind(variable + " ", 0) == 0) inVariable = true;
    if (!inVariable) continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != rowTag) continue;
    std::string value;
    // Reads column + 1 words after the row tag, so value ends as the word at 0-based index column;
    // for column 11 the twelfth word is kept. On a shorter line it keeps the last word read.
    for (int c = 0; c <= column && words >> value; ++c) {
    }
    values.push_back(value);
  }
  return values;
}

TEST(ZephRenderSeriesTest, OceanCellEqualsWhatHvxdumpPrintsLandCellIsGaps) {
  TempDir dir;
  const std::string coads = SharedDataDir() + "/coads.hvx";
  const std::string out = dir.File("sst.csv");
  ProgramRun r = RunProgram(dir, ProgramBesideTest("zeph-render"),
                            {coads, "--var", "SST", "--series", "45,11", "--label-var", "MONTH", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  // zeph-render reports on stderr how many records it read and how many values it wrote.
  EXPECT_NE(r.err.find("12 records, 12 values"), std::string::npos) << r.err;
  auto rows = Csv(out);
  // One header row plus one row per record, 12 months.
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"MONTH", "SST (Deg C)"}));
  const std::vector<std::string> dumped = DumpedCell(dir, coads, "SST", 45, 11);
  ASSERT_EQ(dumped.size(), 12u);
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(rows[m + 1][0], std::to_string(m + 1));
    // hvxdump prints 7 significant digits; the CSV as many as read back exactly.
    char seven[32];
    // Reprinting the CSV value as a float with %.7g makes both sides use the same format; for
    // example, a CSV value of 27.123457 becomes 27.12346, as hvxdump would print it.
    std::snprintf(seven, sizeof seven, "%.7g", std::strtof(rows[m + 1][1].c_str(), nullptr));
    EXPECT_EQ(seven, dumped[m]) << "month " << m + 1;
  }

  // The land cell beside it: every value empty. Without a label variable: record numbers.
  r = RunProgram(dir, ProgramBesideTest("zeph-render"), {coads, "--var", "SST", "--series", "45,10", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  // hvxdump prints -1e+31 at this cell, and the CSV must hold an empty field there rather than
  // that number.
  EXPECT_EQ(DumpedCell(dir, coads, "SST", 45, 10).front(), "-1e+31");
  rows = Csv(out);
  ASSERT_EQ(rows.size(), 13u);
  // With no --label-var, the first column is headed "Record" and counts from 1.
  EXPECT_EQ(rows[0][0], "Record");
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(rows[m + 1], (std::vector<std::string>{std::to_string(m + 1), ""}));
  }
}

TEST(ZephRenderSeriesTest, EpochLabelsAreDatesAndThePngPlotIsReadable) {
  TempDir dir;
  const std::string winds = SharedDataDir() + "/winds.hvx";
  ProgramRun r =
      RunProgram(dir, ProgramBesideTest("zeph-render"),
                 {winds, "--var", "UWND", "--series", "36,72", "--label-var", "EPOCH", "-o", dir.File("u.csv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = Csv(dir.File("u.csv"));
  // A header plus 132 records: eleven years of months, from 1982 through 1992.
  ASSERT_EQ(rows.size(), 133u);
  EXPECT_EQ(rows[0][0], "EPOCH");
  // An EPOCH label starts with the year, a blank and the two-digit month, then a slash.
  EXPECT_EQ(rows[1][0].substr(0, 8), "1982 01/");
  EXPECT_EQ(rows[132][0].substr(0, 8), "1992 12/");

  const std::string png = dir.File("u.png");
  r = RunProgram(dir, ProgramBesideTest("zeph-render"),
                 {winds, "--var", "UWND", "--series", "36,72", "--label-var", "EPOCH", "-o", png});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string bytes = ReadWholeFile(png);
  ASSERT_GT(bytes.size(), 8u);
  // Bytes 1 to 3 of the PNG signature spell PNG, whether or not identify is installed.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  if (std::system("command -v identify >/dev/null 2>&1") != 0) GTEST_SKIP() << "no identify";
  r = RunProgram(dir, "identify", {"-format", "%m %w %h", png});
  EXPECT_EQ(r.status, 0) << r.err;
  // identify prints the format, width and height; a series plot is 640 by 400.
  EXPECT_EQ(r.out, "PNG 640 400");
}

TEST(ZephRenderSeriesTest, RefusesCellsOutsideTheGridAndMalformedOptions) {
  TempDir dir;
  const std::string coads = SharedDataDir() + "/coads.hvx";
  const std::string out = dir.File("x.csv");
  // Row 90 and column 180 are each one past the last 0-based index of the 90 by 180 grid. A
  // refused cell exits with 1, not the usage status of 2.
  for (const char* cell : {"90,0", "0,180"}) {
    const ProgramRun r =
        RunProgram(dir, ProgramBesideTest("zeph-render"), {coads, "--var", "SST", "--series", cell, "-o", out});
    EXPECT_EQ(r.status, 1) << cell;
    EXPECT_NE(r.err.find("outside the 90 x 180 grid"), std::string::npos) << r.err;
  }
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--series", "45"}, "--series takes ROW,COL"},
      {{"--series", "-1,3"}, "--series takes ROW,COL"},
      {{"--series", "4,x"}, "--series takes ROW,COL"},
      {{"-o", "x.csv", "--series"}, "--series needs a value"},
      {{"--series", "45,11", "-o", "x.bmp"}, "must end in .csv or .png"},
      {{"--series", "45,11", "--records", "1-2", "-o", "x.gif"}, "do not go together"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{coads, "--var", "SST"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The run adds -o only when a case has no -o of its own. This keeps "--series" as the last
    // word in the missing-value case and keeps the .bmp and .gif names.
    if (std::find(args.begin(), args.end(), "-o") == args.end()) {
      args.push_back("-o");
      args.push_back(out);
    }
    const ProgramRun r = RunProgram(dir, ProgramBesideTest("zeph-render"), args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // None of the refused runs may leave the CSV output behind.
  EXPECT_FALSE(std::ifstream(out).good());
}

}  // namespace
