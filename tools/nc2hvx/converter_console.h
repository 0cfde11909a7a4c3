// What nc2hvx and hvx2nc share on the console: the --vars list, warnings and the progress line
// on standard error, and the closing line that says what was written.
#pragma once

#include <sys/stat.h>
#include <cstdint>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "convert/netcdf_to_hvx.h"

// "A,B,C" as its items (empty ones kept, so that they can be refused).
inline std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) items.push_back(item);
  if (text.empty() || text.back() == ',') items.emplace_back();  // getline drops a last empty item
  return items;
}

// Says what is wrong with the command line and how it goes; returns the exit status 2.
inline int BadCommandLine(const char* program, const char* usage, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s", program, why.c_str(), usage);
  return 2;
}

// Warnings and, for large inputs (many megabytes or many records), a progress line on standard
// error, rewritten as each percent of the records is done; each line led by the program's name.
class ConsoleListener : public ConversionListener {
 public:
  ConsoleListener(const char* program, bool quiet, bool large) : program_(program), quiet_(quiet), large_(large) {}
  ~ConsoleListener() override { EndLine(); }

  void Warning(const std::string& text) override {
    if (quiet_) return;
    EndLine();
    std::fprintf(stderr, "%s: warning: %s\n", program_, text.c_str());
  }
  void Progress(std::int64_t done, std::int64_t total) override {
    if (quiet_ || !(large_ || total >= MANY_RECORDS)) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent_ && done != total) return;
    lastPercent_ = percent;
    std::fprintf(stderr, "\r%s: %lld/%lld records", program_, static_cast<long long>(done),
                 static_cast<long long>(total));
    std::fflush(stderr);
    lineOpen_ = true;
  }
  void EndLine() {
    if (lineOpen_) std::fputc('\n', stderr);
    lineOpen_ = false;
  }

 private:
  static constexpr std::int64_t MANY_RECORDS = 500;
  const char* program_;
  bool quiet_, large_;
  bool lineOpen_ = false;
  int lastPercent_ = -1;
};

// Runs a conversion of input (convert takes the listener and gives the ConversionResult) with
// a progress line when the input is large, then prints the error, or unless quiet what was
// written. Returns the exit status: 0 written, 1 failed.
template <class Convert>
int ConvertOnConsole(const char* program, const std::string& input, bool quiet, Convert convert) {
  struct stat st;
  const bool large = ::stat(input.c_str(), &st) == 0 && st.st_size >= (64LL << 20);
  ConversionResult result;
  {
    ConsoleListener listener(program, quiet, large);
    result = convert(listener);
  }
  if (!result.ok) {
    std::fprintf(stderr, "%s: %s\n", program, result.error.c_str());
    return 1;
  }
  if (!quiet) {
    std::string names;
    for (const std::string& n : result.variables) names += (names.empty() ? "" : ", ") + n;
    std::printf("%s: wrote %s: %zu variable%s (%s), %lld record%s\n", program, result.output.c_str(),
                result.variables.size(), result.variables.size() == 1 ? "" : "s", names.c_str(),
                static_cast<long long>(result.records), result.records == 1 ? "" : "s");
  }
  return 0;
}
