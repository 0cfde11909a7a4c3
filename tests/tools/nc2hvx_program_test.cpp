// The nc2hvx program as users run it: exit status, messages, and no output left behind when an
// input cannot be converted or the output cannot be written.
#include <netcdf.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/convert_test_support.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs nc2hvx with the arguments; its output goes to files in `logs`.
ProgramRun RunNc2hvx(const std::vector<std::string>& args, const TempDir& logs) {
  return RunProgram(logs, NC2HVX_PATH, args);
}

// The error_code overload makes a missing or unreadable folder give an empty set instead of
// throwing.
std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

// Copies at most `bytes` bytes. Writing in.gcount() bytes means a source shorter than the request
// yields only what was actually read, not trailing NULs.
void CopyPrefix(const std::string& from, const std::string& to, std::uintmax_t bytes) {
  std::ifstream in(from, std::ios::binary);
  std::string data(static_cast<std::size_t>(bytes), '\0');
  in.read(data.data(), static_cast<std::streamsize>(bytes));
  std::ofstream(to, std::ios::binary).write(data.data(), in.gcount());
}

// A netCDF file of the given format whose variables are all one-dimensional, or (lastTwoTime,
// netCDF-4 only) whose only 2-D variable has its unlimited time dimension last.
void WriteSmallNetcdf(const std::string& path, int format, bool lastTwoTime) {
  int nc = -1, time = -1, x = -1, var = -1;
  NC_CHECK(nc_create(path.c_str(), NC_CLOBBER | format, &nc));
  NC_CHECK(nc_def_dim(nc, "time", NC_UNLIMITED, &time));
  NC_CHECK(nc_def_dim(nc, "x", 8, &x));
  // With lastTwoTime false only dims[0] (x) is used, so v is one-dimensional. Otherwise v is x by
  // time, with the unlimited dimension last.
  const int dims[] = {x, time};
  NC_CHECK(nc_def_var(nc, "v", NC_FLOAT, lastTwoTime ? 2 : 1, dims, &var));
  NC_CHECK(nc_enddef(nc));
  // In the 2-D case the 8 x 4 slab writes 32 values and so four time records. In the 1-D case only
  // start[0] and count[0] apply, so 8 values are written.
  std::vector<float> values(64, 1.5f);
  const std::size_t start[] = {0, 0}, count[] = {8, 4};
  NC_CHECK(nc_put_vara_float(nc, var, start, count, values.data()));
  NC_CHECK(nc_close(nc));
}

// One input the converter must reject: the test's name, how to build the input and output paths,
// and the expected message.
struct BadCase {
  const char* name;
  // Makes the input in `in` and returns the output path; `out` is the folder to watch.
  std::function<std::string(const TempDir& in, const TempDir& out, std::string& input)> setUp;
  const char* message;  // part of the error message
};

