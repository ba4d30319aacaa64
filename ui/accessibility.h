// What a screen reader hears of the windows: dialogs announced as dialogs,
// panels as named groups, result labels by what they hold and what they
// show. Nothing here changes what the windows look like.
#pragma once

class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace orvessa {

// How Qt's accessibility describes a plain QWidget window ("filler") and a
// bare QFrame ("border") says nothing; these give them the roles they have.
//   AnnounceAsDialog(form2) -> role Dialog, name "Instructions" (its caption)
void AnnounceAsDialog(QWidget* window);
//   AnnounceAsGroup(Panel1, "Decimal to H M S") -> role Grouping, that name
void AnnounceAsGroup(QWidget* panel, const QString& name);

// A label named by what it holds, then the text it shows, kept up to date
// as the text changes (Qt tells the screen reader of each change):
//   ("Decimal to H M S result", text "8h 13m 49s") -> "Decimal to H M S result: 8h 13m 49s"
//   ("Decimal to H M S result", text "")           -> "Decimal to H M S result"
void AnnounceWithText(QLabel* label, const QString& purpose);

// Tells a screen reader that the label's text has changed, as it happens:
// the control with the focus (the button just pressed) gets the label's
// spoken text as its description, and that change, with its text, is
// spoken. Screen readers speak changes of the focused control, not of a
// label elsewhere.
//   Enter on Button3, Label17 now "123.4542"
//     -> Button3 described as "H M S to Decimal result: 123.4542", spoken once
void AnnounceChange(QLabel* label);

// Sets what a control tells beside its name, without a notice of the
// change: a screen reader reads it with the control, never as news.
//   Describe(Button7, "Declination sign: +")
void Describe(QWidget* widget, const QString& description);

// A message box heard as an alert with its caption as name and `spoken` as
// its text, instead of the text it shows with the marks for the display:
//   AnnounceAsAlert(box, "'x' is not ...") -> role AlertMessage, value "'x' is not ..."
void AnnounceAsAlert(QWidget* box, const QString& spoken);

// A read-only edit box heard as read-only text: its text, cursor and
// selection, but not editable, which Qt's own interface also claims.
//   AnnounceAsReadOnly(Edit9) -> role EditableText, states READ_ONLY, not EDITABLE
void AnnounceAsReadOnly(QLineEdit* edit);

// An editable edit box as a screen reader edits it: as typing does, not
// while a modal box blocks its window, and cut at the boxes' length limit
// with the beep.
//   with the error box open: set the hours box's text -> nothing changes
//   insert 5,000,000 digits into an empty box -> its first 16,384, a beep
void AnnounceAsLimitedText(QLineEdit* edit);

// Makes Qt ask the functions above for the interfaces of the widgets they
// marked; the application object installs it once, before any window.
void InstallAccessibleRoles();

}  // namespace orvessa
