// The main window: four conversion panels, the texture corner box with its
// "String for Stellarium" and "Copy" buttons, and the menu bar with
// "Instructions" and "About". Its handlers read control texts, call the
// conversion core and write the texts that come back.
#pragma once

#include <QStringList>

#include <QMainWindow>
#include <span>

#include "core/conversions.h"
#include "ui/control_table.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QWindow;

namespace orvessa {

class PlateSolutionDrop;

class PushButton;
class TAboutform;
class TForm2;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // The client area; the menu bar lies above it, outside.
  static constexpr int kClientWidth = 480;
  static constexpr int kClientHeight = 313;
  // How far up and left of the main window the Instructions window is put.
  static constexpr int kInstructionsOffset = 100;

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls of the client area, one row each.
  static std::span<const ControlSpec> Layout();

  // The single Instructions window and About box that the menu commands
  // show. Each is made at its first use, not with this window, since the
  // first paint needs neither; from then on this window owns it, and it
  // lives as long as this window does.
  TForm2& Form2();
  TAboutform& Aboutform();

  // True from an "Instructions" command until the main window is next
  // activated.
  bool InstructionsShown() const { return instructions_shown_; }

  // Decimal to H M S: empties Label2, then converts Edit1 into it.
  void Button1Click(QObject* Sender);
  // Decimal to D M S: empties Label6, then converts Edit2 into it.
  void Button2Click(QObject* Sender);
  // H M S to Decimal: Edit3..Edit5 into Label17, which keeps its text on a parse failure.
  void Button3Click(QObject* Sender);
  // D M S to Decimal: Label3's sign and Edit6..Edit8 into Label18, likewise.
  void Button4Click(QObject* Sender);
  // The texture corner string of Label17 and Label18 into Edit9.
  void Button5Click(QObject* Sender);
  // The whole text of Edit9, selected, onto the clipboard as plain text.
  void Button6Click(QObject* Sender);
  // Shows the Instructions window and puts it up and left of this window.
  void Instructions1Click(QObject* Sender);
  // Shows the About box modally.
  void About1Click(QObject* Sender);
  // Shows the Texture entry window, where Open… takes a plate solution.
  void Texture1Click(QObject* Sender);
  // Opens plate solutions and pictures as if they were dropped on the
  // window (the command line's files); other files are passed over.
  void OpenFiles(const QStringList& files);
  // Runs when this window becomes the program's focused window.
  void FormActivate(QObject* Sender);
  // Flips the sign label Label3 between "+" and "-".
  void Button7Click(QObject* Sender);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FocusWindowChanged(QWindow* focus);
  // Puts the shown Instructions window up and left of this window and
  // brings it to the front.
  void PlaceInstructions();
  // Takes the menu bar's highlight off the command being run.
  void ReleaseMenuBar();
  // A range failure beeps before "Error" is written.
  void ShowResult(QLabel* label, const ConversionResult& result);

  QLabel* Label2;
  QLineEdit* Edit1;
  PushButton* Button1;
  QLineEdit* Edit2;
  PushButton* Button2;
  QLabel* Label6;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QLineEdit* Edit5;
  QLineEdit* Edit6;
  QLineEdit* Edit7;
  QLineEdit* Edit8;
  PushButton* Button3;
  PushButton* Button4;
  QLabel* Label17;
  QLabel* Label18;
  QLineEdit* Edit9;
  PushButton* Button5;
  PushButton* Button6;
  QMenuBar* MainMenu1;
  QAction* Instructions1;
  QAction* About1;
  // Null when the program is built without its texture module.
  QAction* Texture1 = nullptr;
  PlateSolutionDrop* drop_ = nullptr;
  PushButton* Button7;
  QLabel* Label3;

  TForm2* form2_ = nullptr;
  TAboutform* aboutform_ = nullptr;
  bool instructions_shown_ = false;
  // Activation bookkeeping: which of the program's windows last had the
  // focus, and whether this one has been activated yet.
  QWindow* last_form_ = nullptr;
  bool activated_before_ = false;
};

}  // namespace orvessa
