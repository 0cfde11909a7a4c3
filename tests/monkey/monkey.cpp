// zeph_monkey: drives the real zeph on an X display with a seeded stream of random but
// plausible input, and fails on the first crash, sanitizer report, leak, window that stops
// answering for 5 s, or modal box that nothing closes. On failure it prints the seed and the
// last 50 actions, so that the run can be replayed with the same seed.
//
// usage: zeph_monkey --zeph PROGRAM --display :N --work FOLDER [--seconds S] [--actions N]
//                    [--seed SEED] [--suppressions FILE] [FILE-OR-FOLDER...]
// The files (and the regular files of the folders) are copied into FOLDER/pool, from where
// zeph opens them: on its command line at each start and through File > Open and Load palette.
// zeph runs from a copy in FOLDER/bin with its own HOME, settings and runtime folder, started
// again whenever it ends by itself (File > Exit) with status 0 and a clean report. At the end
// it is closed as a user would, so that the leak check runs. Exit status 0 passed, 1 failed,
// 2 bad usage.
//
// Run as root, the monkey runs zeph as the user "nobody", owner of FOLDER's home, pool and
// runtime folders only: its file dialogs take random keys too (Backspace goes up a folder,
// Delete deletes what is selected, after a question the monkey may well answer Yes), and
// nothing else may be theirs to delete or overwrite, zeph's own copy included.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x_session.h"

namespace fs = std::filesystem;

namespace {

constexpr int ANSWER_MS = 5000;
constexpr size_t HISTORY = 50;

struct Options {
  std::string zeph, display, work, suppressions;
  double seconds = 60;
  long actions = -1;
  unsigned long long seed = 1;
  std::vector<std::string> pool;
};

// Every shortcut the menus carry, the keys of the windows and dialogs, and keys a user
// presses by mistake. Alt+F4 is left out: it ends the program, which File > Exit does too.
const char* const KEYS[] = {
    "ctrl+o",     "ctrl+s",    "ctrl+F4",    "shift+Delete", "ctrl+Insert", "ctrl+n", "ctrl+f", "ctrl+m",
    "ctrl+l",     "ctrl+r",    "ctrl+r",     "ctrl+r",       "ctrl+h",      "ctrl+g", "ctrl+i", "shift+F4",
    "shift+F5",   "ctrl+p",    "ctrl+d",     "shift+F1",     "F1",          "space",  "Escape", "Return",
    "Tab",        "shift+Tab", "Left",       "Right",        "Up",          "Down",   "Prior",  "Next",
    "Home",       "End",       "Delete",     "BackSpace",    "plus",        "minus",  "ctrl+a", "ctrl+c",
    "ctrl+v",     "ctrl+z",    "ctrl+w",     "ctrl+Tab",     "ctrl+F6",     "F10",    "Menu",   "ctrl+plus",
    "ctrl+minus", "ctrl+0",    "shift+Left", "shift+Right",  "Insert",      "F2",     "F5"};
const char MENU_LETTERS[] = "fevcsatwh";

struct Action {
  std::string text;
};

class Monkey {
 public:
  explicit Monkey(Options options) : o_(std::move(options)), rng_(o_.seed) {}
  int Run();

 private:
  bool Start();
  // Whether zeph is still running; when it ended, whether that was clean (then it is
  // started again) — a failure otherwise.
  bool StillGood();
  bool Act();
  void Fail(const std::string& why);
  void Note(const std::string& action);
  bool Answering(const std::vector<XWindowInfo>& windows);
  bool CloseModals();
  // Where zeph is stuck, when gdb is there to say: its threads' stacks, printed on failure.
  void TakeStacks();
  // The last 120 lines of a file, indented.
  std::string Report(const std::string& file) const;
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  std::string Garbage();
  std::string PoolFile() { return pool_.empty() ? std::string() : pool_[Pick(pool_.size())]; }
  void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void ClickIn(const XWindowInfo& w);
  void DragIn(const XWindowInfo& w);
  const XWindowInfo* Frame(const std::vector<XWindowInfo>& windows) const;
  // The modal window that holds the input: the one shown last (a message box over a dialog,
  // not the dialog). Null when none is shown.
  const XWindowInfo* NewestModal(const std::vector<XWindowInfo>& windows);

