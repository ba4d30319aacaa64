#include "app/startup_messages.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace orvessa {

namespace {

// The platform plugins report why they could not start in these categories;
// Qt's fatal message after them only says that no plugin could start.
constexpr std::string_view kPlatformCategory = "qt.qpa";
// What the X platform says when it has no display name to connect to.
constexpr std::string_view kNoDisplayName = "could not connect to display";

std::mutex held_mutex;
std::vector<HeldMessage> held;
QtMessageHandler previous_handler = nullptr;

std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::lock_guard lock(held_mutex);
  if (type != QtFatalMsg) {
    held.push_back({type, context.category ? context.category : "", text.toStdString()});
    return;
  }
  const std::string cause =
      StartupFailureCause(text.toStdString(), held, qgetenv("DISPLAY").toStdString());
  std::fprintf(stderr, "orvessa: cannot start: %s\n", cause.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

std::string StartupFailureCause(std::string_view fatal, const std::vector<HeldMessage>& held,
                                std::string_view display) {
  for (const HeldMessage& message : held) {
    const bool warning = message.type == QtWarningMsg || message.type == QtCriticalMsg;
    if (!warning || !message.category.starts_with(kPlatformCategory)) continue;
    std::string cause = FirstLine(message.text);
    // The platform names the display it tried; with DISPLAY unset the name is empty.
    while (cause.ends_with(' ')) cause.pop_back();
    if (cause == kNoDisplayName && display.empty()) {
      return "could not connect to a display: DISPLAY is not set";
    }
    return cause;
  }
  return FirstLine(fatal);
}

StartupMessages::StartupMessages() {
  std::lock_guard lock(held_mutex);
  held.clear();
  previous_handler = qInstallMessageHandler(HoldOrFail);
}

StartupMessages::~StartupMessages() { End(); }

std::vector<HeldMessage> StartupMessages::Finish() {
  if (ended_) return {};
  ended_ = true;
  std::vector<HeldMessage> messages;
  std::lock_guard lock(held_mutex);
  qInstallMessageHandler(previous_handler);
  messages.swap(held);
  return messages;
}

void StartupMessages::End() {
  for (const HeldMessage& message : Finish()) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    const QString text = QString::fromStdString(message.text);
    if (previous_handler) {
      previous_handler(message.type, context, text);
    } else {
      qt_message_output(message.type, context, text);
    }
  }
}

void StartupMessages::Discard() { Finish(); }

}  // namespace orvessa
