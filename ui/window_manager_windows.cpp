// The window manager on Windows is the system's own, and Qt's window flags
// speak to it directly: Qt::Dialog with a parent makes an owned window (no
// task-bar button of its own), the title, system-menu and close hints
// without the minimize and maximize hints leave out those two buttons
// (WS_CAPTION | WS_SYSMENU without WS_MINIMIZEBOX or WS_MAXIMIZEBOX), and
// Qt::WindowStaysOnTopHint makes a topmost window. Qt sizes the frame with
// AdjustWindowRectExForDpi when it creates the native window, before the
// first show event, so frameSize() and move() count the whole frame.
#include "ui/window_manager.h"

#include <QWindow>
#include <windows.h>

namespace orvessa::wm {

std::optional<QMargins> FrameExtentsBeforeMapping(QWindow*) { return std::nullopt; }

QString WindowManagerName() { return {}; }

void SetWindowTypes(QWindow*, std::initializer_list<const char*>) {}

void KeepOffTaskBar(QWindow*) {}

// A dialog frame (WS_EX_DLGMODALFRAME) and no icons: the caption of such a
// window draws none.
void ShowNoIconInCaption(QWindow* window) {
  if (!window) return;
  const auto handle = reinterpret_cast<HWND>(window->winId());
  SetWindowLongPtrW(handle, GWL_EXSTYLE, GetWindowLongPtrW(handle, GWL_EXSTYLE) | WS_EX_DLGMODALFRAME);
  SendMessageW(handle, WM_SETICON, ICON_SMALL, 0);
  SendMessageW(handle, WM_SETICON, ICON_BIG, 0);
  SetWindowPos(handle, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// setFramePosition counts in Qt's pixels, which at 150 % or 200 % are 1.5 or
// 2 of the screen's: the offset, which the design gives in the screen's
// pixels, would be 150 or 200 of them. The outer frames' corners as Windows
// has them (GetWindowRect, in the screen's pixels for a per-monitor aware
// program), the offset added unscaled.
bool MoveFrameBeside(QWindow* window, QWindow* anchor, QPoint offset) {
  if (window == nullptr || anchor == nullptr) return false;
  const auto anchor_handle = reinterpret_cast<HWND>(anchor->winId());
  RECT frame{};
  if (!GetWindowRect(anchor_handle, &frame)) return false;
  const auto handle = reinterpret_cast<HWND>(window->winId());
  return SetWindowPos(handle, nullptr, frame.left + offset.x(), frame.top + offset.y(), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

bool RaisesOnlyNewWindows() { return false; }

std::optional<QPoint> KeepBelowFloatingWindows(QWindow*) { return std::nullopt; }

bool FloatAgain(QWindow*, QPoint) { return false; }

}  // namespace orvessa::wm
