// hvxdump run as a program on the real-data files: the structure it prints, attribute entries,
// and record values checked against what the files' attributes and dimensions imply.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
  // -1 is kept when the shell did not exit normally, for example when it was killed by a signal.
  int exitCode = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  // A missing file reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the hvxdump program through the shell, sending stdout and stderr to two fresh temporary
// files. mkstemp creates them, and the descriptors are closed at once because the shell opens them
// again by path. The arguments are pasted in unquoted, so they split on spaces as on a command
// line.
Result RunDump(const std::string& args) {
  char outPath[] = "/tmp/hvxdump-out-XXXXXX";
  char errPath[] = "/tmp/hvxdump-err-XXXXXX";
  const int outFd = mkstemp(outPath);
  const int errFd = mkstemp(errPath);
  close(outFd);
  close(errFd);
  const std::string command = std::string(HVXDUMP_PATH) + " " + args + " >" + outPath + " 2>" + errPath;
  const int status = std::system(command.c_str());
  Result r;
  // The value std::system returns is a wait status, so the exit code is unpacked with WIFEXITED
  // and WEXITSTATUS.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  // Both files are removed once read, whatever the run's result.
  std::remove(outPath);
  std::remove(errPath);
  return r;
}

std::string Data(const std::string& name) { return std::string(ZEPH_TEST_DATA) + "/" + name; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline; a last line without one is still kept.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& pattern) {
  // regex_match must match a whole line, so patterns spell out their leading spaces and use " +"
  // for the column padding.
  const std::regex re(pattern);
  for (const std::string& line : Lines(text))
    if (std::regex_match(line, re)) return true;
  return false;
}

// The value text of one entry ("z0 SST", "g0") of an attribute, as printed.
std::string EntryValue(const std::string& out, const std::string& attr, const std::string& label) {
  bool inAttr = false;
  for (const std::string& line : Lines(out)) {
    // A line with exactly two spaces of indent heads an attribute. inAttr is reset at every such
    // heading, so entries of later attributes never match.
    if (line.rfind("  ", 0) == 0 && line.rfind("    ", 0) != 0) inAttr = line.rfind("  " + attr + "  ", 0) == 0;
    if (!inAttr || line.rfind("    " + label + " ", 0) != 0) continue;
    std::smatch m;
    // An entry line is four spaces, the label, one further word, then the value. The regex skips
    // that word and captures the rest, quotes included, as in "\"Deg C\"".
    if (std::regex_match(line, m, std::regex("    " + label + " +\\S+ +(.*)"))) return m[1];
  }
  // Empty when the attribute or the entry is not printed.
  return "";
}

double EntryNumber(const std::string& out, const std::string& attr, const std::string& label) {
  const std::string text = EntryValue(out, attr, label);
  EXPECT_FALSE(text.empty()) << attr << " " << label;
  // An empty value has already failed the expectation above; it becomes NaN instead of making
  // std::stod throw, so later comparisons fail without ending the run.
  return std::stod(text.empty() ? "nan" : text);
}

// The rows of values of one record of a variable, from its block of values.
std::vector<std::vector<double>> RecordRows(const std::string& out, const std::string& var, int record) {
  std::vector<std::vector<double>> rows;
  // Seeking finds the variable's heading, a line starting with its name and two spaces. InVariable
  // waits for the record's heading, which may carry a remark such as "(not written: pad values)".
  // InRecord collects each four-space line as one row.
  enum { Seeking, InVariable, InRecord } state = Seeking;
  const std::string recordHead = "  record " + std::to_string(record);
  for (const std::string& line : Lines(out)) {
    if (state == Seeking) {
      if (line.rfind(var + "  ", 0) == 0) state = InVariable;
    } else if (state == InVariable) {
      // Requiring the end of the line or a space after the number keeps "record 1" from matching
      // "record 13".
      if (line == recordHead || line.rfind(recordHead + " ", 0) == 0) state = InRecord;
      // An unindented line is the next variable's heading. The record heading itself is indented,
      // so it never ends the scan here.
      if (!line.empty() && line[0] != ' ') break;  // the next variable
    } else {
      // The first line without four spaces of indent ends the record.
      if (line.rfind("    ", 0) != 0) break;
      if (line.find('[') != std::string::npos) continue;  // a block heading of outer indices
      const std::size_t colon = line.find(':');
      // Text before a colon labels the row and is skipped; a line with no colon is read whole as
      // values.
      std::istringstream in(colon == std::string::npos ? line : line.substr(colon + 1));
      std::vector<double> row;
      for (double v; in >> v;) row.push_back(v);
      // A row line that holds no number still adds an empty row, which ExpectShape then catches.
      rows.push_back(row);
    }
  }
  return rows;
}

// Every value of the record lies within [lo, hi] or equals fill; returns how many are fill.
int CheckRange(const std::vector<std::vector<double>>& rows, double lo, double hi, double fill) {
  int fills = 0;
  for (const auto& row : rows) {
    for (double v : row) {
      // Fill values are counted, not range-checked.
      if (v == fill) {
        ++fills;
        continue;
      }
      EXPECT_GE(v, lo);
      EXPECT_LE(v, hi);
    }
  }
  return fills;
}

