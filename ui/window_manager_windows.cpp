// The window manager on Windows is the system's own, and Qt's window flags
// speak to it directly: Qt::Dialog with a parent makes an owned window (no
// task-bar button of its own), the title, system-menu and close hints
// without the minimize and maximize hints leave out those two buttons
// (WS_CAPTION | WS_SYSMENU without WS_MINIMIZEBOX or WS_MAXIMIZEBOX), and
// Qt::WindowStaysOnTopHint makes a topmost window. Qt sizes the frame with
// AdjustWindowRectExForDpi when it creates the native window, before the
// first show event, so frameSize() and move() count the whole frame.
#include "ui/window_manager.h"

namespace orvessa::wm {

std::optional<QMargins> FrameExtentsBeforeMapping(QWindow*) { return std::nullopt; }

QString WindowManagerName() { return {}; }

void SetWindowTypes(QWindow*, std::initializer_list<const char*>) {}

}  // namespace orvessa::wm
