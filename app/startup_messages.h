// Qt's messages, worded as the program's own where they end it. While the
// program starts they are held back and then passed on, less Qt's notices
// that need nothing done; a fatal one (no display, no platform, a window
// that cannot be created) ends the program at once with exit code 1 and one
// line on standard error that names the cause, in place of Qt's abort. Once
// it runs, they pass straight on, but the loss of the display ends the
// program with one such line too, and exit code 1.
#pragma once

#include <QtGlobal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvessa {

// A message as Qt gave it: its category ("qt.qpa.xcb", "default") and text.
struct HeldMessage {
  QtMsgType type;
  std::string category;
  std::string text;
};

// What the failure line needs of the environment: the DISPLAY variable's
// value, and the platform the user chose (QT_QPA_PLATFORM), empty if none.
struct DisplaySettings {
  std::string display;
  std::string chosen_platform;
};

// The cause that the failure line names: the platform's first warning,
// which says what it could not open, or else the fatal message's first
// line. Where the user has a thing to do, the cause says what.
//   fatal "This application failed to start because ...",
//     held {qt.qpa.xcb "could not connect to display :9"}
//     -> "could not connect to display :9"
//   the same with "could not connect to display " and no DISPLAY
//     -> "could not connect to a display: DISPLAY is not set"
//   held {qt.qpa.plugin "Could not find the Qt platform plugin "wayland" in """},
//     no DISPLAY, no platform chosen
//     -> "no display to open: DISPLAY is not set and ... install qt6-wayland, ..."
//   fatal "Cannot create window: no screens available", no platform warning
//     -> "Cannot create window: no screens available"
std::string StartupFailureCause(std::string_view fatal, const std::vector<HeldMessage>& held,
                                const DisplaySettings& settings);

// The line that replaces the platform's message when the connection to the
// display breaks, or nothing for any other message.
//   "The X11 connection broke (error 1). Did the X11 server die?", display ":5"
//     -> "lost the connection to display :5"
std::optional<std::string> DisplayLossLine(std::string_view text, std::string_view x11_display,
                                           std::string_view wayland_display);

// Qt's notices that report a default it fell back to, where nothing is
// wrong and nothing is to be done:
//   "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-ann'" -> true
bool IsNoticeWithoutAction(std::string_view text);

// Installs the message handler; only one may exist at a time.
class StartupMessages {
 public:
  StartupMessages();
  ~StartupMessages();
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

  // Start-up is over: the held messages go to the handler that was in place
  // before, in their order, and later ones go straight there.
  void End();
  // Start-up has failed and said so in its one line: the held messages are
  // dropped.
  void Discard();

 private:
  // Ends the holding and gives back the held messages.
  std::vector<HeldMessage> Finish();

  bool ended_ = false;
};

}  // namespace orvessa
