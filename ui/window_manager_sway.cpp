// The requests of window_manager.h that only sway answers, made through its
// IPC socket ($SWAYSOCK), which sway gives its clients on the X side and
// natively alike: a command as i3's IPC frames it, and sway's reply read back.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QWindow>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "ui/window_manager.h"

namespace orvessa::wm {

namespace {

// Sway answers a command at once; a compositor that hangs must not hang the
// window that asked.
constexpr int kReplyPatienceMs = 500;
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr uint32_t kRunCommand = 0;
// A command's reply is a short list of results.
constexpr uint32_t kLongestReply = 64 * 1024;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool Ready(int fd, short events, const QDeadlineTimer& deadline) {
  pollfd wanted{fd, events, 0};
  int result;
  do {
    result = ::poll(&wanted, 1, static_cast<int>(deadline.remainingTime()));
  } while (result < 0 && errno == EINTR);
  return result > 0 && (wanted.revents & events);
}

bool WriteAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    if (!Ready(fd, POLLOUT, deadline)) return false;
    const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

bool ReadExactly(int fd, char* into, size_t size, const QDeadlineTimer& deadline) {
  size_t got = 0;
  while (got < size) {
    if (!Ready(fd, POLLIN, deadline)) return false;
    const ssize_t n = ::recv(fd, into + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Runs one sway command; true when sway ran every part of it.
bool RunSwayCommand(const QByteArray& command) {
  const QByteArray path = qgetenv("SWAYSOCK");
  sockaddr_un address{};
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return false;
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return false;

  // The header: the magic, then the payload's length and the message type,
  // each a 32-bit number in the machine's own order.
  const QDeadlineTimer deadline(kReplyPatienceMs);
  QByteArray message(kMagic, sizeof(kMagic));
  const uint32_t header[] = {static_cast<uint32_t>(command.size()), kRunCommand};
  message.append(reinterpret_cast<const char*>(header), sizeof(header));
  message.append(command);
  if (!WriteAll(socket.get(), message, deadline)) return false;

  char magic[sizeof(kMagic)];
  uint32_t reply_header[2];
  if (!ReadExactly(socket.get(), magic, sizeof(magic), deadline) ||
      !ReadExactly(socket.get(), reinterpret_cast<char*>(reply_header), sizeof(reply_header), deadline) ||
      std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || reply_header[1] != kRunCommand ||
      reply_header[0] > kLongestReply) {
    return false;
  }
  QByteArray reply(static_cast<qsizetype>(reply_header[0]), Qt::Uninitialized);
  if (!ReadExactly(socket.get(), reply.data(), static_cast<size_t>(reply.size()), deadline)) return false;
  const QJsonArray results = QJsonDocument::fromJson(reply).array();
  if (results.isEmpty()) return false;
  for (const auto& result : results) {
    if (!result.toObject().value(QLatin1String("success")).toBool()) return false;
  }
  return true;
}

// Sway's criteria for the window: its X window where it runs on the X
// side; natively the program's process and the window's exact title.
QByteArray Criteria(QWindow* window) {
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    return "[id=" + QByteArray::number(static_cast<qulonglong>(window->winId())) + "]";
  }
  QString title = QLatin1Char('^') + QRegularExpression::escape(window->title()) + QLatin1Char('$');
  title.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
  return "[pid=" + QByteArray::number(QCoreApplication::applicationPid()) + " title=\"" + title.toUtf8() + "\"]";
}

}  // namespace

bool KeepBelowFloatingWindows(QWindow* window) {
  if (window == nullptr || !RaisesOnlyNewWindows()) return false;
  return RunSwayCommand(Criteria(window) + " floating disable");
}

}  // namespace orvessa::wm
