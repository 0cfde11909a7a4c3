// hvxdump run as a program on the real-data files: the structure it prints, attribute entries,
// and record values checked against what the files' attributes and dimensions imply.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Result {
  int exitCode = -1;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(outPath);
  r.err = Slurp(errPath);
  std::remove(outPath);
  std::remove(errPath);
  return r;
}

std::string Data(const std::string& name) { return std::string(ZEPH_TEST_DATA) + "/" + name; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  for (const std::string& line : Lines(text))
    if (std::regex_match(line, re)) return true;
  return false;
}

// The value text of one entry ("z0 SST", "g0") of an attribute, as printed.
std::string EntryValue(const std::string& out, const std::string& attr, const std::string& label) {
  bool inAttr = false;
  for (const std::string& line : Lines(out)) {
    if (line.rfind("  ", 0) == 0 && line.rfind("    ", 0) != 0) inAttr = line.rfind("  " + attr + "  ", 0) == 0;
    if (!inAttr || line.rfind("    " + label + " ", 0) != 0) continue;
    std::smatch m;
    if (std::regex_match(line, m, std::regex("    " + label + " +\\S+ +(.*)"))) return m[1];
  }
  return "";
}

double EntryNumber(const std::string& out, const std::string& attr, const std::string& label) {
  const std::string text = EntryValue(out, attr, label);
  EXPECT_FALSE(text.empty()) << attr << " " << label;
  return std::stod(text.empty() ? "nan" : text);
}

// The rows of values of one record of a variable, from its block of values.
std::vector<std::vector<double>> RecordRows(const std::string& out, const std::string& var, int record) {
  std::vector<std::vector<double>> rows;
  enum { Seeking, InVariable, InRecord } state = Seeking;
  const std::string recordHead = "  record " + std::to_string(record);
  for (const std::string& line : Lines(out)) {
    if (state == Seeking) {
      if (line.rfind(var + "  ", 0) == 0) state = InVariable;
    } else if (state == InVariable) {
      if (line == recordHead || line.rfind(recordHead + " ", 0) == 0) state = InRecord;
      if (!line.empty() && line[0] != ' ') break;  // the next variable
    } else {
      if (line.rfind("    ", 0) != 0) break;
      if (line.find('[') != std::string::npos) continue;  // a block heading of outer indices
      const std::size_t colon = line.find(':');
      std::istringstream in(colon == std::string::npos ? line : line.substr(colon + 1));
      std::vector<double> row;
      for (double v; in >> v;) row.push_back(v);
      rows.push_back(row);
    }
  }
  return rows;
}

void ExpectShape(const std::vector<std::vector<double>>& rows, std::size_t nRows, std::size_t nColumns) {
  ASSERT_EQ(rows.size(), nRows);
  for (const auto& row : rows) ASSERT_EQ(row.size(), nColumns);
}

// One record of a variable checked against the file's own attributes: its shape, every value
// within the limits (VALIDMIN and VALIDMAX of its entry, widened `slack` times, unless given) or
// the fill value (its FILLVAL entry, when `fill`), and the share of the grid that is fill (or,
// with `countAbove0`, above 0) strictly between the two bounds.
struct RecordCheck {
  std::string var;
  std::string label;  // its entries' label, "z0 SST"
  int record = 0;
  std::size_t rows = 0, cols = 0;
  double slack = 1;
  std::optional<std::pair<double, double>> limits;
  bool fill = false;
  bool countAbove0 = false;
  std::pair<double, double> share = {-1, 2};
};

// A record label: every value of records first to last is firstValue + step x (record - first).
struct LabelCheck {
  std::string var;
  int first = 0, last = 0;
  std::size_t rows = 1, cols = 1;
  double firstValue = 0, step = 0;
};

struct Entry {
  std::string attr, label, text;
};

// One run of hvxdump on a real-data file and what its output must show.
struct DumpCase {
  std::string what;
  std::string args;  // the file name is appended
  std::string file;
  std::vector<std::string> lines;  // patterns of whole lines
  std::vector<std::string> texts;  // pieces of the output, line breaks included
  std::vector<Entry> entries;
  std::vector<RecordCheck> records;
  std::vector<LabelCheck> labels;
  void (*more)(const std::string& out) = nullptr;
};

