// The main window, driven with real key and mouse events on Qt's offscreen
// platform: its layout against its control table, the frame, the Tab cycle,
// Enter and Escape, every handler with its beep and error display, the sign
// toggle, the texture corner string and Copy, and the menu's access keys.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMenuBar>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <iterator>
#include <memory>

#include "tests/ui/window_fixture.h"
#include "ui/push_button.h"
#include "ui/text_length_limit.h"
#include "ui/visible_controls.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

// Drives the main window with key, mouse, clipboard and drop events and compares the outcome with
// expectations written out by hand. The static table is the window's design: one test checks a
// control per row, another that no named control is missing or extra, a third the label sizes. The
// behaviour tests show the window, act on controls found by object name, then read labels, boxes,
// focus and the recorder, which collects beeps and error texts in place of sound and dialogs.
// Tests with a _data partner run once for each row of it.
const QString kNoBeep;  // a null text: the row expects no beep

// Notes whether the last push button it drew was drawn as a default button.
class DefaultLookRecorder : public QProxyStyle {
 public:
  // Reads the default-button flag that the button put into its style option, then lets the base
  // class draw as usual. The flag tells how the button is drawn, which may differ from
  // QPushButton::isDefault().
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_PushButton) {
      // The cast gives null when the option is not a button's, and the last note then stands.
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        drawnAsDefault = (button->features & QStyleOptionButton::DefaultButton) ? 1 : 0;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  // Mutable because drawControl is const. It is -1 until a push button has been drawn, so a wait
  // for 0 or 1 cannot be satisfied before a real repaint.
  mutable int drawnAsDefault = -1;
};

// The main window's design, written out here on its own: kind (Panel,
// Label, Edit box, Button), parent, left, top, width x height (a label's
// is that of its design-time text), caption, font, tab stop.
struct ExpectedControl {
  const char* name;
  // One of 'P', 'L', 'E' and 'B'; the switch in layoutMatchesTable picks the checks by it and
  // fails on any other letter.
  char kind;
  const char* parent;
  // Left and top count from the parent's corner: Button1 at (8, 80) in Panel1, itself at (8, 8),
  // stands at (16, 88) of the client area. Width and height are not compared for labels.
  int left, top, width, height;
  const char* caption;
  // Compared with QFont::family(), the family asked for, so the test does not depend on that font
  // being installed.
  const char* face;
  int pixels;
  bool bold;
  // Whether Tab stops here. A false on a button or an edit box makes it a mouse-only control,
  // which a click can still focus.
  bool tabStop;
};

constexpr char kMs[] = "MS Sans Serif";
constexpr char kSys[] = "System";
// A control added to the window, removed or renamed needs the same change here, since
// noControlBeyondTheDesign compares the names in both directions. The names also serve as row
// tags, so each must be unique.
const ExpectedControl kExpectedLayout[] = {
    {"Panel1",  'P', "ClientArea", 8,   8,   201, 113, "",                 kMs,  11, false, false},
    {"Label7",  'L', "Panel1",     8,   8,   29,  24,  "RA",               kMs,  19, true,  false},
    {"Label1",  'L', "Panel1",     56,  16,  83,  13,  "Decimal to H M S", kMs,  11, false, false},
    {"Edit1",   'E', "Panel1",     8,   48,  73,  24,  "",                 kSys, 11, true,  false},
    {"Button1", 'B', "Panel1",     8,   80,  57,  25,  "Result",           kSys, 13, true,  false},
    {"Label2",  'L', "Panel1",     72,  88,  4,   16,  "",                 kSys, 11, true,  false},
    {"Panel2",  'P', "ClientArea", 8,   136, 201, 105, "",                 kMs,  11, false, false},
    {"Label5",  'L', "Panel2",     6,   9,   43,  24,  "DEC",              kMs,  19, true,  false},
    {"Label12", 'L', "Panel2",     64,  16,  83,  13,  "Decimal to D M S", kMs,  11, false, false},
    {"Edit2",   'E', "Panel2",     8,   41,  73,  24,  "",                 kSys, 11, true,  false},
    {"Button2", 'B', "Panel2",     6,   72,  59,  25,  "Result",           kSys, 11, true,  false},
    {"Label6",  'L', "Panel2",     77,  81,  4,   16,  "",                 kSys, 11, true,  false},
    {"Panel3",  'P', "ClientArea", 232, 8,   241, 113, "",                 kMs,  11, false, false},
    {"Label8",  'L', "Panel3",     8,   8,   29,  24,  "RA",               kMs,  19, true,  false},
    {"Label13", 'L', "Panel3",     64,  16,  83,  13,  "H M S to Decimal", kMs,  11, false, false},
    {"Label10", 'L', "Panel3",     32,  32,  188, 13,  "Hours                Minutes           Seconds",
     kMs, 11, false, false},
    {"Edit3",   'E', "Panel3",     16,  48,  65,  24,  "",                 kSys, 11, true,  true},
    {"Edit4",   'E', "Panel3",     96,  48,  57,  24,  "",                 kSys, 11, true,  true},
    {"Edit5",   'E', "Panel3",     168, 48,  57,  24,  "",                 kSys, 11, true,  true},
    {"Button3", 'B', "Panel3",     16,  80,  57,  25,  "Result",           kSys, 13, true,  true},
    {"Label17", 'L', "Panel3",     88,  88,  4,   16,  "",                 kSys, 11, true,  false},
    {"Panel4",  'P', "ClientArea", 232, 136, 241, 105, "",                 kMs,  11, false, false},
    {"Label9",  'L', "Panel4",     6,   1,   43,  24,  "DEC",              kMs,  19, true,  false},
    {"Label14", 'L', "Panel4",     104, 8,   83,  13,  "D M S to Decimal", kMs,  11, false, false},
    {"Label11", 'L', "Panel4",     92,  24,  137, 13,  " Degrees  Minutes   Seconds", kMs, 11, false, false},
    {"Button7", 'B', "Panel4",     8,   40,  67,  25,  "Toggle Sign",      kMs,  11, false, true},
    {"Label3",  'L', "Panel4",     82,  42,  11,  20,  "+",                kMs,  16, true,  false},
    {"Edit6",   'E', "Panel4",     96,  40,  33,  24,  "",                 kSys, 11, true,  true},
    {"Edit7",   'E', "Panel4",     144, 40,  33,  24,  "",                 kSys, 11, true,  true},
    {"Edit8",   'E', "Panel4",     192, 40,  33,  24,  "",                 kSys, 11, true,  true},
    {"Button4", 'B', "Panel4",     8,   72,  57,  25,  "Result",           kSys, 13, true,  true},
    {"Label18", 'L', "Panel4",     88,  80,  4,   16,  "",                 kSys, 11, true,  false},
    {"Edit9",   'E', "ClientArea", 232, 280, 153, 24,  "",                 kSys, 11, true,  false},
    {"Button5", 'B', "ClientArea", 232, 248, 153, 25,  "String for Stellarium", kSys, 11, true, true},
    {"Button6", 'B', "ClientArea", 400, 280, 75,  25,  "Copy",             kSys, 11, true,  true},
};

