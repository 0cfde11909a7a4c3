/*
 * Runs a program in a child process, with no shell, and captures its output. Standard output and
 * standard error go to two files in the scratch folder, which are read back after the child has
 * exited.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

// The child gets the test's own environment.
extern char** environ;

ProgramRun RunProgram(const TempDir& scratch, const std::string& program, const std::vector<std::string>& args) {
  const std::string out = scratch.File("stdout.txt"), err = scratch.File("stderr.txt");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  // posix_spawnp searches PATH when the program name has no slash; if it fails, run keeps status
  // -1 and empty output.
  const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ProgramRun run;
  if (failed) return run;
  int status = 0;
  // Retries a wait cut short by a signal.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal reports -1, like one that never started.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  return run;
}

std::string ProgramBesideTest(const std::string& name) {
  char self[4096] = {};
  // readlink does not add a terminator, so n gives the length; on failure the path is empty, rfind
  // yields npos, npos + 1 is 0, and only name is returned.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1) + name;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
