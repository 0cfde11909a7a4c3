#include "convert/isolated_conversion.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

// The worker's arguments: INPUT OUTPUT SINGLE ENCODING [VARIABLE...], SINGLE being 1 for the
// single-file form and 0 for the multi-file one, ENCODING the HVX encoding number. Fixed
// positions, so that no file or variable name is ever read as an option.
constexpr int FIXED_ARGUMENTS = 4;

// The worker's reports, one line each: "P done total", "W text", and at the end "V name" for
// each variable, "N records total", and "O file" on success or "E error" on failure. Texts
// have their line ends replaced by blanks.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

class PipeListener : public ConversionListener {
 public:
  explicit PipeListener(std::FILE* out) : out_(out) {}
  void Warning(const std::string& text) override {
    std::fprintf(out_, "W %s\n", OneLine(text).c_str());
    std::fflush(out_);
  }
  void Progress(std::int64_t done, std::int64_t total) override {
    std::fprintf(out_, "P %lld %lld\n", static_cast<long long>(done), static_cast<long long>(total));
    std::fflush(out_);
  }

 private:
  std::FILE* out_;
};

// Takes one report line into the result or the listener.
void TakeReport(const std::string& text, ConversionResult& result, ConversionListener* listener) {
  if (text.size() < 2) return;
  const std::string rest = text.substr(2);
  switch (text[0]) {
    case 'P': {
      long long done = 0, total = 0;
      if (std::sscanf(rest.c_str(), "%lld %lld", &done, &total) == 2 && listener) listener->Progress(done, total);
      break;
    }
    case 'W':
      if (listener) listener->Warning(rest);
      break;
    case 'V': result.variables.push_back(rest); break;
    case 'N': {
      long long records = 0, total = 0;
      if (std::sscanf(rest.c_str(), "%lld %lld", &records, &total) == 2) {
        result.records = records;
        result.totalRecords = total;
      }
      break;
    }
    case 'O': result.output = rest; break;
    case 'E': result.error = rest; break;
    default: break;
  }
}

// Removes the temporary files a worker that died mid-way left in the output's folder.
void RemoveLeftovers(const std::string& output) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(output, ec).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(".NC2HVX-", 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

// Starts the worker with its standard output on the write end of a pipe; returns its process id
// and the read end, or -1 with errno set.
pid_t StartWorker(const std::string& program, const std::vector<std::string>& arguments, int& readEnd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  // Nothing else of this program (its files, sockets, the display connection) reaches the worker.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (failed) {
    close(fds[0]);
    errno = failed;
    return -1;
  }
  readEnd = fds[0];
  return pid;
}

// Reads the worker's reports until it closes its output. False when it said nothing for the
// silence limit.
bool ReadReports(int fd, int silenceLimitSeconds, ConversionResult& result, ConversionListener* listener) {
  std::string pending;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, silenceLimitSeconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
      TakeReport(pending.substr(start, end - start), result, listener);
    pending.erase(0, start);
  }
  if (!pending.empty()) TakeReport(pending, result, listener);
  return true;
}

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

}  // namespace

std::string ConversionWorkerPath() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  for (const char* place : {"/zeph-convert-worker", "/../libexec/zeph/zeph-convert-worker"}) {
    const std::string path = folder + place;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

ConversionResult ConvertInChildProcess(const std::string& input, const std::string& output,
                                       const ConversionOptions& options, ConversionListener* listener,
                                       const WorkerLaunch& launch) {
  ConversionResult result;
  const std::string program = launch.program.empty() ? ConversionWorkerPath() : launch.program;
  if (program.empty()) {
    result.error = "cannot start the conversion: its worker, zeph-convert-worker, is not installed beside the program";
    return result;
  }
  std::vector<std::string> arguments = {program, input, output, options.singleFile ? "1" : "0",
                                        std::to_string(static_cast<int>(options.encoding))};
  arguments.insert(arguments.end(), options.variables.begin(), options.variables.end());
  int fd = -1;
  const pid_t worker = StartWorker(program, arguments, fd);
  if (worker < 0) {
    result.error = "cannot start the conversion (" + program + "): " + std::strerror(errno);
    return result;
  }
  const bool answered = ReadReports(fd, launch.silenceLimitSeconds, result, listener);
  close(fd);
  if (!answered) kill(worker, SIGKILL);
  int status = 0;
  while (waitpid(worker, &status, 0) < 0 && errno == EINTR) {
  }
  if (answered && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.ok = true;
    if (result.output.empty()) result.output = output;
    return result;
  }
  result.ok = false;
  if (!answered) {
    RemoveLeftovers(output);
    result.error = "the conversion stopped answering for " + std::to_string(launch.silenceLimitSeconds) +
                   " s and was ended; the netCDF library may be stuck on this file";
  } else if (WIFSIGNALED(status)) {
    RemoveLeftovers(output);
    result.error = "the netCDF library failed on this file (signal " + std::to_string(WTERMSIG(status)) +
                   "); it cannot be converted";
  } else if (result.error.empty()) {
    result.error = "the conversion ended without a result";
  }
  return result;
}

int RunConversionWorker(int argc, char** argv) {
  if (argc < 1 + FIXED_ARGUMENTS) {
    std::fprintf(stderr, "usage: zeph-convert-worker INPUT OUTPUT SINGLE ENCODING [VARIABLE...]\n");
    return 2;
  }
  ConversionOptions options;
  options.singleFile = std::strcmp(argv[3], "0") != 0;
  options.encoding = static_cast<HvxEncoding>(std::atoi(argv[4]));
  for (int i = 1 + FIXED_ARGUMENTS; i < argc; ++i) options.variables.emplace_back(argv[i]);
  PipeListener listener(stdout);
  const ConversionResult result = ConvertNetcdfToHvx(argv[1], argv[2], options, &listener);
  for (const std::string& name : result.variables) std::printf("V %s\n", name.c_str());
  std::printf("N %lld %lld\n", static_cast<long long>(result.records), static_cast<long long>(result.totalRecords));
  if (result.ok) std::printf("O %s\n", result.output.c_str());
  if (!result.ok) std::printf("E %s\n", OneLine(result.error).c_str());
  return std::fflush(stdout) == 0 && result.ok ? 0 : 1;
}