// The latitude grid of etopo60: one degree per row from the south, the same along each row.
void Etopo60Latitudes(const std::string& out) {
  const auto lat = RecordRows(out, "LAT", 0);
  ExpectShape(lat, 180, 360);
  for (std::size_t i = 0; i < 180; ++i) {
    EXPECT_EQ(lat[i][0], -89.5 + static_cast<double>(i));
    EXPECT_EQ(lat[i][359], lat[i][0]);
  }
}

// A column-major file laid out in rows: a row holds one latitude and every longitude.
void LevitusRowsHoldLatitudes(const std::string& out) {
  const auto lat = RecordRows(out, "LAT", 0);
  const auto lon = RecordRows(out, "LON", 0);
  ExpectShape(lat, 180, 360);
  ExpectShape(lon, 180, 360);
  for (std::size_t i = 0; i < 180; i += 37) {
    for (std::size_t j = 0; j < 360; j += 41) {
      EXPECT_EQ(lat[i][j], lat[i][0]);
      EXPECT_EQ(lon[i][j], lon[0][j]);
    }
  }
  EXPECT_LT(lat[0][0], lat[179][0]);
}

const DumpCase DUMP_CASES[] = {
    {.what = "a version-1 set, its values and its record label",
     .args = "-v UWND,MONTH -r 3",
     .file = "windsv1",
     .lines = {"  version +1\\.1\\.0 \\(version-1 file set, read only\\)", "  encoding +VAX \\(3\\)",
               "  majority +column", "  counts +4 rVariables, 0 zVariables, 3 attributes \\(1 global, 2 variable\\)",
               "  rVariables +dimensions 73 x 144, max record 11",
               "  r0 +UWND +REAL4 +1 +73 x 144 +yes yes +yes +11 +0",
               "  r3 +MONTH +INT2 +1 +73 x 144 +no no +yes +11 +0"},
     .entries = {{"TITLE", "g0", "\"FNOC zonal wind 1982, v1 set\""},
                 {"VALIDMIN", "r0 UWND", "-15"},
                 {"VALIDMAX", "r0 UWND", "15"}},
     // The limits bound the display range; a few winds reach beyond it, none by much.
     .records = {{.var = "UWND", .label = "r0 UWND", .record = 3, .rows = 73, .cols = 144, .slack = 2}},
     // MONTH is the record label: record 3 is April, in all of its repeated values.
     .labels = {{.var = "MONTH", .first = 3, .last = 3, .rows = 73, .cols = 144, .firstValue = 4}}},
    {.what = "zVariables, attributes and values within their limits",
     .args = "-v SST,MONTH",
     .file = "coads.hvx",
     .lines = {"  form +single-file", "  counts +0 rVariables, 6 zVariables, 9 attributes \\(2 global, 7 variable\\)",
               "  z5 +MONTH +INT2 +1 +1 +no +yes +11 +0"},
     .entries = {{"UNITS", "z0 SST", "\"Deg C\""}},
     // Continents are fill, but the grid is mostly ocean.
     .records =
         {{.var = "SST", .label = "z0 SST", .record = 0, .rows = 90, .cols = 180, .fill = true, .share = {0, 0.5}},
          {.var = "SST", .label = "z0 SST", .record = 11, .rows = 90, .cols = 180, .fill = true, .share = {0, 0.5}}},
     .labels = {{.var = "MONTH", .first = 0, .last = 11, .firstValue = 1, .step = 1}}},
    {.what = "records larger than one read arrive whole",
     // A 180 x 360 REAL4 record is 259200 bytes: it is read in pieces and printed row by row.
     .args = "-v ROSE,LAT",
     .file = "ETOPO60",
     .lines = {"  encoding +network \\(1\\)", "  z0 +ROSE +REAL4 +1 +180 x 360 +yes yes +no +0 +0"},
     // About 30% of the surface lies above sea level.
     .records =
         {{.var = "ROSE", .label = "z0 ROSE", .rows = 180, .cols = 360, .countAbove0 = true, .share = {0.2, 0.5}}},
     .more = Etopo60Latitudes},
    {.what = "column majority laid out in rows",
     .args = "-v TEMP,LAT,LON,DEPTH -r 19",
     .file = "levitus",
     .lines = {"  majority +column", "  encoding +VAX \\(3\\)"},
     .entries = {{"VALIDMAX", "z3 DEPTH", "5000"}},
     // At 5000 m most of the grid is below the sea floor.
     .records = {{.var = "TEMP",
                  .label = "z0 TEMP",
                  .record = 19,
                  .rows = 180,
                  .cols = 360,
                  .fill = true,
                  .share = {0.25, 2}}},
     .labels = {{.var = "DEPTH", .first = 19, .last = 19, .firstValue = 5000}},
     .more = LevitusRowsHoldLatitudes},
    {.what = "epochs as dates",
     .args = "-v EPOCH -r 0-1",
     .file = "winds.HVX",
     .lines = {"  z4 +EPOCH +EPOCH +1 +1 +no +yes +131 +0000-01-01 00:00:00\\.000"},
     .texts = {"  record 0\n    1982-01-16 20:00:00.000\n", "  record 1\n    1982-02-16 06:30:00.000\n"}},
    {.what = "records past the last one written as pad values",
     .args = "-v UWND -r 131-132",
     .file = "winds",
     .lines = {"  record 131", "  record 132 \\(not written: pad values\\)"},
     .records = {{.var = "UWND", .record = 132, .rows = 73, .cols = 144, .limits = std::pair{0.0, 0.0}}}},
};

