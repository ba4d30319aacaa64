#include "ui/secondary_window_hints.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "ui/window_manager.h"

namespace orvessa {

namespace {

// What each showing of a secondary window asks of the window manager before
// the window is mapped (it forgets such states when a window is withdrawn):
// - no task bar entry of its own: the program has one, the main window's;
// - no icon in the caption, which a dialog frame does not show;
// - under openbox, no iconify or maximize: openbox draws both buttons on
//   every normal or dialog window, whatever its Motif hints ask and even
//   when its size is fixed; only a window of its menu or toolbar type gets
//   neither button, and neither action. Minimising a dialog there iconifies
//   the whole program, with no way back without a task bar. So under
//   openbox the window gets the menu type, with the dialog type behind it.
class SecondaryWindowHints : public QObject {
 public:
  explicit SecondaryWindowHints(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) {
      QWindow* native = window_->windowHandle();
      wm::KeepOffTaskBar(native);
      wm::ShowNoIconInCaption(native);
      if (wm::WindowManagerName() == QLatin1String("Openbox")) {
        wm::SetWindowTypes(native, {"_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_DIALOG"});
      }
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void SetUpSecondaryWindowHints(QWidget* window) { new SecondaryWindowHints(window); }

}  // namespace orvessa
