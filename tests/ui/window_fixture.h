// What the window tests share: the three windows as start-up creates them,
// recorders for the beep and the error display, a way to act inside a modal
// loop, and the screenshot folder. Each test binary's main runs its QtTest
// class under the program's own application object.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

#include "ui/application.h"
#include "ui/about_box.h"
#include "ui/control_table.h"
#include "ui/instructions_window.h"
#include "ui/main_window.h"

class QLabel;
class QPushButton;
class QWidget;

namespace orvessa::testing {

struct ErrorBox {
  QString caption;
  QString text;
};

// Beeps and error boxes, recorded instead of shown. At each beep it notes
// what the watched label showed at that moment, which tells whether the
// beep came before "Error" was written.
class Recorder {
 public:
  Recorder();
  ~Recorder();
  void Watch(const QLabel* label) { watched_ = label; }

  QStringList beeps;  // the watched label's text at each beep
  QList<ErrorBox> errors;

 private:
  const QLabel* watched_ = nullptr;
};

// The main window as start-up creates it, which makes the Instructions
// window and the About box at their first use; nothing shown yet.
class Windows {
 public:
  // Shows the main window and waits until it is active.
  bool ShowMain();

  // A control of the main window, found as the window itself finds it.
  template <class T>
  T* Control(const char* name) const {
    return FindControl<T>(&form1, name);
  }

  TForm2& form2() { return form1.Form2(); }
  TAboutform& aboutform() { return form1.Aboutform(); }

  TForm1 form1;
};

// A QtTest class whose every test function starts with fresh windows and
// fresh recorders.
class WindowsTestCase : public QObject {
  Q_OBJECT

 protected:
  // A control of the main window; a missing one ends the test run.
  template <class T>
  T* Control(const char* name) {
    return windows_->Control<T>(name);
  }

  std::unique_ptr<Windows> windows_;
  std::unique_ptr<Recorder> recorder_;

 private slots:
  void init();
  void cleanup();
};

// Waits until `window` holds the program's focus (QGuiApplication's focus
// window). QWidget::isActiveWindow can answer yes early for a window owned
// by the active one, before the platform has activated it.
bool WaitForFocus(QWidget* window);

// Runs `act` once `window` has become the active modal window, from inside
// the modal loop that the caller is about to start; `act` must end that
// loop (close the window). It looks each time the program shows, exposes,
// activates or paints a window, not on a timer. A window that never becomes
// modal is closed after 5 s with a warning, so that the test fails instead
// of hanging.
void WhenModal(QWidget* window, std::function<void()> act);
// The same for the first modal window that `wanted` takes, which need not
// exist yet (a message box, a window made at its first showing); `act` gets
// it, and if it is still open afterwards it is closed.
void WhenModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> act);

// The width a button leaves its caption, as the style lays the label out
// beside the icon, if any.
int CaptionRoom(const QPushButton* button);

// Saves a picture of the widget to <build>/screenshots/<file>.
void SaveScreenshot(QWidget* widget, const QString& file);

// The test binary's main: the program's application object, then QtTest.
int RunTests(int argc, char** argv, QObject& tests);

}  // namespace orvessa::testing

#define ORVESSA_TEST_MAIN(TestClass)                     \
  int main(int argc, char** argv) {                      \
    TestClass tests;                                     \
    return orvessa::testing::RunTests(argc, argv, tests); \
  }
