// Tells the screen reader a control's new description, with its text, which
// it speaks as it happens when that control has the focus. The platform's
// accessibility bridge does the telling (spoken_change_*.cpp).
#pragma once

class QWidget;

namespace orvessa {

// Sends the new description of `widget`, already set, with its text, each
// time, even when it is the same text again:
//   Button3 described as "H M S to Decimal result: 123.4542"
//     -> the screen reader gets that text as the change, and speaks it
void TellNewDescription(QWidget* widget);

}  // namespace orvessa
