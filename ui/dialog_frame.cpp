#include "ui/dialog_frame.h"

#include <QEvent>
#include <QString>
#include <QWidget>

#include "ui/artwork.h"
#include "ui/control_table.h"
#include "ui/first_show_centring.h"
#include "ui/fixed_frame.h"
#include "ui/secondary_window_hints.h"

namespace orvessa {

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
  KeepFrameNormal(window);
  // Installed last, so that it runs first: the window manager's frame
  // extents, asked by the centring, depend on the window's type.
  SetUpSecondaryWindowHints(window);
}


void ShowInFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace orvessa
