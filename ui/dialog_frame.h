// What the two secondary windows share: a dialog frame (title, close button
// and system menu, not resizable) around a fixed client area, owned by and
// transient for the main window, centred at its first showing.
#pragma once

#include <QSize>

class QString;
class QWidget;

namespace orvessa {

// The window must be a plain QWidget with the main window as its parent; it
// then has none of QDialog's key handling (Escape closing, Enter clicking a
// default button) and no task bar entry of its own.
void SetUpDialogFrame(QWidget* window, const char* name, const QString& caption, QSize client,
                      bool topmost);

// Makes the window visible, brings it to the front and activates it.
void ShowInFront(QWidget* window);

}  // namespace orvessa
