// What the windows ask of the desktop's window manager beyond Qt's window
// flags: the frame it will draw that Qt does not count yet at a window's
// first showing, its name, and a window's type. Built for the platform Qt
// runs on: X11 asks the X window manager; on Windows Qt's flags and its own
// frame arithmetic already do the job, and these find and do nothing.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QString>
#include <initializer_list>
#include <optional>

class QWindow;

namespace orvessa::wm {

// The frame (left, top, right, bottom) that the window manager will put
// around the native window of `window` and that Qt does not count yet, so
// that neither frameSize() nor move() includes it: under X, asked before
// the window is mapped (openbox -> 1, 20, 1, 1 for a titled window).
// Nothing when Qt counts the whole frame already (Windows, where Qt knows
// the frame from the moment it creates the native window) or there is no
// window manager that answers.
std::optional<QMargins> FrameExtentsBeforeMapping(QWindow* window);

// The running window manager's name, "Openbox" say; empty when there is
// none or it gives none, and on Windows.
QString WindowManagerName();

// Whether the desktop brings a window to the front, with the keyboard, only
// when the window is mapped, and answers a request to activate a window
// already shown by marking it urgent: sway, on XWayland and natively. False
// on Windows.
bool RaisesOnlyNewWindows();

// Asks a tiling compositor that draws its floating windows above its tiled
// ones, and raises a floating window whenever it is clicked or focused
// (sway), to tile `window`: a floating window of the program (the topmost
// Instructions window) then stays above it, also while it has the focus.
// Gives back where the window's frame floated (its top-left corner in the
// compositor's layout) when this tiled it; nothing when it was tiled already
// (by the user, or by an earlier call), elsewhere and on Windows, where a
// topmost window stays above by itself.
std::optional<QPoint> KeepBelowFloatingWindows(QWindow* window);

// Floats again a window that KeepBelowFloatingWindows tiled, at the size it
// floated at, its frame's top-left corner at `place`. False, and nothing
// done, when the window floats already (the user floated it), elsewhere and
// on Windows.
bool FloatAgain(QWindow* window, QPoint place);

// Replaces the window's type with `types`, the preferred one first
// ("_NET_WM_WINDOW_TYPE_DIALOG", ...); takes effect when the window is next
// mapped. Nothing on Windows, where Qt's flags choose the frame's buttons.
void SetWindowTypes(QWindow* window, std::initializer_list<const char*> types);

// Asks that the window have no task bar entry of its own, for a window
// about to be shown. Nothing on Windows, where an owned window has none.
void KeepOffTaskBar(QWindow* window);

// Takes the window's icon off its caption; the window keeps its icon for Qt.
void ShowNoIconInCaption(QWindow* window);

// Moves the outer frame of `window` to `offset` from the outer frame of
// `anchor`, counted in the screen's pixels, after QWindow::setFramePosition
// has placed it: under X the offset is Qt's pixels, scaled; on Windows it is
// the screen's pixels as they are. False, and nothing done, where the
// anchor's frame is not known.
bool MoveFrameBeside(QWindow* window, QWindow* anchor, QPoint offset);

}  // namespace orvessa::wm
