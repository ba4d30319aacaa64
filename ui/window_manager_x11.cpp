// The window manager under X: the requests of x11_window_manager.h.
#include "ui/window_manager.h"

#include <QtGlobal>

#include "ui/x11_window_manager.h"

namespace orvessa::wm {

std::optional<QMargins> FrameExtentsBeforeMapping(QWindow* window) {
  return x11::FrameExtentsBeforeMapping(window);
}

QString WindowManagerName() { return x11::WindowManagerName(); }

// Sway gives its clients its IPC socket, on the X side and natively alike.
bool RaisesOnlyNewWindows() { return !qEnvironmentVariableIsEmpty("SWAYSOCK"); }

void SetWindowTypes(QWindow* window, std::initializer_list<const char*> types) {
  x11::SetWindowTypes(window, types);
}

void KeepOffTaskBar(QWindow* window) { x11::KeepOffTaskBar(window); }

void ShowNoIconInCaption(QWindow* window) { x11::ShowNoIconInCaption(window); }

bool MoveFrameBeside(QWindow* window, QWindow* anchor, QPoint offset) {
  return x11::MoveFrameBeside(window, anchor, offset);
}

}  // namespace orvessa::wm
