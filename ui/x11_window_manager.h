// What the windows ask of an X window manager beyond Qt's own hints: the
// frame it will draw around a window, known before the window is mapped,
// its name, and a window's type. Off X (the offscreen platform, Wayland)
// every function finds nothing and does nothing.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QString>
#include <initializer_list>
#include <optional>

class QWindow;

namespace orvessa::x11 {

// The frame extents (left, top, right, bottom) that the window manager will
// give the native window of `window`, asked before it is mapped
// (_NET_REQUEST_FRAME_EXTENTS), in device pixels, as the window manager
// draws it: openbox -> 1, 20, 1, 1 for a titled window, at any scale.
// Nothing when there is no X window manager that offers the request, or it
// has not answered within kFrameExtentsPatienceMs.
std::optional<QMargins> FrameExtentsBeforeMapping(QWindow* window);

// How long the first showing of a window waits for the answer; a window
// manager answers in well under a millisecond.
inline constexpr int kFrameExtentsPatienceMs = 100;

// The running window manager's name (_NET_WM_NAME of its check window),
// "Openbox" say; empty when there is none or it gives none.
QString WindowManagerName();

// Replaces the window's _NET_WM_WINDOW_TYPE with `types`, the preferred one
// first ("_NET_WM_WINDOW_TYPE_DIALOG", ...). Takes effect when the window is
// next mapped.
void SetWindowTypes(QWindow* window, std::initializer_list<const char*> types);

// Asks that the window have no task bar entry of its own
// (_NET_WM_STATE_SKIP_TASKBAR); for a window about to be mapped, since the
// window manager clears the state when the window is withdrawn.
void KeepOffTaskBar(QWindow* window);

// Takes the window's icon off the window manager's frame, so that its
// caption shows none: its _NET_WM_ICON becomes an icon that is all
// transparent, since a window without one gets its transient parent's or
// its class's from the window manager. The window keeps its icon for Qt,
// which sets the property when the window is created and its icon changes.
void ShowNoIconInCaption(QWindow* window);

// Moves the outer frame of `window` to `offset` (Qt's pixels) from the
// outer frame of `anchor`, counted in the screen's pixels: at scale 2 a
// frame with a 1-pixel border stands at an odd screen pixel, which Qt's own
// positions cannot name. Use after QWindow::setFramePosition, which sets
// the gravity that makes the window manager place the frame. False, and
// nothing done, off X or without the anchor's frame extents.
bool MoveFrameBeside(QWindow* window, QWindow* anchor, QPoint offset);

}  // namespace orvessa::x11
