// A probe preloaded (LD_PRELOAD) into a Qt program by the start-up and idle
// scripts. When the program's first widget paint has finished it writes one
// line to the file named by FIRST_PAINT_REPORT:
//   startup_us=48210 peak_rss_kb=61344 widgets=38 window=Orvessa
// the time since FIRST_PAINT_LAUNCHED_AT (the launcher's clock, seconds with
// a fraction, as bash's EPOCHREALTIME gives it), the peak resident set so
// far, and how many widgets the program has. Then the program ends at once,
// unless FIRST_PAINT_STAY=1, in which case the probe takes itself out of the
// event path and the program runs on untouched.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// VmHWM of /proc/self/status, the peak resident set in kB; -1 if unreadable.
long PeakResidentKilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kilobytes = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kilobytes = std::strtol(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kilobytes;
}

// Microseconds since the launcher's time stamp; -1 without one.
long long MicrosecondsSinceLaunch() {
  const char* launched = std::getenv("FIRST_PAINT_LAUNCHED_AT");
  if (launched == nullptr || *launched == '\0') return -1;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const double elapsed = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - std::strtod(launched, nullptr);
  return static_cast<long long>(elapsed * 1e6);
}

class FirstPaintProbe : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
      painted_ = true;
      window_ = static_cast<QWidget*>(watched)->window()->windowTitle();
      // The rest of the paint pass runs first: the queued call comes after
      // the whole window has been drawn.
      QMetaObject::invokeMethod(this, [this] { Report(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void Report() {
    const long long startup = MicrosecondsSinceLaunch();
    const long peak = PeakResidentKilobytes();
    const auto widgets = QApplication::allWidgets().size();
    if (const char* path = std::getenv("FIRST_PAINT_REPORT"); path != nullptr) {
      if (std::FILE* out = std::fopen(path, "w"); out != nullptr) {
        std::fprintf(out, "startup_us=%lld peak_rss_kb=%ld widgets=%lld window=%s\n", startup, peak,
                     static_cast<long long>(widgets), window_.toUtf8().constData());
        std::fclose(out);
      }
    }
    const char* stay = std::getenv("FIRST_PAINT_STAY");
    if (stay == nullptr || std::strcmp(stay, "1") != 0) std::_Exit(0);
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
  }

  bool painted_ = false;
  QString window_;
};

// Runs inside the QApplication constructor, before any widget exists.
void InstallProbe() { QCoreApplication::instance()->installEventFilter(new FirstPaintProbe); }

// At load time: ask QtCore to run InstallProbe once the application object
// is being made.
const bool kRegistered = [] {
  qAddPreRoutine(InstallProbe);
  return true;
}();

}  // namespace
