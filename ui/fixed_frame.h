// A window of fixed size stays in its normal state: a window manager may
// make it full screen or maximise it (icewm's Alt+F11, xfwm4's full screen
// request) although its size is fixed, which would stretch the frame round
// a layout stuck in its corner.
#pragma once

class QWidget;

namespace orvessa {

// Watches `window` and takes it back to its normal state whenever it is
// made full screen or maximised; a minimised window stays minimised.
//   icewm's Alt+F11 on the main window -> back to 480 × 332 where it was
void KeepFrameNormal(QWidget* window);

}  // namespace orvessa