const BadCase BAD_CASES[] = {
    {"TruncatedClassic",
     [](auto& in, auto& out, std::string& input) {
       input = in.File("coads.nc");
       const std::string source = FerretFile("coads_climatology.cdf");
       // Keeps the first half of a valid classic file, so the header is intact but the data stops
       // early.
       CopyPrefix(source, input, fs::file_size(source) / 2);
       return out.File("coads.hvx");
     },
     "is truncated"},
    {"TruncatedClassicLastBytes",
     [](auto& in, auto& out, std::string& input) {
       input = in.File("etopo60.nc");
       const std::string source = FerretFile("etopo60.cdf");
       // Only the last four bytes are missing, so a file that falls short at its very end must
       // still be reported as truncated.
       CopyPrefix(source, input, fs::file_size(source) - 4);
       return out.File("etopo60.hvx");
     },
     "is truncated"},
    {"TruncatedNetcdf4",
     [](auto& in, auto& out, std::string& input) {
       const std::string whole = in.File("whole.nc");
       input = in.File("cut.nc");
       WriteSmallNetcdf(whole, NC_NETCDF4, true);
       // A cut netCDF-4 file is expected to fail with "cannot read" rather than with the classic
       // file's "is truncated".
       CopyPrefix(whole, input, fs::file_size(whole) / 2);
       return out.File("cut.hvx");
     },
     "cannot read"},
    // A damaged netCDF-4 file on which the HDF5 library faults (found by fuzzing; the fuzz
    // input's first byte chose the options, the file is the rest).
    {"LibraryFault",
     [](auto& in, auto& out, std::string& input) {
       input = in.File("damaged.nc");
       std::ifstream source(ZEPH_LIBRARY_FAULT_INPUT, std::ios::binary);
       source.ignore(1);
       std::ofstream(input, std::ios::binary) << source.rdbuf();
       return out.File("damaged.hvx");
     },
     "cannot be converted"},
    {"NotNetcdf",
     [](auto& in, auto& out, std::string& input) {
       input = in.File("notes.nc");
       // The text begins with the letters of the classic netCDF signature but is not a netCDF
       // file.
       std::ofstream(input) << "CDF but not really\n";
       return out.File("notes.hvx");
     },
     "as a netCDF file"},
    {"NoGridVariable",
     [](auto& in, auto& out, std::string& input) {
       input = in.File("flat.nc");
       // Every variable is one-dimensional, so no variable gives a grid of rows and columns.
       WriteSmallNetcdf(input, NC_CLASSIC_MODEL, false);
       return out.File("flat.hvx");
     },
     "no variable of two or more dimensions"},
    {"TimeAmongLastTwo",
     [](auto& in, auto& out, std::string& input) {
       input = in.File("series.nc");
       // v has the unlimited time dimension as its last dimension, which the converter refuses.
       WriteSmallNetcdf(input, NC_NETCDF4, true);
       return out.File("series.hvx");
     },
     "nothing to convert: v has a time dimension among its last two"},
    {"MissingOutputFolder",
     [](auto&, auto& out, std::string& input) {
       // The input is a valid file, so only the output side can fail in this and the next two
       // cases.
       input = FerretFile("etopo60.cdf");
       return out.File("no/such/folder/etopo60.hvx");
     },
     "cannot write into"},
    {"OutputFolderIsAFile",
     [](auto&, auto& out, std::string& input) {
       input = FerretFile("etopo60.cdf");
       // A plain file stands where the output's folder should be.
       std::ofstream(out.File("plain")) << "x";
       return out.File("plain/etopo60.hvx");
     },
     "cannot write into"},
    {"UnwritableOutputFolder",
     [](auto&, auto& out, std::string& input) {
       input = FerretFile("etopo60.cdf");
       // The superuser writes into any ordinary folder; the kernel's /sys refuses even him.
       if (::geteuid() == 0) return std::string("/sys/etopo60.hvx");
       fs::create_directory(out.File("locked"));
       // The owner may read and enter the folder but not write to it, so creating the output
       // inside it fails.
       fs::permissions(out.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
       return out.File("locked/etopo60.hvx");
     },
     "cannot write into"},
};

class BadInputTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInputTest, ExitsOneWithAMessageAndLeavesNothing) {
  TempDir in, out, logs;
  std::string input;
  const std::string output = GetParam().setUp(in, out, input);
  // An assertion that failed in setUp, such as an NC_CHECK, ends the case before the program runs.
  if (HasFailure()) return;
  // Takes a snapshot of the output folder, so any file the failed run creates or leaves behind
  // shows up as a difference.
  const std::set<std::string> before = Listing(out.path());
  const ProgramRun run = RunNc2hvx({input, output}, logs);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // The message must start with the program name, not merely contain it.
  EXPECT_EQ(run.err.rfind("nc2hvx: ", 0), 0u) << run.err;
  EXPECT_EQ(Listing(out.path()), before);
  EXPECT_FALSE(fs::exists(output));
  // Restores write permission so that TempDir can remove the folders. The error_code form is used
  // because the "locked" folder exists only in the UnwritableOutputFolder case.
  fs::permissions(out.path(), fs::perms::owner_all, fs::perm_options::add);
  std::error_code ec;
  fs::permissions(out.File("locked"), fs::perms::owner_all, ec);
}

