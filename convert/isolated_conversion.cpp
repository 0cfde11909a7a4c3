#include "convert/isolated_conversion.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The child's reports, one line each: "P done total", "W text", and at the end "V name" for
// each variable, "N records total", and "O file" on success or "E error" on failure. Texts have their line ends
// replaced by blanks.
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
    std::fprintf(out_, "P %lld %lld\n", static_cast<long long>(done),
                 static_cast<long long>(total));
    std::fflush(out_);
  }

 private:
  std::FILE* out_;
};

[[noreturn]] void RunChild(int fd, const std::string& input, const std::string& output,
                           const ConversionOptions& options) {
  std::FILE* out = fdopen(fd, "w");
  if (!out) _exit(2);
  PipeListener listener(out);
  const ConversionResult result = ConvertNetcdfToHvx(input, output, options, &listener);
  for (const std::string& name : result.variables) std::fprintf(out, "V %s\n", name.c_str());
  std::fprintf(out, "N %lld %lld\n", static_cast<long long>(result.records),
               static_cast<long long>(result.totalRecords));
  if (result.ok) std::fprintf(out, "O %s\n", result.output.c_str());
  if (!result.ok) std::fprintf(out, "E %s\n", OneLine(result.error).c_str());
  std::fclose(out);
  _exit(result.ok ? 0 : 1);
}

// Removes the temporary files a child that died mid-way left in the output's folder.
void RemoveLeftovers(const std::string& output) {
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::absolute(output, ec).parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().rfind(".NC2HVX-", 0) == 0)
      std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

ConversionResult ConvertInChildProcess(const std::string& input, const std::string& output,
                                       const ConversionOptions& options,
                                       ConversionListener* listener) {
  ConversionResult result;
  int fds[2];
  if (pipe(fds) != 0) {
    result.error = std::string("cannot start the conversion: ") + std::strerror(errno);
    return result;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    result.error = std::string("cannot start the conversion: ") + std::strerror(errno);
    return result;
  }
  if (child == 0) {
    close(fds[0]);
    RunChild(fds[1], input, output, options);
  }
  close(fds[1]);
  if (std::FILE* in = fdopen(fds[0], "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, in)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.size() < 2) continue;
      const std::string rest = text.substr(2);
      switch (text[0]) {
        case 'P': {
          long long done = 0, total = 0;
          if (std::sscanf(rest.c_str(), "%lld %lld", &done, &total) == 2 && listener)
            listener->Progress(done, total);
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
    std::fclose(in);
  } else {
    close(fds[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.ok = true;
    if (result.output.empty()) result.output = output;
    return result;
  }
  result.ok = false;
  if (WIFSIGNALED(status)) {
    RemoveLeftovers(output);
    result.error = "the netCDF library failed on this file (signal " +
                   std::to_string(WTERMSIG(status)) + "); it cannot be converted";
  } else if (result.error.empty()) {
    result.error = "the conversion ended without a result";
  }
  return result;
}
