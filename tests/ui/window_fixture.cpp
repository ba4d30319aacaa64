/*
 * Puts test callbacks in place of the application's beeper and error display, and drives modal
 * dialogs from inside their own event loops. Each test gets new windows and then a recorder, torn
 * down in reverse order. A modal watch must be set up before the call that blocks, because it acts
 * through events which that nested loop delivers.
 */
#include "tests/ui/window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>
#include <QWidget>

namespace orvessa::testing {

Recorder::Recorder() {
  Application* app = Application::Instance();
  // With no label watched, a beep still adds an empty string, so the number of entries equals the
  // number of beeps.
  app->SetBeeper([this] { beeps << (watched_ ? watched_->text() : QString()); });
  app->SetErrorDisplay([this](const QString& caption, const QString& text) { errors << ErrorBox{caption, text}; });
}

// Both callbacks capture this recorder, so they must be replaced before it is gone.
Recorder::~Recorder() {
  Application* app = Application::Instance();
  app->SetBeeper({});
  app->SetErrorDisplay({});
}

bool Windows::ShowMain() {
  form1.show();
  form1.activateWindow();
  return WaitForFocus(&form1);
}

void WindowsTestCase::init() {
  windows_ = std::make_unique<Windows>();
  recorder_ = std::make_unique<Recorder>();
}

void WindowsTestCase::cleanup() {
  // The recorder goes first, so nothing the windows do while being destroyed is recorded.
  recorder_.reset();
  windows_.reset();
}

bool WaitForFocus(QWidget* window) {
  return QTest::qWaitFor([window] {
    // The handle is null until the native window exists; without the first test, a null focus
    // window would compare equal to it.
    return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
  });
}

namespace {

// Watches the application's events for a window being shown, exposed,
// activated or painted; after each, once the loop is free again, it looks
// whether the wanted window is the active modal one, and then acts and
// deletes itself.
class ModalWatch : public QObject {
 public:
  ModalWatch(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> act)
      : wanted_(std::move(wanted)), act_(std::move(act)) {
    qApp->installEventFilter(this);
    LookSoon();
    // Only what keeps a window that never becomes modal from hanging the test.
    QTimer::singleShot(kHangMs, this, [this] {
      qWarning("WhenModal: the window never became modal; closing it");
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      deleteLater();
    });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Expose:
      case QEvent::WindowActivate:
      case QEvent::FocusIn:
      case QEvent::Paint:
        LookSoon();
        break;
      default:
        break;
    }
    // Returning false only observes the event; the window still receives it.
    return false;
  }

 private:
  static constexpr int kHangMs = 5000;

  void LookSoon() {
    if (look_pending_ || done_) return;
    look_pending_ = true;
    // Queued, so the look runs after the current event is handled; the pending flag folds a burst
    // of paints into one look.
    QMetaObject::invokeMethod(this, [this] { Look(); }, Qt::QueuedConnection);
  }

  void Look() {
    look_pending_ = false;
    QWidget* modal = QApplication::activeModalWidget();
    if (done_ || modal == nullptr || !modal->isVisible() || !wanted_(modal)) return;
    // Set before `act_`, which may itself process events and would otherwise let a queued look run
    // it twice.
    done_ = true;
    qApp->removeEventFilter(this);
    // Becomes null if `act_` deletes the window, so the check afterwards never touches a dangling
    // pointer.
    QPointer<QWidget> window(modal);
    act_(modal);
    // A failed check inside `act` returns early; the loop must end anyway.
    if (window && window->isVisible()) window->close();
    deleteLater();
  }

  std::function<bool(QWidget*)> wanted_;
  std::function<void(QWidget*)> act_;
  bool look_pending_ = false;
  bool done_ = false;
};

}  // namespace

void WhenModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> act) {
  new ModalWatch(std::move(wanted), std::move(act));
}

void WhenModal(QWidget* window, std::function<void()> act) {
  WhenModal([window](QWidget* modal) { return modal == window; }, [act = std::move(act)](QWidget*) { act(); });
}

int CaptionRoom(const QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  // For example, a contents width of 100 with a 16-pixel icon leaves 100 - (16 + 4) = 80.
  int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  // The common style puts 4 pixels between icon and caption.
  if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
  return room;
}

void SaveScreenshot(QWidget* widget, const QString& file) {
  const QString folder = QStringLiteral(ORVESSA_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  // On failure QVERIFY2 returns from this function only; the calling test runs on, though it is
  // marked failed.
  QVERIFY2(widget->grab().save(folder + QLatin1Char('/') + file), qPrintable(file));
}

int RunTests(int argc, char** argv, QObject& tests) {
  // `tests` is constructed before this application object, so widgets must wait until `init()`.
  Application app(argc, argv);
  return QTest::qExec(&tests, argc, argv);
}

}  // namespace orvessa::testing
