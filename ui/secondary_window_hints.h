// What the program's secondary windows (the Instructions window, the About
// box, the error box) ask of the window manager at each showing: no task bar
// entry and no caption icon of their own, no minimize or maximize.
#pragma once

class QWidget;

namespace orvessa {

// Installs the requests on `window`, before each of its showings; the
// helper is owned by the window.
void SetUpSecondaryWindowHints(QWidget* window);

}  // namespace orvessa
