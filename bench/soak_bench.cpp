// A long session in one process: the desktop program (its state and main frame, offscreen)
// opens and closes FILES files of tests/data round-robin and makes IMAGES images among them —
// every rendering style, magnification and projection, record stepping, views, crops,
// palette changes — then closes them. It prints the resident memory and the number of open
// file descriptors after the first tenth of the files (the baseline), at every further tenth,
// the peak, and at the end, and the end's growth over the baseline.
//
// usage: soak_bench [FILES [IMAGES]]   (default 1000 files, 2000 images)
// Not a test: what it measures is reported, not judged.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "gui/image_window.h"
#include "gui/main_frame.h"
#include "gui/program.h"
#include "report/prompt.h"

namespace {

// Resident set and its peak, in KiB, from /proc/self/status.
long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return -1;
}

long OpenDescriptors() {
  long n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

struct Sample {
  int files = 0, images = 0;
  long rss = 0, fds = 0;
};

Sample Measure(int files, int images) { return {files, images, StatusKiB("VmRSS:"), OpenDescriptors()}; }

void Print(const char* what, const Sample& s) {
  std::printf("%-10s %6d files %6d images  RSS %8.1f MiB  %4ld fds\n", what, s.files, s.images, s.rss / 1024.0, s.fds);
  std::fflush(stdout);
}

// A data file of the session, with what Run needs for a Globe map: its latitude and longitude
// variables by menu position (0 where it has none).
struct SoakFile {
  std::string path;
  int latitude = 0, longitude = 0;
  int variables = 1;
};

// What the event loop does between two user actions, windows closed with deleteLater
// included (processEvents alone leaves them, outside a running loop).
void Settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int images = argc > 2 ? std::atoi(argv[2]) : 2000;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  QTemporaryDir dir;
  const QString data = QStringLiteral(ZEPH_TEST_DATA);
  for (const QString& name : QDir(data).entryList(QDir::Files)) {
    QFile::copy(data + "/" + name, dir.filePath(name));
  }
  // coads: SST, AIRT ... on a 180 x 90 grid of 12 months; etopo60: ROSE with latitude and
  // longitude as its second and third variables; levitus and winds: depth levels and months;
  // windsv1: the same in the old format.
  const std::vector<SoakFile> pool = {
      {dir.filePath("coads.hvx").toStdString(), 0, 0, 4},   {dir.filePath("etopo60.hvx").toStdString(), 2, 3, 3},
      {dir.filePath("levitus.hvx").toStdString(), 0, 0, 3}, {dir.filePath("winds.hvx").toStdString(), 0, 0, 3},
      {dir.filePath("windsv1.hvx").toStdString(), 0, 0, 3},
  };

  SilentPrompt prompt;
  Program program(prompt, {dir.filePath("zeph").toStdString(), dir.filePath("ZEPH.INI").toStdString(), QString()});
  MainFrame& frame = program.Frame();
  frame.SetDialogRunner([](QDialog&) { return 0; });
  frame.resize(1000, 800);
  frame.show();

  const int styles[] = {CM_STYLE_AS_IS, CM_STYLE_GLOBE_POINT, CM_STYLE_GLOBE_WARP, CM_STYLE_GLOBE_SMOOTHED,
                        CM_STYLE_GLOBE_BILINEAR};
  const int magnifications[] = {CM_MAGNIFICATION_HALF, CM_MAGNIFICATION_1, CM_MAGNIFICATION_2, CM_MAGNIFICATION_3};
  const int projections[] = {CM_PROJECTION_AZIMUTHAL, CM_PROJECTION_ORTHOGRAPHIC, CM_PROJECTION_MOLLWEIDE};
  const int palettes[] = {CM_GREY_SCALE,      CM_INVERT_COLORS,       CM_NEGATIVE_COLORS,
                          CM_SHIPPED_PALETTE, CM_SHIPPED_PALETTE + 1, CM_SHIPPED_PALETTE + 2};
  const int views[] = {CM_VIEW_FLIP, CM_VIEW_MIRROR, CM_VIEW_NORMAL};

  const auto begin = std::chrono::steady_clock::now();
  Sample baseline, peak;
  int made = 0, shown = 0, globeTurn = 0;
  int shownByStyle[5] = {};
  for (int f = 0; f < files; ++f) {
    const SoakFile& file = pool[f % pool.size()];
    if (!frame.OpenFile(file.path)) {
      std::fprintf(stderr, "soak: cannot open %s\n", file.path.c_str());
      return 1;
    }
    // This file's share of the images: the rest spread evenly over the files left.
    const int share = (images - made) / (files - f);
    for (int i = 0; i < share; ++i, ++made) {
      // Every style in turn on the file with latitude and longitude; the others as is.
      const int style = file.latitude ? styles[globeTurn++ % 5] : CM_STYLE_AS_IS;
      frame.Command(CM_PSEUDOCOLOR_NONE + 1 + made % file.variables);
      frame.Command(style);
      if (style != CM_STYLE_AS_IS) {
        frame.Command(CM_LATITUDE_NONE + file.latitude);
        frame.Command(CM_LONGITUDE_NONE + file.longitude);
        frame.Command(projections[made % 3]);
      }
      frame.Command(magnifications[made % 4]);
      frame.Command(CM_RUN);
      QApplication::processEvents();
      const std::vector<ImageChild*> windows = frame.ImageWindows();
      if (windows.empty()) continue;
      ++shown;
      ++shownByStyle[style - CM_STYLE_AS_IS];
      ImageChild* image = windows.back();
      // Record stepping on every other image, a view on every third, a crop on every
      // fifth (a drag over the top left of the window, then Crop), the palette on every
      // seventh.
      if (made % 2 == 0) {
        frame.Command(CM_NEXT_RECORD);
        frame.Command(CM_NEXT_RECORD);
        frame.Command(CM_PREVIOUS_RECORD);
      }
      if (made % 3 == 0) image->ImageCommand(views[made / 3 % 3]);
      if (made % 5 == 0) {
        if (auto* window = dynamic_cast<ImageWindow*>(image)) {
          QWidget* viewport = window->viewport();
          QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(8, 8));
          QTest::mouseMove(viewport, QPoint(60, 40));
          QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(60, 40));
          frame.Command(CM_CROP);
        }
      }
      if (made % 7 == 0) frame.Command(palettes[made / 7 % 6]);
      Settle();
      // A few windows open at a time, as a user keeps them.
      if (windows.size() >= 6) frame.Command(CM_CLOSE_ALL);
    }
    frame.Command(CM_CLOSE_ALL);
    frame.Command(CM_CLOSE_FILE);
    // The status log is the session's record and grows by design; it is cleared as a user
    // would, so that what is left is what the windows and files leave behind.
    frame.Command(CM_CLEAR_LOG);
    Settle();

    const Sample now = Measure(f + 1, made);
    if (now.rss > peak.rss) peak = now;
    const int tenth = std::max(1, files / 10);
    if (f + 1 == tenth) {
      baseline = now;
      Print("baseline", now);
    } else if ((f + 1) % tenth == 0) {
      Print("", now);
    }
  }
  const Sample end = Measure(files, made);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  Print("end", end);
  Print("peak", peak);
  std::printf("%d files, %d images asked, %d shown, in %.0f s; peak RSS (VmHWM) %.1f MiB\n", files, made, shown,
              seconds, StatusKiB("VmHWM:") / 1024.0);
  std::printf("shown by style (as is, point, warp, smoothed, bilinear): %d %d %d %d %d\n", shownByStyle[0],
              shownByStyle[1], shownByStyle[2], shownByStyle[3], shownByStyle[4]);
  std::printf("end over baseline: RSS %+.1f %%, fds %+ld\n",
              100.0 * (end.rss - baseline.rss) / std::max(1L, baseline.rss), end.fds - baseline.fds);
  return 0;
}
