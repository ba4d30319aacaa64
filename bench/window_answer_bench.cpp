// How soon the windows answer after a hostile text, on Qt's offscreen
// platform: a key in a full box (a character deleted and typed again; then
// each key alone, its worst time beside the goal), a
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
#include <algorithm>
#include <chrono>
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

// Every key in a full box, each timed alone, with the goal beside it. The
// box is filled as a user fills it, by a paste (so NUL shows as its control
// picture); the keys reach it as key events, and each is laid out and
// painted. What a key leaves changed is put back untimed, and laid out
// again, so that each timed key meets the full box as the key before it
// would leave it.
constexpr double kGoalMsPerKey = 100;

struct BoxText {
  const char* name;
  QString unit;   // repeated until the box is full
  QString typed;  // what the typed key of its row gives
};

const BoxText kBoxTexts[] = {
    {"digits", QStringLiteral("7"), QStringLiteral("7")},
    {"NUL", QString(QChar(u'\0')), QStringLiteral("7")},
    {"Hebrew", QStringLiteral("\u05D0"), QStringLiteral("\u05D0")},
    {"combining marks", QStringLiteral("\u0301"), QStringLiteral("\u0301")},
    // Right-to-left letters with marks on them, digits between (numbers
    // inside right-to-left text are the bidi algorithm's hard case) and NUL.
    {"Hebrew, marks, digits and NUL", QStringLiteral("\u05D0\u0301\u05D112") + QChar(u'\0'),
     QStringLiteral("\u05D1")},
};

struct BoxKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool typed;             // the key gives its row's character
  bool caret_at_start;    // the caret is at the start before the key (at the end otherwise)
  bool one_short;         // the box lacks one character before the key
};

const BoxKey kBoxKeys[] = {
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, false, false, false},
    {"a typed character", Qt::Key_unknown, Qt::NoModifier, true, false, true},
    {"a typed character refused (box full)", Qt::Key_unknown, Qt::NoModifier, true, false, false},
    {"Delete at the start", Qt::Key_Delete, Qt::NoModifier, false, true, false},
    {"Left", Qt::Key_Left, Qt::NoModifier, false, false, false},
    {"Home", Qt::Key_Home, Qt::NoModifier, false, false, false},
    {"End", Qt::Key_End, Qt::NoModifier, false, true, false},
    {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, false, false, false},
};

void BM_KeyInAFullBox(benchmark::State& state, const BoxText& text, const BoxKey& key) {
  Windows windows;
  auto* box = FindControl<QLineEdit>(&windows.form1, "Edit3");
  box->setFocus();
  QString paste;
  while (paste.size() < kLongestEditText) paste += text.unit;
  QGuiApplication::clipboard()->setText(paste);
  Key(box, Qt::Key_V, QString(), Qt::ControlModifier);
  const QString full = box->text();
  if (full.size() != kLongestEditText) {
    state.SkipWithError("the paste did not fill the box");
    return;
  }
  const QString before = key.one_short ? full.chopped(1) : full;
  double worst_ms = 0;
  for (auto _ : state) {
    box->setText(before);
    key.caret_at_start ? box->home(false) : box->end(false);
    box->repaint();
    const auto start = std::chrono::steady_clock::now();
    Key(box, key.key, key.typed ? text.typed : QString(), key.modifiers);
    box->repaint();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    worst_ms = std::max(worst_ms, took.count() * 1000);
  }
  state.counters["worst_ms"] = worst_ms;
  state.counters["goal_ms"] = kGoalMsPerKey;
  state.counters["met"] = worst_ms <= kGoalMsPerKey ? 1 : 0;
  if (key.typed && !key.one_short && box->text() != full) state.SkipWithError("a full box took a typed key");
}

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
  for (const BoxText& text : kBoxTexts) {
    for (const BoxKey& key : kBoxKeys) {
      const std::string name = std::string("BM_KeyInAFullBox/") + text.name + "/" + key.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_KeyInAFullBox, text, key)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(5);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