  Options o_;
  std::mt19937_64 rng_;
  XSession x_;
  std::vector<std::string> pool_;
  std::deque<std::string> history_;
  long count_ = 0;
  int starts_ = 0;
  pid_t pid_ = -1;
  std::string errFile_;
  std::string stacksFile_;            // zeph's threads where it stopped answering
  std::map<Window, long> firstSeen_;  // when each window was first seen shown
  long seen_ = 0;
  Window modal_ = 0;
  int modalAge_ = 0;
  bool failed_ = false;
  uid_t uid_ = 0;  // whom zeph runs as (when the monkey is root)
  gid_t gid_ = 0;
};

std::string Monkey::Garbage() {
  static const char NUMBERS[] = "0123456789.-+eE";
  static const char ANY[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-_+=*()[]{}<>!?@#$%^&|'\"";
  const int length = 1 + Pick(Chance(0.1) ? 200 : 12);
  const bool numeric = Chance(0.5);
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += numeric ? NUMBERS[Pick(sizeof NUMBERS - 1)] : ANY[Pick(sizeof ANY - 1)];
  }
  if (numeric && Chance(0.2)) text = Chance(0.5) ? "1e308" : "-99999999999999999999";
  return text;
}

void Monkey::Note(const std::string& action) {
  ++count_;
  history_.push_back(std::to_string(count_) + ": " + action);
  if (history_.size() > HISTORY) history_.pop_front();
}

std::string Monkey::Report(const std::string& file) const {
  std::string text;
  std::ifstream err(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  const size_t from = lines.size() > 120 ? lines.size() - 120 : 0;
  for (size_t i = from; i < lines.size(); ++i) text += "  " + lines[i] + "\n";
  return text;
}

void Monkey::Fail(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  std::fprintf(stderr, "FAIL: %s\nseed %llu, after %ld actions (zeph start %d)\nlast actions:\n", why.c_str(), o_.seed,
               count_, starts_);
  for (const std::string& a : history_) std::fprintf(stderr, "  %s\n", a.c_str());
  if (pid_ > 0) {
    std::fprintf(stderr, "zeph's windows, bottom to top:\n");
    for (const XWindowInfo& w : x_.WindowsOf(pid_)) {
      std::fprintf(stderr, "  0x%lx '%s' %dx%d+%d+%d%s%s, belongs to 0x%lx\n", w.id, w.title.c_str(), w.width, w.height,
                   w.x, w.y, w.modal ? " modal" : "", w.popup ? " pop-up" : "", w.transientFor);
    }
  }
  std::fprintf(stderr, "zeph's error output (%s):\n%s", errFile_.c_str(), Report(errFile_).c_str());
  if (!stacksFile_.empty()) {
    std::fprintf(stderr, "zeph's threads:\n%s", Report(stacksFile_).c_str());
  }
  std::fprintf(stderr, "replay: scripts/monkey %.0f %llu\n", o_.seconds, o_.seed);
}

bool Monkey::Start() {
  ++starts_;
  errFile_ = o_.work + "/zeph-" + std::to_string(starts_) + ".err";
  const std::string file = PoolFile();
  Note("start zeph" + (file.empty() ? std::string() : " " + fs::path(file).filename().string()));
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    const std::string home = o_.work + "/home";
    setenv("DISPLAY", o_.display.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (o_.work + "/runtime").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    setenv("TMPDIR", o_.work.c_str(), 1);
    setenv("ZEPH_INI", (home + "/ZEPH.INI").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_ACCESSIBILITY", "0", 1);
    unsetenv("SESSION_MANAGER");
    setenv("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=86", 1);
    setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1", 1);
    if (!o_.suppressions.empty()) {
      setenv("LSAN_OPTIONS", ("suppressions=" + o_.suppressions + ":print_suppressions=0").c_str(), 1);
    }
    if (chdir(home.c_str()) != 0) _exit(127);
    if (!freopen(errFile_.c_str(), "w", stderr)) _exit(127);
    if (!freopen((o_.work + "/zeph.out").c_str(), "a", stdout)) _exit(127);
    if (geteuid() == 0) {
      setenv("USER", "nobody", 1);
      setenv("LOGNAME", "nobody", 1);
      if (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(127);
    }
    const std::string program = o_.work + "/bin/zeph";
    if (file.empty()) {
      execl(program.c_str(), "zeph", static_cast<char*>(nullptr));
    } else {
      execl(program.c_str(), "zeph", file.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  // Its main window, before anything is sent.
  for (int i = 0; i < 300; ++i) {
    if (Frame(x_.WindowsOf(pid_))) return true;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      Fail("zeph ended while starting, status " + std::to_string(status));
      return false;
    }
    Pause(100);
  }
  Fail("zeph showed no main window in 30 s");
  return false;
}

const XWindowInfo* Monkey::Frame(const std::vector<XWindowInfo>& windows) const {
  // (A message box may be captioned "ZEPH" too: it is modal, the main window is not.)
  for (const XWindowInfo& w : windows) {
    if (!w.popup && !w.modal && (w.title == "ZEPH" || w.title.rfind("ZEPH: ", 0) == 0)) {
      return &w;
    }
  }
  return nullptr;
}

const XWindowInfo* Monkey::NewestModal(const std::vector<XWindowInfo>& windows) {
  // A window hidden (or gone, its id free again) is new when it shows again.
  for (auto it = firstSeen_.begin(); it != firstSeen_.end();) {
    bool shown = false;
    for (const XWindowInfo& w : windows) shown = shown || (w.modal && w.id == it->first);
    it = shown ? std::next(it) : firstSeen_.erase(it);
  }
  const XWindowInfo* newest = nullptr;
  long newestSeen = -1;
  for (const XWindowInfo& w : windows) {
    if (!w.modal) continue;
    const auto [at, added] = firstSeen_.emplace(w.id, seen_ + 1);
    if (added) ++seen_;
    if (at->second > newestSeen) {
      newest = &w;
      newestSeen = at->second;
    }
  }
  return newest;
}

// Sanitizer and leak reports name themselves on the error output.
bool Reported(const std::string& file, std::string* what) {
  std::ifstream err(file);
  for (std::string line; std::getline(err, line);) {
    if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
        line.find("ERROR: LeakSanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos ||
        line.find("SUMMARY: UndefinedBehaviorSanitizer") != std::string::npos) {
      *what = line;
      return true;
    }
  }
  return false;
}

bool Monkey::StillGood() {
  std::string what;
  if (Reported(errFile_, &what)) {
    Fail("sanitizer report: " + what);
    return false;
  }
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  pid_ = -1;
  if (Reported(errFile_, &what)) {
    Fail("sanitizer report: " + what);
    return false;
  }
  if (WIFSIGNALED(status)) {
    Fail(std::string("zeph crashed: signal ") + strsignal(WTERMSIG(status)));
    return false;
  }
  if (WEXITSTATUS(status) != 0) {
    Fail("zeph ended with status " + std::to_string(WEXITSTATUS(status)));
    return false;
  }
  Note("zeph ended cleanly");
  return Start();
}

void Monkey::TakeStacks() {
  const std::string stacks = o_.work + "/hang-stacks.txt";
  const std::string gdb = "command -v gdb >/dev/null && timeout 60 gdb -p " + std::to_string(pid_) +
                          " -batch -ex 'thread apply all bt 25' >" + stacks + " 2>&1";
  if (std::system(gdb.c_str()) == 0) stacksFile_ = stacks;
}

bool Monkey::Answering(const std::vector<XWindowInfo>& windows) {
  const XWindowInfo* frame = Frame(windows);
  if (!frame) return true;  // closing down: the end is checked by StillGood
  if (x_.Ping(frame->id, ANSWER_MS)) return true;
  if (!StillGood()) return false;
  if (pid_ < 0) return true;
  TakeStacks();
  Fail("the main window did not answer for 5 s");
  return false;
}

void Monkey::ClickIn(const XWindowInfo& w) {
  const int x = w.x + Pick(std::max(1, w.width));
  const int y = w.y + Pick(std::max(1, w.height));
  const int kind = Pick(10);
  const char* modifier = kind == 7 ? "shift" : kind == 8 ? "ctrl" : nullptr;
  const unsigned button = kind == 6 ? 3 : kind == 9 ? (Chance(0.5) ? 4 : 5) : 1;
  const bool twice = kind == 5;
  Note("click" + std::string(modifier ? std::string(" ") + modifier : "") + " button " + std::to_string(button) +
       (twice ? " double" : "") + " at " + std::to_string(x) + "," + std::to_string(y) + " in '" + w.title + "'");
  x_.MoveTo(x, y);
  if (modifier) x_.Modifier(modifier, true);
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    x_.Button(button, true);
    x_.Button(button, false);
  }
  if (modifier) x_.Modifier(modifier, false);
}

void Monkey::DragIn(const XWindowInfo& w) {
  const int x0 = w.x + Pick(std::max(1, w.width)), y0 = w.y + Pick(std::max(1, w.height));
  const int x1 = w.x + Pick(std::max(1, w.width)), y1 = w.y + Pick(std::max(1, w.height));
  const char* modifier = Chance(0.2) ? "shift" : Chance(0.2) ? "ctrl" : nullptr;
  Note("drag" + std::string(modifier ? std::string(" ") + modifier : "") + " " + std::to_string(x0) + "," +
       std::to_string(y0) + " to " + std::to_string(x1) + "," + std::to_string(y1) + " in '" + w.title + "'");
  x_.MoveTo(x0, y0);
  if (modifier) x_.Modifier(modifier, true);
  x_.Button(1, true);
  const int steps = 1 + Pick(6);
  for (int i = 1; i <= steps; ++i) {
    x_.MoveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    x_.Flush();
    Pause(5);
  }
  x_.Button(1, false);
  if (modifier) x_.Modifier(modifier, false);
}

// One action at random, aimed at a window of zeph's: a modal box when one is up (it holds
// the input), else mostly the main frame.
bool Monkey::Act() {
  std::vector<XWindowInfo> windows = x_.WindowsOf(pid_);
  const XWindowInfo* frame = Frame(windows);
  if (!frame) {
    Pause(50);
    return StillGood();
  }
  const XWindowInfo* modal = NewestModal(windows);
  std::vector<const XWindowInfo*> tops;
  for (const XWindowInfo& w : windows) {
    if (!w.popup) tops.push_back(&w);
  }
  // A modal box the input has not closed after many actions gets Escape, then the close
  // button a window manager would give it; a box that outlives both has no way out.
  if (modal && modal->id == modal_) {
    ++modalAge_;
  } else {
    modal_ = modal ? modal->id : 0;
    modalAge_ = 0;
  }
  if (modal && modalAge_ >= 40) {
    const int tries = modalAge_ - 40;
    if (tries >= 6) {
      Fail("the modal box '" + modal->title + "' cannot be closed (Escape, close button)");
      return false;
    }
    x_.Focus(modal->id);
    if (tries < 3) {
      Note("Escape to close '" + modal->title + "'");
      x_.Key("Escape");
    } else {
      Note("close button of '" + modal->title + "'");
      x_.Close(modal->id);
    }
    return true;
  }

  const XWindowInfo* target = modal;
  if (!target) {
    target = Chance(0.6) || tops.empty() ? frame : tops[Pick(tops.size())];
  }
  const bool popupOpen = windows.size() > tops.size();
  if (!popupOpen || Chance(0.3)) x_.Focus(target->id);

  const int kind = Pick(100);
  if (kind < 30) {
    const char* key = KEYS[Pick(sizeof KEYS / sizeof *KEYS)];
    Note(std::string("key ") + key + " in '" + target->title + "'");
    x_.Key(key);
  } else if (kind < 45 && !modal) {
    // A menu command: the menu by its letter, some rows down, maybe into a pop-up, Return.
    std::string path = std::string("alt+") + MENU_LETTERS[Pick(sizeof MENU_LETTERS - 1)];
    x_.Focus(frame->id);
    x_.Key(path);
    x_.Flush();
    Pause(20);
    for (int i = Pick(10); i > 0; --i) {
      x_.Key("Down");
      path += " Down";
    }
    if (Chance(0.3)) {
      x_.Key("Right");
      path += " Right";
      for (int i = Pick(8); i > 0; --i) {
        x_.Key("Down");
        path += " Down";
      }
    }
    const char* last = Chance(0.9) ? "Return" : "Escape";
    x_.Key(last);
    Note("menu " + path + " " + last);
  } else if (kind < 65) {
    ClickIn(*target);
  } else if (kind < 75) {
    DragIn(*target);
  } else if (kind < 85) {
    const std::string text = Garbage();
    const bool enter = Chance(0.5);
    Note("type '" + text + "' in '" + target->title + "'" + (enter ? " + Return" : ""));
    x_.Type(text);
    if (enter) x_.Key("Return");
  } else if (kind < 92 && !modal) {
    // A file through the open dialog (or the palette's, now and then).
    const std::string file = PoolFile();
    if (file.empty()) return true;
    const char* key = Chance(0.85) ? "ctrl+o" : "ctrl+l";
    x_.Focus(frame->id);
    x_.Key(key);
    x_.Flush();
    Window dialog = 0;
    for (int i = 0; i < 40 && !dialog; ++i) {
      Pause(50);
      const std::vector<XWindowInfo> now = x_.WindowsOf(pid_);
      if (const XWindowInfo* w = NewestModal(now)) dialog = w->id;
    }
    Note(std::string(key) + " and '" + fs::path(file).filename().string() + "'");
    if (!dialog) return true;
    x_.Focus(dialog);
    x_.Key("ctrl+a");
    x_.Type(file);
    x_.Key("Return");
  } else if (kind < 96 && !modal) {
    // The play panel, shown and clicked.
    x_.Focus(frame->id);
    x_.Key("ctrl+p");
    x_.Flush();
    Pause(30);
    for (const XWindowInfo& w : x_.WindowsOf(pid_)) {
      if (w.title == "Play Panel") {
        x_.Focus(w.id);
        ClickIn(w);
        return true;
      }
    }
    Note("ctrl+p (no play panel shown)");
  } else {
    // Another top-level window to the front (no window manager does it here).
    const XWindowInfo* w = modal ? modal : tops[Pick(tops.size())];
    Note("focus '" + w->title + "'");
    x_.Focus(w->id);
  }
  return true;
}

// At the end: every box closed, then the main window, as its close button does.
bool Monkey::CloseModals() {
  for (int i = 0; i < 20; ++i) {
    const std::vector<XWindowInfo> windows = x_.WindowsOf(pid_);
    bool any = false;
    for (const XWindowInfo& w : windows) {
      if (w.popup) {
        any = true;
        x_.Key("Escape");
      }
    }
    if (const XWindowInfo* w = NewestModal(windows)) {
      any = true;
      x_.Focus(w->id);
      x_.Key("Escape");
      if (i >= 5) x_.Close(w->id);
    }
    if (!any) return true;
    x_.Flush();
    Pause(200);
  }
  return false;
}

int Monkey::Run() {
  if (!x_.Open(o_.display)) return 1;
  fs::create_directories(o_.work + "/bin");
  fs::create_directories(o_.work + "/pool");
  fs::create_directories(o_.work + "/home/.config");
  fs::create_directories(o_.work + "/runtime");
  chmod((o_.work + "/runtime").c_str(), 0700);
  fs::copy_file(o_.zeph, o_.work + "/bin/zeph", fs::copy_options::overwrite_existing);
  const fs::path beside = fs::path(o_.zeph).parent_path();
  std::error_code ignored;
  fs::copy(beside / "COASTLINE.BIN", o_.work + "/bin/COASTLINE.BIN", ignored);
  // The worker zeph starts for each netCDF conversion, found beside the program.
  fs::copy(beside / "zeph-convert-worker", o_.work + "/bin/zeph-convert-worker", ignored);
  fs::copy(beside / "help", o_.work + "/bin/help", fs::copy_options::recursive, ignored);
  for (const std::string& source : o_.pool) {
    std::vector<fs::path> files;
    if (fs::is_directory(source)) {
      for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (fs::is_regular_file(source)) {
      files.push_back(source);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      // Names from different folders may clash: each copy gets its own number.
      const fs::path copy = fs::path(o_.work) / "pool" / (std::to_string(pool_.size()) + "-" + f.filename().string());
      fs::copy_file(f, copy, fs::copy_options::overwrite_existing, ignored);
      pool_.push_back(copy.string());
    }
  }
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
      std::fprintf(stderr, "monkey: run as root, but there is no user nobody to run zeph as\n");
      return 1;
    }
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;
    // Its home, the pool and the runtime folder become nobody's; the folder of the run and
    // the program's own folder stay root's, out of its reach (it deleted them once).
    const auto own = [this](const fs::path& p) {
      if (lchown(p.c_str(), uid_, gid_) != 0) std::perror(p.c_str());
    };
    for (const char* folder : {"/home", "/pool", "/runtime"}) {
      own(o_.work + folder);
      for (const auto& entry : fs::recursive_directory_iterator(o_.work + folder)) {
        own(entry.path());
      }
    }
    chmod(o_.work.c_str(), 0755);
  }
  std::printf("monkey: seed %llu, %zu files in the pool, %s on %s\n", o_.seed, pool_.size(),
              o_.actions >= 0 ? (std::to_string(o_.actions) + " actions").c_str()
                              : (std::to_string(static_cast<long>(o_.seconds)) + " s").c_str(),
              o_.display.c_str());
  std::fflush(stdout);

  const auto begin = std::chrono::steady_clock::now();
  const auto elapsed = [&begin] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  };
  bool good = Start();
  while (good && (o_.actions >= 0 ? count_ < o_.actions : elapsed() < o_.seconds)) {
    good = Act();
    x_.Flush();
    Pause(Pick(3) == 0 ? 30 : 5);
    if (good && count_ % 5 == 0) good = Answering(x_.WindowsOf(pid_));
    if (good) good = StillGood();
  }
  if (good && pid_ > 0) {
    Note("close zeph");
    CloseModals();
    std::vector<XWindowInfo> windows = x_.WindowsOf(pid_);
    if (const XWindowInfo* frame = Frame(windows)) x_.Close(frame->id);
    x_.Flush();
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) Pause(100);
      // A question at closing gets its answer from the close loop.
      if (!ended && i % 20 == 19) CloseModals();
    }
    if (!ended) {
      TakeStacks();
      Fail("zeph did not end within 60 s of closing its main window");
    } else {
      pid_ = -1;
      std::string what;
      if (Reported(errFile_, &what)) {
        Fail("sanitizer report: " + what);
      } else if (WIFSIGNALED(status)) {
        Fail(std::string("zeph crashed at closing: signal ") + strsignal(WTERMSIG(status)));
      } else if (WEXITSTATUS(status) != 0) {
        Fail("zeph ended with status " + std::to_string(WEXITSTATUS(status)) + " at closing");
      }
    }
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::printf("monkey: seed %llu, %ld actions in %.0f s, %d starts of zeph: %s\n", o_.seed, count_, elapsed(), starts_,
              failed_ ? "FAILED" : "passed");
  return failed_ ? 1 : 0;
}

bool ParseOptions(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--zeph")
      o->zeph = value();
    else if (a == "--display")
      o->display = value();
    else if (a == "--work")
      o->work = value();
    else if (a == "--suppressions")
      o->suppressions = value();
    else if (a == "--seconds")
      o->seconds = std::atof(value().c_str());
    else if (a == "--actions")
      o->actions = std::atol(value().c_str());
    else if (a == "--seed")
      o->seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a.rfind("--", 0) == 0)
      return false;
    else
      o->pool.push_back(a);
  }
  return !o->zeph.empty() && !o->display.empty() && !o->work.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: zeph_monkey --zeph PROGRAM --display :N --work FOLDER [--seconds S] "
                 "[--actions N] [--seed SEED] [--suppressions FILE] [FILE-OR-FOLDER...]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  options.work = fs::absolute(options.work).string();
  if (!options.suppressions.empty()) {
    options.suppressions = fs::absolute(options.suppressions).string();
  }
  return Monkey(options).Run();
}
