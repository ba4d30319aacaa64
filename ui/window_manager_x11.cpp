// The window manager under X: the requests of x11_window_manager.h.
#include "ui/window_manager.h"

#include "ui/x11_window_manager.h"

namespace orvessa::wm {

std::optional<QMargins> FrameExtentsBeforeMapping(QWindow* window) {
  return x11::FrameExtentsBeforeMapping(window);
}

QString WindowManagerName() { return x11::WindowManagerName(); }

void SetWindowTypes(QWindow* window, std::initializer_list<const char*> types) {
  x11::SetWindowTypes(window, types);
}

}  // namespace orvessa::wm
