// Qt's messages while the program starts. They are held back until start-up
// is over and then passed on; a fatal one (no display, no platform, a window
// that cannot be created) ends the program at once with exit code 1 and one
// line on standard error that names the cause, in place of Qt's abort.
#pragma once

#include <QtGlobal>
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

// The cause that the failure line names: the platform's first warning,
// which says what it could not open, or else the fatal message's first
// line; `display` is the DISPLAY variable's value.
//   fatal "This application failed to start because ...",
//     held {qt.qpa.xcb "could not connect to display :9"}
//     -> "could not connect to display :9"
//   the same with "could not connect to display " and no DISPLAY
//     -> "could not connect to a display: DISPLAY is not set"
//   fatal "Cannot create window: no screens available", no platform warning
//     -> "Cannot create window: no screens available"
std::string StartupFailureCause(std::string_view fatal, const std::vector<HeldMessage>& held,
                                std::string_view display);

// Installs the start-up message handler; only one may exist at a time.
class StartupMessages {
 public:
  StartupMessages();
  ~StartupMessages();
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

  // Start-up is over: the held messages go to the handler that was in place
  // before, in their order, and that handler takes over again.
  void End();
  // Start-up has failed and said so in its one line: the held messages are
  // dropped, and the handler that was in place before takes over again.
  void Discard();

 private:
  // Uninstalls the handler and gives back the held messages.
  std::vector<HeldMessage> Finish();

  bool ended_ = false;
};

}  // namespace orvessa
