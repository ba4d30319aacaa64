#include "app/startup_messages.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#endif

namespace orvessa {

namespace {

// The platform plugins report why they could not start in these categories;
// Qt's fatal message after them only says that no plugin could start.
constexpr std::string_view kPlatformCategory = "qt.qpa";
// What the X platform says when it has no display name to connect to.
constexpr std::string_view kNoDisplayName = "could not connect to display";
// What Qt says when a Wayland session asks for its wayland plugin and
// Debian's qt6-wayland, which holds it, is not installed.
constexpr std::string_view kNoWaylandPlugin = "Could not find the Qt platform plugin \"wayland\"";
// How the platforms report a connection to the display that broke, just
// before they end the process.
constexpr std::string_view kX11ConnectionBroke = "The X11 connection broke";
constexpr std::array<std::string_view, 2> kWaylandConnectionBroke{
    "The Wayland connection broke", "The Wayland connection experienced a fatal error"};
// Qt's notices of a default it fell back to; nothing is wrong then.
constexpr std::array<std::string_view, 1> kNoticesWithoutAction{
    "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "};

std::mutex held_mutex;
std::vector<HeldMessage> held;
bool holding = false;
QtMessageHandler previous_handler = nullptr;

std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

// The one line and the exit. The Wayland platform's threads may both see a
// broken connection: the first to get here says so, any other waits for
// the exit.
void Fail(const std::string& line) {
  static std::atomic_flag failing;
  if (failing.test_and_set()) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  std::fprintf(stderr, "orvessa: %s\n", line.c_str());
  std::fflush(stderr);
#ifdef _WIN32
  // A windowed program has no console for that line: the user sees it in a
  // message box of Windows' own, which needs no Qt platform.
  const QString text = QString::fromStdString(line);
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()), L"Orvessa",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
#endif
  std::_Exit(1);
}

void PassOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (previous_handler) {
    previous_handler(type, context, text);
  } else {
    qt_message_output(type, context, text);
  }
}

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::string utf8 = text.toStdString();
  if (const auto line = DisplayLossLine(utf8, qgetenv("DISPLAY").toStdString(),
                                        qgetenv("WAYLAND_DISPLAY").toStdString())) {
    Fail(*line);
  }
  if (IsNoticeWithoutAction(utf8)) return;
  {
    std::lock_guard lock(held_mutex);
    if (holding && type != QtFatalMsg) {
      held.push_back({type, context.category ? context.category : "", utf8});
      return;
    }
    if (holding) {
      const DisplaySettings settings{qgetenv("DISPLAY").toStdString(),
                                     qgetenv("QT_QPA_PLATFORM").toStdString()};
      Fail("cannot start: " + StartupFailureCause(utf8, held, settings));
    }
  }
  PassOn(type, context, text);
}

}  // namespace

std::string StartupFailureCause(std::string_view fatal, const std::vector<HeldMessage>& held,
                                const DisplaySettings& settings) {
  for (const HeldMessage& message : held) {
    const bool warning = message.type == QtWarningMsg || message.type == QtCriticalMsg;
    if (!warning || !message.category.starts_with(kPlatformCategory)) continue;
    std::string cause = FirstLine(message.text);
    if (cause.starts_with(kNoWaylandPlugin)) {
      // Without a platform chosen, the session asked for Wayland, not the user.
      if (settings.chosen_platform.empty() && settings.display.empty()) {
        return "no display to open: DISPLAY is not set and Qt's Wayland plugin is not installed; "
               "install qt6-wayland, or start Orvessa in an X11 session";
      }
      return "Qt's Wayland plugin is not installed; install qt6-wayland, or unset "
             "QT_QPA_PLATFORM to run on X11";
    }
    // The platform names the display it tried; with DISPLAY unset the name is empty.
    while (cause.ends_with(' ')) cause.pop_back();
    if (cause == kNoDisplayName && settings.display.empty()) {
      return "could not connect to a display: DISPLAY is not set";
    }
    return cause;
  }
  return FirstLine(fatal);
}

std::optional<std::string> DisplayLossLine(std::string_view text, std::string_view x11_display,
                                           std::string_view wayland_display) {
  if (text.starts_with(kX11ConnectionBroke)) {
    return "lost the connection to display " + std::string(x11_display);
  }
  for (const std::string_view broke : kWaylandConnectionBroke) {
    if (!text.starts_with(broke)) continue;
    // libwayland's default when WAYLAND_DISPLAY is unset.
    const std::string name(wayland_display.empty() ? "wayland-0" : wayland_display);
    return "lost the connection to the Wayland display " + name;
  }
  return std::nullopt;
}

bool IsNoticeWithoutAction(std::string_view text) {
  for (const std::string_view notice : kNoticesWithoutAction) {
    if (text.starts_with(notice)) return true;
  }
  return false;
}

StartupMessages::StartupMessages() {
  std::lock_guard lock(held_mutex);
  held.clear();
  holding = true;
  previous_handler = qInstallMessageHandler(Handle);
}

StartupMessages::~StartupMessages() {
  End();
  qInstallMessageHandler(previous_handler);
}

std::vector<HeldMessage> StartupMessages::Finish() {
  if (ended_) return {};
  ended_ = true;
  std::vector<HeldMessage> messages;
  std::lock_guard lock(held_mutex);
  holding = false;
  messages.swap(held);
  return messages;
}

void StartupMessages::End() {
  for (const HeldMessage& message : Finish()) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    PassOn(message.type, context, QString::fromStdString(message.text));
  }
}

void StartupMessages::Discard() { Finish(); }

}  // namespace orvessa