void ExpectShape(const std::vector<std::vector<double>>& rows, std::size_t nRows, std::size_t nColumns) {
  // An ASSERT failure returns only from this helper, not from the calling test.
  ASSERT_EQ(rows.size(), nRows);
  for (const auto& row : rows) ASSERT_EQ(row.size(), nColumns);
}

TEST(HvxDump, WindsV1ShowsAVersion1SetAndItsValues) {
  // -v picks the variables to print and -r the records.
  const Result r = RunDump("-v UWND,MONTH -r 3 " + Data("windsv1"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "  version +1\\.1\\.0 \\(version-1 file set, read only\\)"));
  EXPECT_TRUE(HasLine(r.out, "  encoding +VAX \\(3\\)"));
  EXPECT_TRUE(HasLine(r.out, "  majority +column"));
  EXPECT_TRUE(HasLine(r.out, "  counts +4 rVariables, 0 zVariables, 3 attributes \\(1 global, 2 variable\\)"));
  EXPECT_TRUE(HasLine(r.out, "  rVariables +dimensions 73 x 144, max record 11"));
  EXPECT_TRUE(HasLine(r.out, "  r0 +UWND +REAL4 +1 +73 x 144 +yes yes +yes +11 +0"));
  EXPECT_TRUE(HasLine(r.out, "  r3 +MONTH +INT2 +1 +73 x 144 +no no +yes +11 +0"));
  EXPECT_EQ(EntryValue(r.out, "TITLE", "g0"), "\"FNOC zonal wind 1982, v1 set\"");

  // Limits of the r0 UWND entry, under the VALIDMIN and VALIDMAX attributes.
  const double lo = EntryNumber(r.out, "VALIDMIN", "r0 UWND");
  const double hi = EntryNumber(r.out, "VALIDMAX", "r0 UWND");
  EXPECT_EQ(lo, -15);
  EXPECT_EQ(hi, 15);
  const auto uwnd = RecordRows(r.out, "UWND", 3);
  ExpectShape(uwnd, 73, 144);
  // The limits bound the display range; a few winds reach beyond it, none by much.
  CheckRange(uwnd, 2 * lo, 2 * hi, 1e99);

  // MONTH is the record label: record 3 is April, in all of its repeated values.
  const auto month = RecordRows(r.out, "MONTH", 3);
  ExpectShape(month, 73, 144);
  for (const auto& row : month)
    for (double v : row) EXPECT_EQ(v, 4);
}

TEST(HvxDump, CoadsShowsZVariablesAttributesAndValuesWithinTheirLimits) {
  // Without -r, every record is printed.
  const Result r = RunDump("-v SST,MONTH " + Data("coads.hvx"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "  form +single-file"));
  EXPECT_TRUE(HasLine(r.out, "  counts +0 rVariables, 6 zVariables, 9 attributes \\(2 global, 7 variable\\)"));
  EXPECT_TRUE(HasLine(r.out, "  z5 +MONTH +INT2 +1 +1 +no +yes +11 +0"));
  EXPECT_EQ(EntryValue(r.out, "UNITS", "z0 SST"), "\"Deg C\"");

  const double lo = EntryNumber(r.out, "VALIDMIN", "z0 SST");
  const double hi = EntryNumber(r.out, "VALIDMAX", "z0 SST");
  const double fill = EntryNumber(r.out, "FILLVAL", "z0 SST");
  for (int record : {0, 11}) {
    const auto sst = RecordRows(r.out, "SST", record);
    ExpectShape(sst, 90, 180);
    const int land = CheckRange(sst, lo, hi, fill);
    EXPECT_GT(land, 0);            // continents
    // The bound is 90 * 180 / 2 = 8100 fill values, half the grid.
    EXPECT_LT(land, 90 * 180 / 2);  // but mostly ocean
  }
  for (int record = 0; record < 12; ++record) {
    const auto month = RecordRows(r.out, "MONTH", record);
    ExpectShape(month, 1, 1);
    // Record r holds month r + 1: record 0 holds 1 and record 11 holds 12.
    EXPECT_EQ(month[0][0], record + 1);
  }
}

