// Conversions in a worker process: what reaches the worker, and what the caller is told when
// the worker cannot start or falls silent. Stand-in workers are small shell scripts.
#include "convert/isolated_conversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

struct Heard : ConversionListener {
  void Warning(const std::string& text) override { warnings.push_back(text); }
  void Progress(std::int64_t done, std::int64_t total) override { progress.push_back({done, total}); }
  std::vector<std::string> warnings;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
};

std::string Script(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.File(name);
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
  return path;
}

TEST(IsolatedConversion, TheWorkerGetsNamesVerbatimAndNoneOfTheCallersFiles) {
  TempDir dir;
  // Each argument, then each open descriptor of the worker, as a warning.
  const std::string worker = Script(dir, "echo-worker",
                                    "for a in \"$@\"; do echo \"W arg $a\"; done\n"
                                    "for f in /proc/$$/fd/*; do echo \"W fd ${f##*/}\"; done\n"
                                    "echo 'N 3 6'\necho \"O $2.hvx\"\n");
  // An inheritable descriptor, numbered well above any the shell opens for itself.
  const int first = ::open(dir.File("echo-worker").c_str(), O_RDONLY);
  const int open = fcntl(first, F_DUPFD, 200);
  close(first);
  ASSERT_GE(open, 200);
  ConversionOptions options;
  options.singleFile = false;
  options.encoding = NETWORK_ENCODING;
  options.variables = {"-v", "--help", "two words"};
  Heard heard;
  const ConversionResult result =
      ConvertInChildProcess("-in put.nc", "--out", options, &heard, WorkerLaunch{worker, 10});
  close(open);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.output, "--out.hvx");
  EXPECT_EQ(result.records, 3);
  std::vector<std::string> arguments, descriptors;
  for (const std::string& w : heard.warnings)
    (w.rfind("arg ", 0) == 0 ? arguments : descriptors).push_back(w.substr(w.find(' ') + 1));
  EXPECT_EQ(arguments, (std::vector<std::string>{"-in put.nc", "--out", "0", "1", "-v", "--help", "two words"}));
  ASSERT_FALSE(descriptors.empty());
  for (const std::string& fd : descriptors) EXPECT_NE(fd, std::to_string(open));
}

TEST(IsolatedConversion, ASilentWorkerIsStoppedAndAMissingOneReported) {
  TempDir dir;
  const std::string silent = Script(dir, "silent-worker", "echo 'P 1 2'\nexec sleep 60\n");
  std::ofstream(dir.File(".NC2HVX-left")) << "partial";
  Heard heard;
  const ConversionResult stopped = ConvertInChildProcess("in.nc", dir.File("out"), {}, &heard, WorkerLaunch{silent, 1});
  EXPECT_FALSE(stopped.ok);
  EXPECT_NE(stopped.error.find("stopped answering"), std::string::npos) << stopped.error;
  EXPECT_EQ(heard.progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 2}}));
  EXPECT_FALSE(std::ifstream(dir.File(".NC2HVX-left")).good());

  const ConversionResult missing =
      ConvertInChildProcess("in.nc", dir.File("out"), {}, nullptr, WorkerLaunch{dir.File("no-such-worker"), 1});
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("cannot start the conversion"), std::string::npos) << missing.error;
}

TEST(IsolatedConversion, TheWorkerIsFoundBesideTheProgram) {
  // The tests are built beside the programs, and so is the worker.
  const std::string worker = ConversionWorkerPath();
  ASSERT_FALSE(worker.empty());
  EXPECT_EQ(access(worker.c_str(), X_OK), 0);
}

}  // namespace