// Takes null because QApplication::focusWidget() returns null when nothing has the focus; a
// comparison then fails with "(none)" instead of crashing the test.
QString NameOf(const QWidget* widget) { return widget ? widget->objectName() : QStringLiteral("(none)"); }

}  // namespace

// The tests count on a window that no earlier test has changed: signToggle expects the sign to
// start as "+", though the last row of handlers leaves it at "-".
class MainWindowTest : public WindowsTestCase {
  Q_OBJECT

 private slots:
  // Hands over an index into kExpectedLayout, not the row itself, and tags it with the control's
  // name, so a failure names the control and one control can be run alone.
  void layoutMatchesTable_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kExpectedLayout)); ++i) {
      QTest::newRow(kExpectedLayout[i].name) << i;
    }
  }

  // Each control at its place within its parent, of its kind, size, text
  // and font, with or without a tab stop, as the window's design has them;
  // no caption cut off.
  void layoutMatchesTable() {
    QFETCH(int, row);
    const ExpectedControl& wanted = kExpectedLayout[row];
    QVERIFY(windows_->ShowMain());
    auto* control = Control<QWidget>(wanted.name);
    QCOMPARE(control->parentWidget()->objectName(), QString::fromLatin1(wanted.parent));
    QCOMPARE(control->pos(), QPoint(wanted.left, wanted.top));
    // A label sizes itself to its text; every other control has its size.
    if (wanted.kind != 'L') QCOMPARE(control->size(), QSize(wanted.width, wanted.height));
    // The font is checked as requested: family, pixel size and weight. A font set in points would
    // report -1 as its pixel size and fail.
    const QFont font = control->font();
    QCOMPARE(font.family(), QString::fromLatin1(wanted.face));
    QCOMPARE(font.pixelSize(), wanted.pixels);
    QCOMPARE(font.bold(), wanted.bold);
    // The policy is a set of flags, so the Tab bit is picked out; Edit1 takes the focus by click
    // and must still come out as false here.
    QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), wanted.tabStop);
    const QString caption = QString::fromUtf8(wanted.caption);
    switch (wanted.kind) {
      case 'L': {
        auto* label = qobject_cast<QLabel*>(control);
        // qobject_cast gives null for a control of another kind, so this check both proves the
        // kind and guards the lines below. The other cases do the same.
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QVERIFY2(label->width() >= label->sizeHint().width(), "label narrower than its text");
        // Both rectangles are in the panel's coordinates, and QRect::right() is the last column
        // inside, so a label may end exactly on the last free column.
        QVERIFY2(label->geometry().right() <= label->parentWidget()->contentsRect().right(),
                 "label runs past its panel's edge");
        break;
      }
      case 'B': {
        auto* button = qobject_cast<PushButton*>(control);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QVERIFY2(button->fontMetrics().horizontalAdvance(caption) <= CaptionRoom(button), "caption clipped");
        // No button may be a real default button, not even the focused one, which only looks like
        // it; see focusedButtonLooksDefault.
        QVERIFY(!button->isDefault());
        break;
      }
      case 'E': {
        auto* edit = qobject_cast<QLineEdit*>(control);
        QVERIFY(edit);
        QVERIFY(edit->text().isEmpty());
        // Edit9, the corner string's box, must be read-only and the other boxes must not. The name
        // is a char pointer, so it goes through QLatin1String to compare the text and not the
        // address.
        QCOMPARE(edit->isReadOnly(), wanted.name == QLatin1String("Edit9"));
        QVERIFY(edit->hasFrame());
        QVERIFY(edit->focusPolicy() & Qt::ClickFocus);
        break;
      }
      case 'P': {
        auto* panel = qobject_cast<QFrame*>(control);
        QVERIFY(panel);
        // QLabel derives from QFrame and would pass the cast, so the shape, shadow and line width
        // are what tell a raised panel.
        QCOMPARE(panel->frameShape(), QFrame::Panel);
        QCOMPARE(panel->frameShadow(), QFrame::Raised);
        QCOMPARE(panel->lineWidth(), 1);
        break;
      }
      // A mistyped kind in the table fails here instead of passing with no check of its kind.
      default:
        QFAIL("unknown kind");
    }
  }

  // The client area holds the controls of the design and nothing else.
  void noControlBeyondTheDesign() {
    QStringList present, designed;
    // The search goes down through the panels as well. Unnamed widgets and those named "qt_..."
    // are left out, because Qt creates such helpers inside its own controls.
    for (QWidget* child : windows_->form1.centralWidget()->findChildren<QWidget*>()) {
      if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_"))) {
        present << child->objectName();
      }
    }
    for (const ExpectedControl& row : kExpectedLayout) designed << QString::fromLatin1(row.name);
    // Creation order and table order need not agree, so both lists are sorted. Sorting keeps
    // duplicates: a name used twice in the window makes the lists differ.
    present.sort();
    designed.sort();
    QCOMPARE(present, designed);
  }

  // Every label at the size Qt's own label gives its text (QLabel::sizeHint),
  // as a self-sizing label is: the condensed column titles in the font they
  // keep, the empty result labels too. The window measures each text once
  // while it builds, where asking the label would shape it three times.
  void labelsTakeTheSizeOfTheirText() {
    QVERIFY(windows_->ShowMain());
    for (const ExpectedControl& row : kExpectedLayout) {
      if (row.kind != 'L') continue;
      auto* label = Control<QLabel>(row.name);
      // Exact equality in both directions, where layoutMatchesTable only asks that the width is
      // enough. The message carries both sizes, because QVERIFY2 prints no values by itself.
      QVERIFY2(label->size() == label->sizeHint(),
               qPrintable(QStringLiteral("%1 is %2 x %3, its text %4 x %5")
                              .arg(QLatin1String(row.name))
                              .arg(label->width())
                              .arg(label->height())
                              .arg(label->sizeHint().width())
                              .arg(label->sizeHint().height())));
    }
  }

  // The lookup that windows and tests share: each window's own control of a
  // name shared with another window, and a wrong kind or name refused in
  // every build (the test runs itself again to see that refusal end it).
  void controlLookupIsChecked() {
    // Both windows have a "Label2"; the root passed in decides which one is found.
    auto* mainLabel = FindControl<QLabel>(&windows_->form1, "Label2");
    auto* aboutLabel = FindControl<QLabel>(&windows_->aboutform(), "Label2");
    QCOMPARE(mainLabel->parentWidget()->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(mainLabel->window(), &windows_->form1);
    QCOMPARE(aboutLabel->window(), &windows_->aboutform());
    QVERIFY(mainLabel != aboutLabel);
    for (const char* wrong : {"wrongKind", "missing", "ofAnotherWindow"}) {
      QProcess child;
      // Starts from the parent's own environment, so that the child runs with the same platform
      // plugin and library settings, and adds the variables for this run.
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("ORVESSA_WRONG_LOOKUP"), QString::fromLatin1(wrong));
      // Without a debugger's stack trace or a core file the abort ends at once.
      environment.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1"));
      environment.insert(QStringLiteral("QTEST_DISABLE_CORE_DUMP"), QStringLiteral("1"));
      child.setProcessEnvironment(environment);
      // The test's own executable, told by its argument to run that one test function alone.
      child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("wrongLookupEndsTheProgram")});
      QVERIFY(child.waitForFinished(30000));
      const QString output = QString::fromLocal8Bit(child.readAllStandardError() + child.readAllStandardOutput());
      // A lookup that returns reaches QFAIL, and the child then exits normally with a failure
      // code. Only an abort counts as CrashExit.
      QVERIFY2(child.exitStatus() == QProcess::CrashExit, qPrintable(QStringLiteral("%1: %2").arg(wrong, output)));
      // The message shows that the abort came from the lookup and not from some other crash on the
      // way.
      QVERIFY2(output.contains(QStringLiteral("controls named")), qPrintable(output));
    }
  }

  // Run only by controlLookupIsChecked, in a process of its own.
  void wrongLookupEndsTheProgram() {
    const QByteArray wrong = qgetenv("ORVESSA_WRONG_LOOKUP");
    // The variable is set just for the child process, so an ordinary run of the whole test skips
    // here.
    if (wrong.isEmpty()) QSKIP("runs in the child process of controlLookupIsChecked");
    // Label17 exists in this window but is a label, not an edit box.
    if (wrong == "wrongKind") FindControl<QLineEdit>(&windows_->form1, "Label17");
    // No row of the design has this name.
    if (wrong == "missing") FindControl<QLabel>(&windows_->form1, "Label99");
    if (wrong == "ofAnotherWindow") FindControl<QPushButton>(&windows_->form1, "BitBtn1");
    // Reached if the lookup let the wrong request through, or if the variable held none of the
    // three words.
    QFAIL("the lookup returned");
  }

  // Checks what surrounds the controls: title, client size, fixed outer size, window buttons,
  // icon, position and the order of the menu commands.
  void frame() {
    QVERIFY(windows_->ShowMain());
    TForm1& form1 = windows_->form1;
    QCOMPARE(form1.windowTitle(), QStringLiteral("Orvessa"));
    // The client area alone, without the menu bar. The lowest and rightmost control, Button6, ends
    // at 400 + 75 = 475 across and 280 + 25 = 305 down, inside 480 x 313.
    QCOMPARE(form1.centralWidget()->size(), QSize(480, 313));
    // The menu bar lies above the client area, not inside it.
    QVERIFY(form1.menuBar()->geometry().bottom() < form1.centralWidget()->geometry().top());
    QCOMPARE(form1.size().height(), 313 + form1.menuBar()->height());
    // Equal minimum and maximum sizes are what make the window fixed.
    QCOMPARE(form1.minimumSize(), form1.maximumSize());
    QVERIFY(form1.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form1.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form1.windowIcon().availableSizes().contains(QSize(32, 32)));
    // Centred at the first showing, to within the frame's thickness.
    const QRect screen = form1.screen()->availableGeometry();
    // Measured on the frame rectangle, since the frame and not the client area is centred; integer
    // halves and uneven borders account for the few pixels allowed below.
    const QPoint offset = form1.frameGeometry().center() - screen.center();
    QVERIFY2(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3, "not centred");
    // Not centred again at later showings.
    form1.move(10, 20);
    // The move before this puts the window where centring would not, so a second centring on
    // show() would be seen in the position.
    form1.hide();
    form1.show();
    QCOMPARE(form1.pos(), QPoint(10, 20));
    // Instructions and About first, in their places (a Texture… command
    // may follow them).
    const QList<QAction*> commands = Control<QMenuBar>("MainMenu1")->actions();
    QVERIFY(commands.size() >= 2);
    QCOMPARE(commands.at(0)->objectName(), QStringLiteral("Instructions1"));
    QCOMPARE(commands.at(1)->objectName(), QStringLiteral("About1"));
  }

  // A window manager's full screen or maximise (icewm's Alt+F11) does not
  // stretch the fixed frame: it goes back to its normal state and size.
  void neverFullScreen() {
    QVERIFY(windows_->ShowMain());
    QWidget& form1 = windows_->form1;
    const QSize size = form1.size();
    for (Qt::WindowState stretched : {Qt::WindowFullScreen, Qt::WindowMaximized}) {
      form1.setWindowState(stretched);
      // The window returns to normal while events are processed, not necessarily within
      // setWindowState, so the state is polled.
      QTRY_COMPARE(form1.windowState(), Qt::WindowNoState);
      QCOMPARE(form1.size(), size);
    }
  }

  // A tiling window manager gives the window its tile (i3 and sway on the X
  // side size the X window to it): the layout, menu bar included, keeps its
  // own size and its places, centred in the room, half the spare pixels on
  // each side, the odd one right and below; back at its own size, nothing
  // has moved. The window keeps its fixed size for the window manager.
  void centredInLargerRoom() {
    QVERIFY(windows_->ShowMain());
    TForm1& form1 = windows_->form1;
    // The reference for the whole test: the size and the two positions are taken before any
    // resize, and the expected offsets are added to them.
    const QSize own = form1.size();
    auto* hours = Control<QLineEdit>("Edit3");
    auto* menu = Control<QMenuBar>("MainMenu1");
    const QPoint hours_at = hours->mapTo(&form1, QPoint(0, 0));
    const QRect menu_at = menu->geometry();
    struct Room {
      // Names the case in failure messages.
      const char* edge;
      QSize spare;
      QPoint offset;
    };
    // The offset is half the spare room, rounded down: of 361 spare pixels 180 lie above and 181
    // below, and a single spare pixel moves nothing.
    const Room rooms[] = {
        {"sway's tile of a 1280 x 720 output", {796, 361}, {398, 180}},
        {"wider only", {20, 0}, {10, 0}},
        {"one spare pixel each way", {1, 1}, {0, 0}},
        {"taller only, odd", {0, 7}, {0, 3}},
    };
    // The rooms follow one another without a return to the own size, so an offset that added up
    // from one room to the next would fail.
    for (const Room& room : rooms) {
      // Resizes the native window, as a window manager does. QWidget::resize would hold the size
      // to the fixed minimum and maximum, and the room would never grow.
      form1.windowHandle()->resize(own + QSize(room.spare.width(), room.spare.height()));
      QTRY_COMPARE(form1.size(), own + QSize(room.spare.width(), room.spare.height()));
      QVERIFY2(hours->mapTo(&form1, QPoint(0, 0)) == hours_at + room.offset, room.edge);
      QVERIFY2(menu->geometry() == menu_at.translated(room.offset), room.edge);
      QVERIFY2(hours->isVisible() && menu->isVisible(), room.edge);
      // Growing must not be bought by loosening the limits: the window manager still has to see a
      // fixed size.
      QVERIFY2(form1.minimumSize() == own && form1.maximumSize() == own, room.edge);
    }
    form1.windowHandle()->resize(own);
    QTRY_COMPARE(form1.size(), own);
    QCOMPARE(hours->mapTo(&form1, QPoint(0, 0)), hours_at);
    QCOMPARE(menu->geometry(), menu_at);
    // Nothing of the centring may remain as a margin once the window is back at its own size.
    QCOMPARE(form1.contentsMargins(), QMargins());
    QCOMPARE(form1.minimumSize(), own);
    QCOMPARE(form1.maximumSize(), own);
  }

  // The four result labels are blue on their panel's own colour; the sign label takes the panel's
  // HighlightedText colour as its background. Expected backgrounds come from the parent's palette,
  // so the test holds under other colour schemes.
  void colours() {
    for (const char* name : {"Label2", "Label6", "Label17", "Label18"}) {
      auto* label = Control<QLabel>(name);
      QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
      // Without this a label does not paint its Window colour, and the palette checks would say
      // nothing about what is seen.
      QVERIFY(label->autoFillBackground());
      QCOMPARE(label->palette().color(QPalette::Window), label->parentWidget()->palette().color(QPalette::Window));
    }
    auto* sign = Control<QLabel>("Label3");
    QVERIFY(sign->autoFillBackground());
    QCOMPARE(sign->palette().color(QPalette::Window), sign->parentWidget()->palette().color(QPalette::HighlightedText));
    QCOMPARE(sign->palette().color(QPalette::WindowText), sign->parentWidget()->palette().color(QPalette::WindowText));
    // The patch stands left of the degrees box without covering it.
    QVERIFY(sign->geometry().right() < Control<QLineEdit>("Edit6")->x());
  }

  // The state of a window just shown, before any input: focus in the hours box, boxes and result
  // labels empty, the sign at "+", and the other two windows hidden.
  void startsEmptyWithFocusInHours() {
    QVERIFY(windows_->ShowMain());
    QCOMPARE(NameOf(QApplication::focusWidget()), QStringLiteral("Edit3"));
    for (QLineEdit* edit : windows_->form1.findChildren<QLineEdit*>()) QVERIFY(edit->text().isEmpty());
    for (const char* name : {"Label2", "Label6", "Label17", "Label18"}) QVERIFY(Control<QLabel>(name)->text().isEmpty());
    QCOMPARE(Control<QLabel>("Label3")->text(), QStringLiteral("+"));
    QVERIFY(windows_->form2().isHidden());
    QVERIFY(windows_->aboutform().isHidden());
    QVERIFY(!windows_->form1.InstructionsShown());
    SaveScreenshot(&windows_->form1, QStringLiteral("main_window.png"));
  }

  void tabCycle_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("visits");
    // The eleven tab stops of the design, ending with the start box, so that the wrap from Button6
    // back to Edit3 is tested too.
    const QStringList cycle{"Edit4", "Edit5", "Button3", "Button7", "Edit6", "Edit7",
                            "Edit8", "Button4", "Button5", "Button6", "Edit3"};
    QStringList reversed{"Button6", "Button5", "Button4", "Edit8", "Edit7", "Edit6",
                         "Button7", "Button3", "Edit5", "Edit4", "Edit3"};
    QTest::newRow("Tab round from the hours box") << "Edit3" << false << cycle;
    QTest::newRow("Shift+Tab round from the hours box") << "Edit3" << true << reversed;
    // The mouse-only controls: Tab goes on to the next tab stop after them.
    QTest::newRow("Tab from Edit1") << "Edit1" << false << QStringList{"Edit3"};
    QTest::newRow("Tab from Button1") << "Button1" << false << QStringList{"Edit3"};
    QTest::newRow("Tab from Edit2") << "Edit2" << false << QStringList{"Edit3"};
    QTest::newRow("Tab from Button2") << "Button2" << false << QStringList{"Edit3"};
    // Edit9 lies between Button4 and Button5 in the tab chain though it is no stop itself: Tab
    // from it goes to Button5, Shift+Tab to Button4.
    QTest::newRow("Tab from Edit9") << "Edit9" << false << QStringList{"Button5"};
    QTest::newRow("Shift+Tab from Edit1 wraps") << "Edit1" << true << QStringList{"Button6"};
    QTest::newRow("Shift+Tab from Edit9") << "Edit9" << true << QStringList{"Button4"};
  }

  void tabCycle() {
    QFETCH(QString, start);
    QFETCH(bool, backwards);
    QFETCH(QStringList, visits);
    QVERIFY(windows_->ShowMain());
    auto* first = Control<QWidget>(qPrintable(start));
    // A click, because the mouse-only controls among the starting points cannot be reached with
    // Tab.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(NameOf(QApplication::focusWidget()), start);
    for (const QString& expected : visits) {
      // Each key goes to the widget that has the focus by then, as on a real keyboard. Qt takes
      // Tab with Shift as a step backwards.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
      QCOMPARE(NameOf(QApplication::focusWidget()), expected);
    }
  }

  void selectAllOnKeyboardEntryOnly_data() {
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab into the box") << true << false;
    QTest::newRow("Shift+Tab into the box") << true << true;
    QTest::newRow("mouse click into the box") << false << false;
  }

  void selectAllOnKeyboardEntryOnly() {
    QFETCH(bool, byKeyboard);
    QFETCH(bool, backwards);
    QVERIFY(windows_->ShowMain());
    auto* minutes = Control<QLineEdit>("Edit4");
    // The box needs a text: in an empty one the selected text would be empty in every row.
    minutes->setText(QStringLiteral("13.5"));
    if (byKeyboard) {
      // The neighbour on the side the key comes from: Tab enters Edit4 from Edit3, Shift+Tab from
      // Edit5.
      QWidget* neighbour = Control<QWidget>(backwards ? "Edit5" : "Edit3");
      neighbour->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(neighbour, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
      QCOMPARE(QApplication::focusWidget(), minutes);
      QCOMPARE(minutes->selectedText(), QStringLiteral("13.5"));
    } else {
      // A press near the left edge at mid-height, inside the box; it places the cursor and must
      // leave nothing selected.
      QTest::mouseClick(minutes, Qt::LeftButton, {}, QPoint(4, minutes->height() / 2));
      QCOMPARE(QApplication::focusWidget(), minutes);
      QVERIFY(minutes->selectedText().isEmpty());
    }
  }

  // Plain Enter clicks the focused button and no other; with Shift, Ctrl or Alt, or in an edit
  // box, it clicks none, and neither does Escape.
  void enterAndEscape_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("clicked");  // empty: no button may be clicked
    QTest::newRow("Enter on a button") << "Button7" << int(Qt::Key_Return) << int(Qt::NoModifier) << "Button7";
    // Enter on the keypad carries KeypadModifier, which must not count as a held key. The
    // Ctrl+keypad row below has the same flag and Ctrl besides, and must click nothing.
    QTest::newRow("keypad Enter on a button") << "Button5" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Button5";
    QTest::newRow("Enter on a mouse-only button") << "Button1" << int(Qt::Key_Return) << int(Qt::NoModifier) << "Button1";
    QTest::newRow("Shift+Enter") << "Button7" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "";
    QTest::newRow("Ctrl+Enter") << "Button7" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "";
    QTest::newRow("Alt+Enter") << "Button7" << int(Qt::Key_Return) << int(Qt::AltModifier) << "";
    QTest::newRow("Ctrl+keypad Enter") << "Button7" << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << "";
    QTest::newRow("Enter in an edit box") << "Edit3" << int(Qt::Key_Return) << int(Qt::NoModifier) << "";
    QTest::newRow("Enter in the corner box") << "Edit9" << int(Qt::Key_Return) << int(Qt::NoModifier) << "";
    QTest::newRow("Escape on a button") << "Button7" << int(Qt::Key_Escape) << int(Qt::NoModifier) << "";
    QTest::newRow("Escape in an edit box") << "Edit3" << int(Qt::Key_Escape) << int(Qt::NoModifier) << "";
  }

  void enterAndEscape() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, clicked);
    QVERIFY(windows_->ShowMain());
    // A QSignalSpy cannot be copied, so the list holds shared pointers to them.
    QList<std::pair<QString, std::shared_ptr<QSignalSpy>>> spies;
    // Every push button of the window is watched, so a click that lands on the wrong one is
    // noticed too.
    for (PushButton* button : windows_->form1.findChildren<PushButton*>()) {
      spies.append({button->objectName(), std::make_shared<QSignalSpy>(button, &QPushButton::clicked)});
    }
    auto* target = Control<QWidget>(qPrintable(focus));
    target->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // An empty "clicked" matches no button's name, so each count must then be 0.
    for (const auto& [name, spy] : spies) QCOMPARE(spy->count(), name == clicked ? 1 : 0);
    // Neither key may close the window or open the instructions.
    QVERIFY(windows_->form1.isVisible());
    QVERIFY(windows_->form2().isHidden());
  }

  // The focused button is drawn as the default button, but is none: a
  // screen reader would announce it as the button Enter presses anywhere.
  void focusedButtonLooksDefault() {
    QVERIFY(windows_->ShowMain());
    auto* result = Control<PushButton>("Button3");
    DefaultLookRecorder style;
    // setStyle does not take ownership; the recorder stays a local of this test.
    result->setStyle(&style);
    auto* seconds = Control<QWidget>("Edit5");
    seconds->setFocus(Qt::MouseFocusReason);
    // Button3 follows Edit5 in the tab order, so it gets the focus by keyboard.
    QTest::keyClick(seconds, Qt::Key_Tab);
    QVERIFY(result->hasFocus());
    // Painting happens later in the event loop, so the test waits until the button has been drawn
    // with the flag.
    QVERIFY(QTest::qWaitFor([&] { return style.drawnAsDefault == 1; }));
    QVERIFY(!result->isDefault());
    QVERIFY(!QAccessible::queryAccessibleInterface(result)->state().defaultButton);
    QTest::keyClick(result, Qt::Key_Tab);
    QVERIFY(QTest::qWaitFor([&] { return style.drawnAsDefault == 0; }));
    // Takes the local style off the button before it is destroyed at the end of this function.
    result->setStyle(nullptr);
  }

  // The beep column has three meanings: null expects no beep, an empty text a beep while the label
  // was empty, and "old" a beep before the label was touched. Button1 and Button2 empty their
  // label before they read the box; Button3 and Button4 leave it until they have a result.
  void handlers_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("inputs");  // the panel's boxes, in order
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("result");       // the result label afterwards
    QTest::addColumn<QString>("beepSaw");      // the label's text at the beep
    QTest::addColumn<QString>("error");        // the error box's text, or empty
    // Each result label shows "old" before the click.
    QTest::newRow("H M S from decimal") << "Button1" << QStringList{"123.456"} << "+" << "8h 13m 49s" << kNoBeep << "";
    // Just past the full circle of 360 degrees. The beep comes while the label is empty, and
    // "Error" is written after it; no error box appears.
    QTest::newRow("H M S out of range: emptied, beep, Error")
        << "Button1" << QStringList{"360.0001"} << "+" << "Error" << "" << "";
    // The blanks are typed on purpose: the message quotes the text as it stands in the box,
    // untrimmed.
    QTest::newRow("H M S not a number: label stays emptied")
        << "Button1" << QStringList{" 12x "} << "+" << "" << kNoBeep << "' 12x ' is not a valid floating point value.";
    QTest::newRow("H M S empty box") << "Button1" << QStringList{""} << "+" << "" << kNoBeep
                                     << "'' is not a valid floating point value.";
    // 1e400 is well formed but larger than a double can hold (about 1.8e308), so it gets a message
    // of its own.
    QTest::newRow("H M S beyond a double") << "Button1" << QStringList{"1e400"} << "+" << "" << kNoBeep
                                           << "Floating point overflow.";
    // 0.5 * 60 = 30 minutes, and the minus stays on the degrees.
    QTest::newRow("D M S from decimal") << "Button2" << QStringList{"-45.5"} << "+" << "-45° 30' 0\"" << kNoBeep << "";
    QTest::newRow("D M S out of range") << "Button2" << QStringList{"90.0001"} << "+" << "Error" << "" << "";
    QTest::newRow("D M S not a number") << "Button2" << QStringList{"abc"} << "+" << "" << kNoBeep
                                        << "'abc' is not a valid floating point value.";
    // (8 + 13/60 + 49/3600) * 15 = 123.45417, rounded to four decimals. The first row's 123.456
    // gives the same 8h 13m 49s, because whole seconds drop the rest.
    QTest::newRow("decimal from H M S") << "Button3" << QStringList{"8", "13", "49"} << "+" << "123.4542" << kNoBeep << "";
    // 25 hours are refused before the minutes are read, so "abc" causes no error box. With 12
    // hours, as in the next row, the same "abc" does.
    QTest::newRow("H M S range failure before a later bad field: old text at the beep")
        << "Button3" << QStringList{"25", "abc", "0"} << "+" << "Error" << "old" << "";
    QTest::newRow("H M S parse failure keeps the label")
        << "Button3" << QStringList{"12", "abc", "0"} << "+" << "old" << kNoBeep
        << "'abc' is not a valid floating point value.";
    // 45 + 30/60 = 45.5, and the "-" of the sign label is put in front.
    QTest::newRow("decimal from D M S, minus") << "Button4" << QStringList{"45", "30", "0"} << "-" << "-45.5000" << kNoBeep << "";
    QTest::newRow("decimal from D M S, plus") << "Button4" << QStringList{"5", "15", "0"} << "+" << "5.2500" << kNoBeep << "";
    // The sign belongs to the sign label, so a minus typed into the degrees box is a range failure
    // even with "+" showing.
    QTest::newRow("D M S negative degrees are out of range")
        << "Button4" << QStringList{"-5", "0", "0"} << "+" << "Error" << "old" << "";
    QTest::newRow("D M S parse failure keeps the label")
        << "Button4" << QStringList{"45", "x", "0"} << "-" << "old" << kNoBeep
        << "'x' is not a valid floating point value.";
  }

  void handlers() {
    QFETCH(QString, button);
    QFETCH(QStringList, inputs);
    QFETCH(QString, sign);
    QFETCH(QString, result);
    QFETCH(QString, beepSaw);
    QFETCH(QString, error);
    struct Panel {
      const char* label;
      QStringList boxes;
    };
    // The result label and the input boxes that go with each button, the boxes in the order of the
    // "inputs" column.
    const QHash<QString, Panel> panels{
        {"Button1", {"Label2", {"Edit1"}}},
        {"Button2", {"Label6", {"Edit2"}}},
        {"Button3", {"Label17", {"Edit3", "Edit4", "Edit5"}}},
        {"Button4", {"Label18", {"Edit6", "Edit7", "Edit8"}}},
    };
    const Panel panel = panels.value(button);
    QVERIFY(windows_->ShowMain());
    auto* label = Control<QLabel>(panel.label);
    SetLabelText(label, QStringLiteral("old"));
    Control<QLabel>("Label3")->setText(sign);
    for (int i = 0; i < inputs.size(); ++i) {
      auto* box = Control<QLineEdit>(qPrintable(panel.boxes[i]));
      QTest::mouseClick(box, Qt::LeftButton);
      QTest::keyClicks(box, inputs[i]);
      // Confirms that the keys arrived, so a failure further down is the handler's and not the
      // typing's.
      QCOMPARE(box->text(), inputs[i]);
    }
    // Set before the click, so that a beep is recorded together with the text this label shows at
    // that moment.
    recorder_->Watch(label);
    QTest::mouseClick(Control<QPushButton>(qPrintable(button)), Qt::LeftButton);

    QCOMPARE(label->text(), result);
    // The label was sized for "old" and has to widen for a longer result such as "8h 13m 49s".
    QVERIFY2(label->width() >= label->sizeHint().width(), "result label not grown to its text");
    // isNull and not isEmpty: an empty but non-null text still expects one beep.
    QCOMPARE(recorder_->beeps, beepSaw.isNull() ? QStringList() : QStringList{beepSaw});
    if (error.isEmpty()) {
      QCOMPARE(recorder_->errors.size(), 0);
    } else {
      // Checked before errors[0] is read, which needs the entry to exist.
      QCOMPARE(recorder_->errors.size(), 1);
      QCOMPARE(recorder_->errors[0].caption, QStringLiteral("Orvessa"));
      QCOMPARE(recorder_->errors[0].text, error);
    }
    // The boxes and the sign keep what was typed; the window goes on working.
    for (int i = 0; i < inputs.size(); ++i) QCOMPARE(Control<QLineEdit>(qPrintable(panel.boxes[i]))->text(), inputs[i]);
    QCOMPARE(Control<QLabel>("Label3")->text(), sign);
    QVERIFY(windows_->form1.isVisible());
  }

  // Toggling changes the sign label alone: the result already shown stays, with no beep and no
  // error.
  void signToggle() {
    QVERIFY(windows_->ShowMain());
    auto* sign = Control<QLabel>("Label3");
    auto* result = Control<QLabel>("Label18");
    SetLabelText(result, QStringLiteral("12.0000"));
    auto* toggle = Control<QPushButton>("Button7");
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(sign->text(), QStringLiteral("-"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(sign->text(), QStringLiteral("+"));
    // Any other text turns into "+".
    sign->setText(QStringLiteral("?"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(sign->text(), QStringLiteral("+"));
    QCOMPARE(result->text(), QStringLiteral("12.0000"));
    QVERIFY(recorder_->beeps.isEmpty() && recorder_->errors.isEmpty());
  }

  void cornerStringAndCopy_data() {
    QTest::addColumn<QString>("ra");
    QTest::addColumn<QString>("dec");
    QTest::addColumn<QString>("corner");
    QTest::newRow("two results") << "123.4542" << "-45.5000" << "123.4542, -45.5000";
    // The separator is written even when both labels are empty, so the string is ", " and not
    // empty.
    QTest::newRow("no panel used yet") << "" << "" << ", ";
    QTest::newRow("only declination") << "" << "-45.5000" << ", -45.5000";
    QTest::newRow("an Error goes in as a word") << "Error" << "12.3456" << "Error, 12.3456";
  }

  void cornerStringAndCopy() {
    QFETCH(QString, ra);
    QFETCH(QString, dec);
    QFETCH(QString, corner);
    QVERIFY(windows_->ShowMain());
    // The label texts are set directly, which shows that the string is built from what the labels
    // show, words included, and not from numbers kept elsewhere.
    SetLabelText(Control<QLabel>("Label17"), ra);
    SetLabelText(Control<QLabel>("Label18"), dec);
    auto* box = Control<QLineEdit>("Edit9");
    QTest::mouseClick(Control<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(box->text(), corner);
    // A known earlier content, so that a Copy that does nothing cannot pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    // One selected character: Copy has to take the whole text all the same, and leave all of it
    // selected.
    box->setSelection(0, 1);
    QTest::mouseClick(Control<QPushButton>("Button6"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), corner);
    QCOMPARE(box->selectedText(), corner);
  }

  void cornerBoxTakesNoTyping() {
    QVERIFY(windows_->ShowMain());
    auto* box = Control<QLineEdit>("Edit9");
    // Fills the box with ", " first, so that Backspace would have something to delete.
    QTest::mouseClick(Control<QPushButton>("Button5"), Qt::LeftButton);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(box, QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral(", "));
  }

  // The corner string is built from the labels as they stand: a toggle
  // without a new Result leaves the old sign in it.
  void keyboardFlowOfTheHelpText() {
    QVERIFY(windows_->ShowMain());
    // Both helpers ask for the focus at each call, so the sequence depends on Tab moving it just
    // as a user would see.
    auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    // Types, then tabs: after the third field the focus is on Button3.
    for (const char* hms : {"8", "13", "49"}) {
      type(hms);
      key(Qt::Key_Tab);
    }
    key(Qt::Key_Return);  // Result: 123.4542
    key(Qt::Key_Tab);
    key(Qt::Key_Return);  // Toggle Sign
    // Tabs first here, since the focus starts on Button7; after the last field it is still in
    // Edit8.
    for (const char* dms : {"45", "30", "0"}) {
      key(Qt::Key_Tab);
      type(dms);
    }
    key(Qt::Key_Tab);
    key(Qt::Key_Return);  // Result: -45.5000
    QCOMPARE(Control<QLabel>("Label18")->text(), QStringLiteral("-45.5000"));
    // The sign turns back to "+" after the result was made; Label18 keeps "-45.5000", and that is
    // what Button5 copies.
    QTest::mouseClick(Control<QPushButton>("Button7"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(Control<QLineEdit>("Edit9")->text(), QStringLiteral("123.4542, -45.5000"));
    QCOMPARE(Control<QLabel>("Label3")->text(), QStringLiteral("+"));
    SaveScreenshot(&windows_->form1, QStringLiteral("main_window_in_use.png"));
  }

  void menuAccessKeys() {
    QVERIFY(windows_->ShowMain());
    QTest::keyClick(&windows_->form1, Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(windows_->form2().isVisible());
    windows_->form2().close();
    // The instructions window had been opened over the main one, which has to be active again
    // before it can take the next access key.
    windows_->form1.activateWindow();
    QVERIFY(WaitForFocus(&windows_->form1));
    bool opened = false;
    // Arranged before the key press: the About window is modal, and this callback is what closes
    // it.
    WhenModal(&windows_->aboutform(), [&] {
      opened = true;
      windows_->aboutform().close();
    });
    QTest::keyClick(&windows_->form1, Qt::Key_A, Qt::AltModifier);
    // The flag is needed because the window is also hidden if it never opened.
    QTRY_VERIFY(opened);
    QTRY_VERIFY(windows_->aboutform().isHidden());
  }

  // What of a paste a box takes: all of it up to the length limit, less
  // what it replaces; never half of a character of two units.
  void fittingPaste_data() {
    QTest::addColumn<qsizetype>("held");
    QTest::addColumn<qsizetype>("selected");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<qsizetype>("kept");
    const qsizetype limit = kLongestEditText;
    QTest::newRow("short paste, empty box") << qsizetype(0) << qsizetype(0) << QStringLiteral("123.456") << qsizetype(7);
    QTest::newRow("exactly the limit") << qsizetype(0) << qsizetype(0) << QString(limit, u'7') << limit;
    QTest::newRow("one over the limit") << qsizetype(0) << qsizetype(0) << QString(limit + 1, u'7') << limit;
    QTest::newRow("full box") << limit << qsizetype(0) << QStringLiteral("7") << qsizetype(0);
    // The selected units are replaced and so count as room: the box may take the full limit again.
    QTest::newRow("full box, all selected") << limit << limit << QString(limit + 5, u'7') << limit;
    QTest::newRow("ten units of room") << limit - 10 << qsizetype(0) << QString(20, u'7') << qsizetype(10);
    // The character takes two UTF-16 units, so the paste has 8. With room for 3, one whole
    // character fits and the third unit is left free: 2 are kept.
    QTest::newRow("a pair across the cut") << limit - 3 << qsizetype(0) << QString::fromUtf8("\U0001F52D").repeated(4)
                                           << qsizetype(2);
  }

  void fittingPaste() {
    QFETCH(qsizetype, held);
    QFETCH(qsizetype, selected);
    QFETCH(QString, pasted);
    QFETCH(qsizetype, kept);
    // What is kept must be the start of the paste, not just a text of the right length.
    QCOMPARE(FittingPaste(held, selected, pasted), pasted.left(kept));
  }

  // Control characters in a box or a message as their visible symbols,
  // written out here from Unicode's Control Pictures block.
  void visibleControls_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line break, tab, return") << QStringLiteral("12\n34\t5\r") << QStringLiteral("12\u240A34\u24095\u240D");
    QTest::newRow("NUL characters") << QString(2, QChar(0)) << QStringLiteral("\u2400\u2400");
    // Delete is 0x7F and breaks that pattern; its symbol is U+2421.
    QTest::newRow("escape and delete") << QStringLiteral("\x1B[2J\x7F") << QStringLiteral("\u241B[2J\u2421");
    QTest::newRow("a number") << QStringLiteral("-12.5") << QStringLiteral("-12.5");
    // Characters above the control ranges pass through unchanged, beginning with the no-break
    // space at 0xA0.
    QTest::newRow("no-break space and letters") << QStringLiteral("\u00A0\u00E9") << QStringLiteral("\u00A0\u00E9");
  }
  void visibleControls() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(WithVisibleControls(text), shown);
    // Pasted into a box, as the box keeps it.
    QVERIFY(windows_->ShowMain());
    auto* hours = Control<QLineEdit>("Edit3");
    hours->clear();
    hours->setFocus();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(hours, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(hours->text(), shown);
    hours->clear();
  }

  // A paste that does not fit is cut at the limit, with one beep, and the
  // box has it at once; a full box takes no more typing; the program's own
  // texts are not cut.
  void hugePasteIsCut() {
    QVERIFY(windows_->ShowMain());
    auto* hours = Control<QLineEdit>("Edit3");
    const qsizetype limit = kLongestEditText;
    QGuiApplication::clipboard()->setText(QString(10 * limit, u'7'));
    hours->setFocus();
    QTest::keyClick(hours, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(hours->text().size(), limit);
    QCOMPARE(recorder_->beeps.size(), 1);
    // The box is full, so the key adds nothing and gives the second beep.
    QTest::keyClick(hours, Qt::Key_8);
    QCOMPARE(hours->text().size(), limit);
    QCOMPARE(recorder_->beeps.size(), 2);
    // With everything selected the paste replaces the text, so it fits and the beep count stays at
    // 2.
    QTest::keyClick(hours, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("8"));
    QTest::keyClick(hours, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(hours->text(), QStringLiteral("8"));
    QCOMPARE(recorder_->beeps.size(), 2);
    // setText is the program's own way in: twice the limit is kept whole.
    hours->setText(QString(2 * limit, u'7'));
    QCOMPARE(hours->text().size(), 2 * limit);
    // The context menu's Paste is cut the same way.
    hours->clear();
    QGuiApplication::clipboard()->setText(QString(limit + 9, u'5'));
    // The event is sent straight to the box, which builds its menu in answer; the positions are
    // the same point in box and screen coordinates.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), hours->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(hours, &request);
    QMenu* menu = nullptr;
    // The menu is a child of the box, and is found and checked for being visible in one step, as
    // it may take a moment to open.
    QVERIFY(QTest::qWaitFor([&] { return (menu = hours->findChild<QMenu*>()) && menu->isVisible(); }));
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
      // Compares the beginning only, since Qt may append the shortcut to the text of the action.
      if (action->text().startsWith(QLatin1String("&Paste"))) paste = action;
    }
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(hours->text().size(), limit);
    QCOMPARE(recorder_->beeps.size(), 3);
    // And a dropped text.
    auto* minutes = Control<QLineEdit>("Edit4");
    QMimeData dropped;
    dropped.setText(QString(limit + 1, u'4'));
    // A drop is preceded by a drag enter, so the box gets both events in that order, with the same
    // data.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(minutes, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(minutes, &drop);
    QCOMPARE(minutes->text().size(), limit);
    // One beep for each cut or refused input: the first paste, the typed key, the menu's paste and
    // this drop.
    QCOMPARE(recorder_->beeps.size(), 4);
  }
};

// The include below brings in the moc output for the class, which is needed here because Q_OBJECT
// stands in a source file and not in a header.
ORVESSA_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
