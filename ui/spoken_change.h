// Tells the screen reader that a control's description has changed, with
// the new text, which it speaks when that control has the focus. The
// platform's accessibility bridge does the telling (spoken_change_*.cpp).
#pragma once

class QWidget;

namespace orvessa {

// Sends the description change of `widget`, whose description is already
// set, carrying the description's text:
//   Button3 described as "H M S to Decimal result: 123.4542"
//     -> the screen reader gets that text as the change, and speaks it
void TellDescriptionChanged(QWidget* widget);

}  // namespace orvessa
