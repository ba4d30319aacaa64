// What the windows ask of an X window manager beyond Qt's own hints: the
// frame it will draw around a window, known before the window is mapped,
// its name, and a window's type. Off X (the offscreen platform, Wayland)
// every function finds nothing and does nothing.
#pragma once

#include <QMargins>
#include <QString>
#include <initializer_list>
#include <optional>

class QWindow;

namespace orvessa::x11 {

// The frame extents (left, top, right, bottom) that the window manager will
// give the native window of `window`, asked before it is mapped
// (_NET_REQUEST_FRAME_EXTENTS): openbox -> 1, 20, 1, 1 for a titled window.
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

}  // namespace orvessa::x11
