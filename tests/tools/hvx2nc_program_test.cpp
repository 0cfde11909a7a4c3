// The hvx2nc program: exit 0 and one line, 1 with a message and nothing left behind, 2 with
// the usage.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Joins the test-data folder, fixed at build time as ZEPH_TEST_DATA, with a file name.
std::string ReferenceFile(const std::string& name) { return std::string(ZEPH_TEST_DATA) + "/" + name; }

ProgramRun RunHvx2nc(const std::vector<std::string>& args, const TempDir& logs) {
  return RunProgram(logs, HVX2NC_PATH, args);
}

TEST(Hvx2ncProgram, ExitCodesAndMessages) {
  TempDir out, logs;
  const std::string winds = ReferenceFile("winds.hvx");
  ProgramRun run = RunHvx2nc({winds, out.File("winds.nc")}, logs);
  EXPECT_EQ(run.status, 0) << run.err;
  // The success line names the output path, the variables written and the record count, and ends
  // with a newline.
  EXPECT_EQ(run.out, "hvx2nc: wrote " + out.File("winds.nc") + ": 2 variables (UWND, VWND), 132 records\n");
  run = RunHvx2nc({winds, out.File("v.nc"), "--vars", "VWND", "--quiet"}, logs);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");

  // Status 1 marks inputs, variables or outputs that fail; status 2 marks command lines that
  // cannot be parsed. Each message only has to appear somewhere in stderr.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } FAILURES[] = {
      {{out.File("missing.hvx"), out.File("x.nc")}, 1, "hvx2nc: cannot read"},
      {{winds, out.File("x.nc"), "--vars", "WIND"}, 1, "hvx2nc: "},
      {{winds, out.File("x.nc"), "--vars", "LAT"}, 1, "LAT is a coordinate or record label"},
      {{winds, out.File("no/such/folder/x.nc")}, 1, "cannot write into"},
      {{winds}, 2, "usage: hvx2nc IN.hvx OUT.nc"},
      {{winds, out.File("x.nc"), "--frobnicate"}, 2, "unknown option --frobnicate"},
      {{winds, out.File("x.nc"), "--vars", "A,,B"}, 2, "an empty variable name"},
  };
  // These are the only files the two successful runs wrote. Every failing run must leave the
  // folder listing exactly this, so a failed conversion must not leave behind x.nc or any other
  // file.
  const std::set<std::string> before = {"winds.nc", "v.nc"};
  for (const auto& f : FAILURES) {
    run = RunHvx2nc(f.args, logs);
    EXPECT_EQ(run.status, f.status) << f.args.back();
    EXPECT_NE(run.err.find(f.message), std::string::npos) << run.err;
    std::set<std::string> now;
    for (const auto& e : fs::directory_iterator(out.path())) now.insert(e.path().filename().string());
    EXPECT_EQ(now, before) << f.args.back();
  }
  // The table's WIND case only checks the "hvx2nc: " prefix. This check requires the message to
  // name the variable that was not found.
  EXPECT_NE(RunHvx2nc({winds, out.File("x.nc"), "--vars", "WIND"}, logs).err.find("no variable named WIND"),
            std::string::npos);
}

}  // namespace