// Uses each case's name as the test name, so a failure reports which bad input caused it.
INSTANTIATE_TEST_SUITE_P(Nc2hvx, BadInputTest, ::testing::ValuesIn(BAD_CASES),
                         [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

TEST(Nc2hvxCommandLine, BadCommandLinesExitTwoWithTheUsage) {
  TempDir logs;
  // The cases cover too few or too many arguments, an unknown option, conflicting --single and
  // --multi, an unsupported encoding, an empty name in the list, and --vars without a value.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"in.nc"},
      {"in.nc", "out.hvx", "extra"},
      {"--frobnicate", "in.nc", "out.hvx"},
      {"--single", "--multi", "in.nc", "out.hvx"},
      {"--encoding", "vax", "in.nc", "out.hvx"},
      {"--vars", "SST,,AIRT", "in.nc", "out.hvx"},
      {"in.nc", "out.hvx", "--vars"},
  };
  for (const auto& args : cases) {
    const ProgramRun run = RunNc2hvx(args, logs);
    std::string shown;
    // Joins the arguments so that a failing expectation shows which command line caused it.
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_NE(run.err.find("usage: nc2hvx IN.nc OUT.hvx"), std::string::npos) << shown << run.err;
  }
  const ProgramRun help = RunNc2hvx({"--help"}, logs);
  EXPECT_EQ(help.status, 0);
  // --help writes to stdout and exits 0, unlike the usage errors above.
  EXPECT_NE(help.out.find("last two dimensions of a variable are the grid's rows and columns"), std::string::npos);
  EXPECT_NE(help.out.find("one record per time and depth"), std::string::npos);
}

// The options reach the file: chosen variables only, the multi-file form with its value files
// renamed beside the main file, network encoding; --quiet prints nothing.
TEST(Nc2hvxCommandLine, OptionsShapeTheFile) {
  TempDir out, logs;
  const ProgramRun run = RunNc2hvx({FerretFile("coads_climatology.cdf"), out.File("Coads.HVX"), "--vars", "SLP,SST",
                                    "--multi", "--encoding", "network", "--quiet"},
                                   logs);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  // The main file keeps the given name and its case. The value files take its stem with the
  // upper-case extensions .Z0 to .Z4.
  EXPECT_EQ(Listing(out.path()),
            (std::set<std::string>{"Coads.HVX", "Coads.Z0", "Coads.Z1", "Coads.Z2", "Coads.Z3", "Coads.Z4"}));
  OpenHvx file(out.File("Coads.HVX"));
  ASSERT_TRUE(file.ok());
  HvxLong encoding = 0, format = 0, count = 0;
  // A single call selects the opened file and reads three items, with the list closed by OP_END.
  HvxCall(OP_SELECT, ITEM_HVX, file.id(), OP_GET, ITEM_HVX_ENCODING, &encoding, ITEM_HVX_FORMAT, &format,
          ITEM_HVX_NUMZVARS, &count, OP_END);
  EXPECT_EQ(encoding, NETWORK_ENCODING);
  EXPECT_EQ(format, MULTI_FILE);
  EXPECT_EQ(count, 5);
  // Var returns a variable's number in the file, or -1 when the file lacks it, as it does for
  // AIRT, which was left out of --vars.
  EXPECT_EQ(file.Var("SLP"), 0);
  EXPECT_EQ(file.Var("SST"), 1);
  EXPECT_EQ(file.Var("AIRT"), -1);
  // Record 11 of SST must still hold a full 90 x 180 grid.
  EXPECT_EQ(file.Grid(file.Var("SST"), 11).size(), 90u * 180u);
}

}  // namespace