TEST(HvxDump, RealDataFilesShowTheirStructureAttributesAndValues) {
  for (const DumpCase& c : DUMP_CASES) {
    SCOPED_TRACE(c.file + ": " + c.what);
    const Result r = RunDump(c.args + " " + Data(c.file));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const std::string& line : c.lines) EXPECT_TRUE(HasLine(r.out, line)) << line;
    for (const std::string& text : c.texts) EXPECT_NE(r.out.find(text), std::string::npos) << text;
    for (const Entry& e : c.entries) EXPECT_EQ(EntryValue(r.out, e.attr, e.label), e.text) << e.attr;

    for (const RecordCheck& check : c.records) {
      SCOPED_TRACE(check.var + " record " + std::to_string(check.record));
      const auto rows = RecordRows(r.out, check.var, check.record);
      ExpectShape(rows, check.rows, check.cols);
      const auto [lo, hi] = check.limits ? *check.limits
                                         : std::pair{EntryNumber(r.out, "VALIDMIN", check.label),
                                                     EntryNumber(r.out, "VALIDMAX", check.label)};
      const double fill = check.fill ? EntryNumber(r.out, "FILLVAL", check.label) : 1e99;
      int counted = 0;
      for (const auto& row : rows) {
        for (double v : row) {
          counted += check.countAbove0 ? v > 0 : v == fill;
          if (v == fill) continue;
          EXPECT_GE(v, check.slack * lo);
          EXPECT_LE(v, check.slack * hi);
        }
      }
      const double all = static_cast<double>(check.rows * check.cols);
      EXPECT_GT(counted, check.share.first * all);
      EXPECT_LT(counted, check.share.second * all);
    }

    for (const LabelCheck& label : c.labels) {
      for (int record = label.first; record <= label.last; ++record) {
        const auto rows = RecordRows(r.out, label.var, record);
        ExpectShape(rows, label.rows, label.cols);
        for (const auto& row : rows)
          for (double v : row) EXPECT_EQ(v, label.firstValue + label.step * (record - label.first)) << label.var;
      }
    }
    if (c.more != nullptr) c.more(r.out);
  }
}

TEST(HvxDump, FailuresPrintTheLibrarysStatusText) {
  const Result missing = RunDump(Data("no-such-file.hvx"));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("NO_SUCH_HVX: The specified HVX does not exist."), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  const Result unknown = RunDump("-v NOPE " + Data("winds"));
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("NO_SUCH_VAR"), std::string::npos) << unknown.err;

  EXPECT_EQ(RunDump("-r 5-2 " + Data("winds")).exitCode, 2);
  EXPECT_EQ(RunDump("").exitCode, 2);
  const Result help = RunDump("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("numbered from 0"), std::string::npos);
}

}  // namespace