TEST(HvxDump, Etopo60RecordsLargerThanOneReadArriveWhole) {
  // A 180 x 360 REAL4 record is 259200 bytes: it is read in pieces and printed row by row.
  const Result r = RunDump("-v ROSE,LAT " + Data("ETOPO60"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "  encoding +network \\(1\\)"));
  EXPECT_TRUE(HasLine(r.out, "  z0 +ROSE +REAL4 +1 +180 x 360 +yes yes +no +0 +0"));
  const auto rose = RecordRows(r.out, "ROSE", 0);
  ExpectShape(rose, 180, 360);
  CheckRange(rose, EntryNumber(r.out, "VALIDMIN", "z0 ROSE"), EntryNumber(r.out, "VALIDMAX", "z0 ROSE"), 1e99);
  int land = 0;
  for (const auto& row : rose)
    for (double v : row) land += v > 0;
  // The bounds are 180 * 360 / 5 = 12960 and 180 * 360 / 2 = 32400 values above 0.
  EXPECT_GT(land, 180 * 360 / 5);  // about 30% of the surface lies above sea level
  EXPECT_LT(land, 180 * 360 / 2);
  const auto lat = RecordRows(r.out, "LAT", 0);
  ExpectShape(lat, 180, 360);
  for (std::size_t i = 0; i < 180; ++i) {
    // Row i holds latitude -89.5 + i, from -89.5 in row 0 to 89.5 in row 179, the same in the
    // first and the last column.
    EXPECT_EQ(lat[i][0], -89.5 + static_cast<double>(i));
    EXPECT_EQ(lat[i][359], lat[i][0]);
  }
}

TEST(HvxDump, LevitusColumnMajorityIsLaidOutInRows) {
  const Result r = RunDump("-v TEMP,LAT,LON,DEPTH -r 19 " + Data("levitus"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "  majority +column"));
  EXPECT_TRUE(HasLine(r.out, "  encoding +VAX \\(3\\)"));
  // A row holds one latitude and every longitude, whatever the file's majority.
  const auto lat = RecordRows(r.out, "LAT", 0);
  const auto lon = RecordRows(r.out, "LON", 0);
  ExpectShape(lat, 180, 360);
  ExpectShape(lon, 180, 360);
  // Steps of 37 and 41 sample rows 0, 37, ..., 148 and columns 0, 41, ..., 328.
  for (std::size_t i = 0; i < 180; i += 37) {
    for (std::size_t j = 0; j < 360; j += 41) {
      EXPECT_EQ(lat[i][j], lat[i][0]);
      EXPECT_EQ(lon[i][j], lon[0][j]);
    }
  }
  // Latitudes increase down the rows.
  EXPECT_LT(lat[0][0], lat[179][0]);
  const auto temp = RecordRows(r.out, "TEMP", 19);
  ExpectShape(temp, 180, 360);
  const int land = CheckRange(temp, EntryNumber(r.out, "VALIDMIN", "z0 TEMP"),
                              EntryNumber(r.out, "VALIDMAX", "z0 TEMP"), EntryNumber(r.out, "FILLVAL", "z0 TEMP"));
  // The bound is 180 * 360 / 4 = 16200 fill values.
  EXPECT_GT(land, 180 * 360 / 4);  // at 5000 m most of the grid is below the sea floor
  const auto depth = RecordRows(r.out, "DEPTH", 19);
  ExpectShape(depth, 1, 1);
  // The depth of record 19 equals DEPTH's VALIDMAX, the deepest level.
  EXPECT_EQ(depth[0][0], EntryNumber(r.out, "VALIDMAX", "z3 DEPTH"));
}

TEST(HvxDump, WindsShowsEpochsAsDatesAndUnwrittenRecordsAsPad) {
  // "-r 0-1" prints both record 0 and record 1.
  const Result r = RunDump("-v EPOCH -r 0-1 " + Data("winds.HVX"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(HasLine(r.out, "  z4 +EPOCH +EPOCH +1 +1 +no +yes +131 +0000-01-01 00:00:00\\.000"));
  // Searching with the newlines included checks that the date line directly follows the record's
  // heading.
  EXPECT_NE(r.out.find("  record 0\n    1982-01-16 20:00:00.000\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  record 1\n    1982-02-16 06:30:00.000\n"), std::string::npos);

  // Record 132 lies past the last record, 131, so it is printed as pad values with the variable's
  // full 73 x 144 shape.
  const Result past = RunDump("-v UWND -r 131-132 " + Data("winds"));
  ASSERT_EQ(past.exitCode, 0) << past.err;
  EXPECT_TRUE(HasLine(past.out, "  record 131"));
  EXPECT_TRUE(HasLine(past.out, "  record 132 \\(not written: pad values\\)"));
  const auto pad = RecordRows(past.out, "UWND", 132);
  ExpectShape(pad, 73, 144);
  // With both limits 0, every pad value must be 0.
  CheckRange(pad, 0, 0, 1e99);
}

TEST(HvxDump, FailuresPrintTheLibrarysStatusText) {
  const Result missing = RunDump(Data("no-such-file.hvx"));
  // A failure of the library exits with 1, prints the status name and its text on stderr, and
  // nothing on stdout.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("NO_SUCH_HVX: The specified HVX does not exist."), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  const Result unknown = RunDump("-v NOPE " + Data("winds"));
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("NO_SUCH_VAR"), std::string::npos) << unknown.err;

  // Bad use exits with 2: a range that runs backwards, or no file at all.
  EXPECT_EQ(RunDump("-r 5-2 " + Data("winds")).exitCode, 2);
  EXPECT_EQ(RunDump("").exitCode, 2);
  const Result help = RunDump("--help");
  // Help is printed on stdout and exits with 0.
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("numbered from 0"), std::string::npos);
}

}  // namespace
