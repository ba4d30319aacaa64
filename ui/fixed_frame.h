// A window of fixed size keeps its look whatever the window manager does
// with its frame: it stays in its normal state, and where it is given more
// room than its size anyway (a tiling window manager) its layout stays whole,
// centred in that room.
#pragma once

class QWidget;

namespace orvessa {

// Watches `window` and takes it back to its normal state whenever it is
// made full screen or maximised; a minimised window stays minimised.
//   icewm's Alt+F11 on the main window -> back to 480 × 332 where it was
void KeepFrameNormal(QWidget* window);

// Watches `window`, whose layout fixes its size, and when the window manager
// gives it more room all the same (i3 or sway tiling it on the X side sizes
// its X window to the tile), keeps the layout, menu bar included, at its own
// size and centred in the window, the window's background around it; at
// its own size the window is left exactly as it is.
//   main window 480 × 332 in a 1276 × 693 tile -> its layout at 398, 180
void CentreLayoutInLargerRoom(QWidget* window);

}  // namespace orvessa
