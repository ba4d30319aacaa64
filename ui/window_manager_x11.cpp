// The window manager under X: the requests of window_manager.h, made
// through xcb on the X connection that Qt opened.
#include "ui/window_manager.h"

#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace orvessa::wm {

namespace {

// How long the first showing of a window waits for the frame extents; a
// window manager answers in well under a millisecond.
constexpr int kFrameExtentsPatienceMs = 100;


struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The most 32-bit values read of a property: _NET_SUPPORTED lists a hundred
// or so atoms.
constexpr uint32_t kLongestProperty = 1024;

// The 32-bit values of a property; empty when it is not set.
std::vector<uint32_t> Property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type) {
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, kLongestProperty), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// The window manager's check window, which carries its name; 0 without one.
xcb_window_t CheckWindow(xcb_connection_t* connection) {
  const std::vector<uint32_t> check = Property32(
      connection, Root(connection), Atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  return check.empty() ? 0 : check.front();
}

bool Supported(xcb_connection_t* connection, xcb_atom_t feature) {
  if (CheckWindow(connection) == 0) return false;
  for (const uint32_t atom : Property32(connection, Root(connection), Atom(connection, "_NET_SUPPORTED"),
                                        XCB_ATOM_ATOM)) {
    if (atom == feature) return true;
  }
  return false;
}

}  // namespace

std::optional<QMargins> FrameExtentsBeforeMapping(QWindow* window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || window == nullptr) return std::nullopt;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  if (!Supported(connection, request)) return std::nullopt;

  // Steps: 1. forget an answer from an earlier mapping; 2. ask the window
  // manager, which sets the property on the unmapped window; 3. read it back
  // until it is there.
  const auto native = static_cast<xcb_window_t>(window->winId());
  xcb_delete_property(connection, native, extents);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = native;
  message.type = request;
  xcb_send_event(connection, 0, Root(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  const QDeadlineTimer patience(kFrameExtentsPatienceMs);
  do {
    // left, right, top, bottom
    const std::vector<uint32_t> frame = Property32(connection, native, extents, XCB_ATOM_CARDINAL);
    if (frame.size() == 4) {
      return QMargins(static_cast<int>(frame[0]), static_cast<int>(frame[2]), static_cast<int>(frame[1]),
                      static_cast<int>(frame[3]));
    }
    QThread::usleep(500);
  } while (!patience.hasExpired());
  return std::nullopt;
}

QString WindowManagerName() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return {};
  const xcb_window_t check = CheckWindow(connection);
  if (check == 0) return {};
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, check, Atom(connection, "_NET_WM_NAME"), Atom(connection, "UTF8_STRING"),
                       0, kLongestProperty),
      nullptr));
  if (!reply || reply->format != 8) return {};
  return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
}

void SetWindowTypes(QWindow* window, std::initializer_list<const char*> types) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || window == nullptr) return;
  std::vector<xcb_atom_t> atoms;
  for (const char* type : types) atoms.push_back(Atom(connection, type));
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                      Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  xcb_flush(connection);
}

void KeepOffTaskBar(QWindow* window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || window == nullptr) return;
  const auto native = static_cast<xcb_window_t>(window->winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  // Qt merges its own states (above, modal) into what it finds there.
  std::vector<uint32_t> states = Property32(connection, native, state, XCB_ATOM_ATOM);
  for (const uint32_t atom : states) {
    if (atom == skip) return;
  }
  states.push_back(skip);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(states.size()), states.data());
  xcb_flush(connection);
}

void ShowNoIconInCaption(QWindow* window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || window == nullptr) return;
  const auto native = static_cast<xcb_window_t>(window->winId());
  // Without an icon of its own a window gets its transient parent's (the
  // main window's) from openbox and icewm. Openbox draws an icon in every
  // caption: one all transparent leaves its place blank. Icewm draws it on
  // the window menu's button, which goes with that decoration (the window
  // menu itself stays, Alt+Space).
  constexpr uint32_t kSide = 16;
  std::vector<uint32_t> blank(2 + kSide * kSide, 0);
  blank[0] = kSide;
  blank[1] = kSide;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, Atom(connection, "_NET_WM_ICON"),
                      XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(blank.size()), blank.data());
  const xcb_atom_t motif = Atom(connection, "_MOTIF_WM_HINTS");
  std::vector<uint32_t> hints = Property32(connection, native, motif, motif);
  constexpr uint32_t kDecorations = 1u << 1;  // flags: the decorations field is set
  constexpr uint32_t kDecorAll = 1u << 0, kDecorMenu = 1u << 4;
  if (hints.size() >= 3 && (hints[0] & kDecorations) && !(hints[2] & kDecorAll)) {
    hints[2] &= ~kDecorMenu;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, motif, motif, 32,
                        static_cast<uint32_t>(hints.size()), hints.data());
  }
  xcb_flush(connection);
}

bool MoveFrameBeside(QWindow* window, QWindow* anchor, QPoint offset) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || window == nullptr || anchor == nullptr) return false;
  const auto anchor_id = static_cast<xcb_window_t>(anchor->winId());
  // left, right, top, bottom
  const std::vector<uint32_t> frame =
      Property32(connection, anchor_id, Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
  if (frame.size() != 4) return false;
  const Reply<xcb_translate_coordinates_reply_t> inside(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, anchor_id, Root(connection), 0, 0), nullptr));
  if (!inside) return false;
  const qreal scale = anchor->devicePixelRatio();
  const int32_t x = inside->dst_x - static_cast<int32_t>(frame[0]) + qRound(offset.x() * scale);
  const int32_t y = inside->dst_y - static_cast<int32_t>(frame[2]) + qRound(offset.y() * scale);
  const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
  xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(connection);
  return true;
}

// Sway gives its clients its IPC socket, on the X side and natively alike.
bool RaisesOnlyNewWindows() { return !qEnvironmentVariableIsEmpty("SWAYSOCK"); }

}  // namespace orvessa::wm
