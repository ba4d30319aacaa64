#include "ui/dialog_frame.h"

#include <QEvent>
#include <QString>
#include <QWidget>

#include "ui/artwork.h"
#include "ui/control_table.h"
#include "ui/first_show_centring.h"
#include "ui/window_manager.h"

namespace orvessa {

namespace {

// Openbox draws an iconify and a maximize button on every normal or dialog
// window, whatever its Motif hints ask and even when its size is fixed;
// only a window of its menu or toolbar type gets neither button, and neither
// action. Minimising a dialog there iconifies the whole program, with no way
// back without a task bar. So under openbox each showing first gives the
// dialog the menu type, with the dialog type behind it.
class OpenboxDialogType : public QObject {
 public:
  explicit OpenboxDialogType(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show &&
        wm::WindowManagerName() == QLatin1String("Openbox")) {
      wm::SetWindowTypes(window_->windowHandle(), {"_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_DIALOG"});
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void SetUpDialogFrame(QWidget* window, const char* name, const QString& caption, QSize client,
                      bool topmost) {
  window->setObjectName(QString::fromLatin1(name));
  window->setWindowTitle(caption);
  // Dialog frames do not show it, but the window carries the program's icon.
  window->setWindowIcon(ProgramIcon());
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (topmost) flags |= Qt::WindowStaysOnTopHint;
  window->setWindowFlags(flags);
  window->setFixedSize(client);
  window->setFont(FontFor(kWindowFont, window->font()));
  new FirstShowCentring(window);
  // Installed last, so that it runs first: the window manager's frame
  // extents, asked by the centring, depend on the window's type.
  new OpenboxDialogType(window);
}

void ShowInFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace orvessa
