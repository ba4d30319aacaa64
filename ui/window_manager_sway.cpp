// The requests of window_manager.h that only sway answers, made through its
// IPC socket ($SWAYSOCK), which sway gives its clients on the X side and
// natively alike: its tree read, then a command, as i3's IPC frames them.
#include "ui/window_manager.h"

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
#include <QPoint>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

namespace orvessa::wm {

namespace {

// Sway answers a command at once; a compositor that hangs must not hang the
// window that asked.
constexpr int kReplyPatienceMs = 500;
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr uint32_t kRunCommand = 0;
constexpr uint32_t kGetTree = 4;
// The whole tree of a crowded desktop stays well within this.
constexpr uint32_t kLongestReply = 64 * 1024 * 1024;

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

// Sends one message of `type` to sway and gives back its reply's payload;
// nothing when sway is not there or does not answer in time.
std::optional<QByteArray> AskSway(uint32_t type, const QByteArray& payload) {
  const QByteArray path = qgetenv("SWAYSOCK");
  sockaddr_un address{};
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return std::nullopt;
  if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    return std::nullopt;
  }

  // The header: the magic, then the payload's length and the message type,
  // each a 32-bit number in the machine's own order.
  const QDeadlineTimer deadline(kReplyPatienceMs);
  QByteArray message(kMagic, sizeof(kMagic));
  const uint32_t header[] = {static_cast<uint32_t>(payload.size()), type};
  message.append(reinterpret_cast<const char*>(header), sizeof(header));
  message.append(payload);
  if (!WriteAll(socket.get(), message, deadline)) return std::nullopt;

  char magic[sizeof(kMagic)];
  uint32_t reply_header[2];
  if (!ReadExactly(socket.get(), magic, sizeof(magic), deadline) ||
      !ReadExactly(socket.get(), reinterpret_cast<char*>(reply_header), sizeof(reply_header), deadline) ||
      std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || reply_header[1] != type ||
      reply_header[0] > kLongestReply) {
    return std::nullopt;
  }
  QByteArray reply(static_cast<qsizetype>(reply_header[0]), Qt::Uninitialized);
  if (!ReadExactly(socket.get(), reply.data(), static_cast<size_t>(reply.size()), deadline)) return std::nullopt;
  return reply;
}

// The node of the window in sway's tree: on the X side the node of its X
// window; natively the node of the program's process with the window's
// title (no two windows of the program share a title while this runs: the
// error box, the only other "Orvessa", is modal and blocks the menu).
std::optional<QJsonObject> NodeOf(const QJsonObject& node, QWindow* window, bool x11) {
  if (x11 ? node.value(QLatin1String("window")).toInteger(-1) == static_cast<qint64>(window->winId())
          : node.value(QLatin1String("pid")).toInteger(-1) == QCoreApplication::applicationPid() &&
                node.value(QLatin1String("shell")).toString() == QLatin1String("xdg_shell") &&
                node.value(QLatin1String("name")).toString() == window->title()) {
    if (node.value(QLatin1String("id")).isDouble()) return node;
  }
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
      if (const auto found = NodeOf(child.toObject(), window, x11)) return found;
    }
  }
  return std::nullopt;
}

// The window's node, read from sway's tree now.
std::optional<QJsonObject> NodeNow(QWindow* window) {
  if (window == nullptr || !RaisesOnlyNewWindows()) return std::nullopt;
  const std::optional<QByteArray> tree = AskSway(kGetTree, {});
  if (!tree) return std::nullopt;
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  return NodeOf(QJsonDocument::fromJson(*tree).object(), window, x11);
}

bool Floats(const QJsonObject& node) {
  return node.value(QLatin1String("type")).toString() == QLatin1String("floating_con");
}

// Runs `commands` on the window of `node`; true when sway did each of them.
bool RunOn(const QJsonObject& node, const QByteArray& commands) {
  const QByteArray criteria = "[con_id=" + QByteArray::number(node.value(QLatin1String("id")).toInteger()) + "] ";
  const std::optional<QByteArray> reply = AskSway(kRunCommand, criteria + commands);
  if (!reply) return false;
  const QJsonArray results = QJsonDocument::fromJson(*reply).array();
  return !results.isEmpty() && std::all_of(results.begin(), results.end(), [](const QJsonValue& result) {
    return result.toObject().value(QLatin1String("success")).toBool();
  });
}

}  // namespace

std::optional<QPoint> KeepBelowFloatingWindows(QWindow* window) {
  const std::optional<QJsonObject> node = NodeNow(window);
  if (!node || !Floats(*node)) return std::nullopt;
  // The node's rect, in the layout's coordinates, is its frame without the
  // title bar, which sits above it (deco_rect); "move absolute position"
  // places the whole frame.
  const QJsonObject rect = node->value(QLatin1String("rect")).toObject();
  const int title = node->value(QLatin1String("deco_rect")).toObject().value(QLatin1String("height")).toInt();
  const QPoint place(rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt() - title);
  if (!RunOn(*node, "floating disable")) return std::nullopt;
  return place;
}

bool FloatAgain(QWindow* window, QPoint place) {
  const std::optional<QJsonObject> node = NodeNow(window);
  if (!node || Floats(*node)) return false;
  // Sway floats a window at the size it asked for when it was mapped, the
  // fixed size here, and centres it; the move puts it back where it was.
  return RunOn(*node, "floating enable, move absolute position " + QByteArray::number(place.x()) + " " +
                          QByteArray::number(place.y()));
}

}  // namespace orvessa::wm
