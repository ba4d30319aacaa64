// How soon the windows answer after a hostile text, on Qt's offscreen
// platform: a key in a full box (a character deleted and typed again), a
// Result click after a 10 MB paste into its box (the error goes to a
// recorder), then the next click (Toggle Sign) handled; and the real error
// box opened and closed with a megabyte quoted in its message. The window
// tests check only that these answer; the times are here (goals: 100 ms a
// key, 1 s for the next click).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "core/errors.h"
#include "ui/application.h"
#include "ui/control_table.h"
#include "ui/main_window.h"
#include "ui/text_length_limit.h"

namespace {

using namespace orvessa;

constexpr int kMegabyte = 1 << 20;

// The main window as start-up makes it, shown.
struct Windows {
  Windows() { form1.show(); }
  TForm1 form1;
};

void Click(QWidget* window, const char* button) {
  FindControl<QPushButton>(window, button)->click();
  QCoreApplication::processEvents();
}

void Key(QWidget* box, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(box, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(box, &release);
}

// range(0): the character the full box is made of (digits, NUL, Hebrew,
// combining acute accents). Each iteration: Backspace, then the character
// put back as a typed one is (a NUL cannot be typed), each change laid out
// and painted; the time is for the two.
void BM_TwoKeysInAFullBox(benchmark::State& state) {
  Windows windows;
  const QChar c(char16_t(state.range(0)));
  auto* box = FindControl<QLineEdit>(&windows.form1, "Edit3");
  box->setText(QString(kLongestEditText, c));
  box->setFocus();
  box->end(false);
  QCoreApplication::processEvents();
  for (auto _ : state) {
    Key(box, Qt::Key_Backspace, QString());
    box->repaint();
    box->insert(QString(c));
    box->repaint();
  }
  if (box->text().size() != kLongestEditText) state.SkipWithError("the box is not full");
}
BENCHMARK(BM_TwoKeysInAFullBox)->Arg('7')->Arg(0)->Arg(0x05D0)->Arg(0x0301)->Unit(benchmark::kMillisecond)->Iterations(5);

// range(0): the character the 10 MB paste is made of.
void BM_AnswerAfterHostileResult(benchmark::State& state) {
  Windows windows;
  int errors = 0;
  Application::Instance()->SetErrorDisplay([&errors](const QString&, const QString&) { ++errors; });
  auto* box = FindControl<QLineEdit>(&windows.form1, "Edit1");
  box->setFocus();
  QGuiApplication::clipboard()->setText(QString(10 * kMegabyte, QChar(char16_t(state.range(0)))));
  Key(box, Qt::Key_V, QString(), Qt::ControlModifier);
  QCoreApplication::processEvents();
  if (box->text().size() != kLongestEditText) state.SkipWithError("the box does not hold what fits of the paste");
  for (auto _ : state) {
    Click(&windows.form1, "Button1");
    Click(&windows.form1, "Button7");
  }
  Application::Instance()->SetErrorDisplay({});
  if (errors != static_cast<int>(state.iterations())) state.SkipWithError("a click went unanswered");
}
BENCHMARK(BM_AnswerAfterHostileResult)->Arg('7')->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// The default error display itself: from the error to the box closed by its OK.
void BM_ErrorBoxWithAMegabyte(benchmark::State& state) {
  const std::string typed(kMegabyte, '7');
  int opened = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&opened] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++opened;
      box->button(QMessageBox::Ok)->click();
    }
  });
  poll.start(0);
  for (auto _ : state) Application::Dispatch([&typed] { throw EConvertError(typed); });
  if (opened != static_cast<int>(state.iterations())) state.SkipWithError("a box did not open");
}
BENCHMARK(BM_ErrorBoxWithAMegabyte)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // No display is needed, and none is wanted: the windows stay off the screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform warns at every box that it cannot size a frame.
  qputenv("QT_LOGGING_RULES", "default.warning=false");
  orvessa::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
