#include "tests/ui/window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>
#include <QWidget>

namespace orvessa::testing {

Recorder::Recorder() {
  Application* app = Application::Instance();
  app->SetBeeper([this] { beeps << (watched_ ? watched_->text() : QString()); });
  app->SetErrorDisplay([this](const QString& caption, const QString& text) { errors << ErrorBox{caption, text}; });
}

Recorder::~Recorder() {
  Application* app = Application::Instance();
  app->SetBeeper({});
  app->SetErrorDisplay({});
}

Windows::Windows() { form1.SetSecondaryWindows(&form2, &aboutform); }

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
  recorder_.reset();
  windows_.reset();
}

bool WaitForFocus(QWidget* window) {
  return QTest::qWaitFor([window] {
    return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
  });
}

void WhenModal(QWidget* window, std::function<void()> act) {
  // Polls from inside the coming modal loop; gives up after about 5 s.
  auto poll = std::make_shared<std::function<void(int)>>();
  *poll = [window, act = std::move(act), poll](int tries_left) {
    if (QApplication::activeModalWidget() == window && window->isVisible()) {
      act();
      // A failed check inside `act` returns early; the loop must end anyway.
      if (window->isVisible()) window->close();
      *poll = nullptr;
    } else if (tries_left > 0) {
      QTimer::singleShot(10, window, [poll, tries_left] { if (*poll) (*poll)(tries_left - 1); });
    } else {
      qWarning("WhenModal: the window never became modal; closing it");
      window->close();
      *poll = nullptr;
    }
  };
  QTimer::singleShot(0, window, [poll] { if (*poll) (*poll)(500); });
}

int CaptionRoom(const QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  // The common style puts 4 pixels between icon and caption.
  if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
  return room;
}

void SaveScreenshot(QWidget* widget, const QString& file) {
  const QString folder = QStringLiteral(ORVESSA_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  QVERIFY2(widget->grab().save(folder + QLatin1Char('/') + file), qPrintable(file));
}

int RunTests(int argc, char** argv, QObject& tests) {
  Application app(argc, argv);
  return QTest::qExec(&tests, argc, argv);
}

}  // namespace orvessa::testing
