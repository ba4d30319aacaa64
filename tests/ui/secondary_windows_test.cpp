// The Instructions window and the About box on Qt's offscreen platform:
// the help text, the placement rule, stacking and ownership, closing and
// hiding, the About box's modality, the OK glyph, and the activation flag.
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QPointer>
#include <QWindow>
#include <memory>

#include "tests/ui/window_fixture.h"
#include "ui/push_button.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

// The help text as the user must see it: each line, then how many blanks end it.
struct HelpLine {
  const char* text;
  int trailingBlanks;
};
const HelpLine kExpectedHelp[] = {
    {"Use this program to convert Decimal to RA and DEC and vice versa.", 2},
    {"Checks are implemented to prevent impossible values, but non numerical", 1},
    {"entries will flag a system error.", 0},
    {"", 0},
    {"The 'Stellarium' button produces the string value used in the Stellarium", 1},
    {"planetarium program to locate the corner points of extended object", 1},
    {"images used in the program.  The settings are found in the 'textures.json'", 1},
    {"file in theNebulae-Default folder. See the Stellarium user guide for more", 1},
    {"details.", 0},
    {"", 0},
    {"Using the 'Tab' key will move through the RA/DEC to Decimal boxes and", 1},
    {"buttons in order.  Pressing keyboard 'Enter' when the buttons are", 1},
    {"highlighted will be the same as clicking with the mouse - speeds up entry!", 2},
    {"The 'copy' button copies the Stellarium string to the clipboard for pasting", 1},
    {"into the Stellarium textures.json file.", 3},
    {"", 1},
    {"Tab stops are not implemented for the Decimal to RA/DEC boxes.", 1},
    {"", 0},
};

}  // namespace

class SecondaryWindowsTest : public WindowsTestCase {
  Q_OBJECT

 private:
  TForm1& form1() { return windows_->form1; }
  TForm2& form2() { return windows_->form2(); }
  TAboutform& about() { return windows_->aboutform(); }

  void Instructions() { FindControl<QAction>(&form1(), "Instructions1")->trigger(); }
  template <class T>
  static T* ControlOf(QWidget* window, const char* name) {
    return FindControl<T>(window, name);
  }

 private slots:
  // Neither secondary window exists before its command first shows it; the
  // command makes it, owned by the main window and centred at that first
  // showing (the Instructions window is then placed); later commands show
  // the same one.
  void secondaryWindowsMadeAtFirstShowing() {
    QVERIFY(windows_->ShowMain());
    QVERIFY(form1().findChildren<TForm2*>().isEmpty());
    QVERIFY(form1().findChildren<TAboutform*>().isEmpty());
    Instructions();
    const QList<TForm2*> instructions = form1().findChildren<TForm2*>();
    QCOMPARE(instructions.size(), 1);
    QCOMPARE(instructions[0]->parentWidget(), &form1());
    QVERIFY(WaitForFocus(instructions[0]));
    QTRY_COMPARE(instructions[0]->frameGeometry().topLeft(), form1().frameGeometry().topLeft() - QPoint(100, 100));
    instructions[0]->close();
    Instructions();
    QCOMPARE(form1().findChildren<TForm2*>(), instructions);
    QVERIFY(instructions[0]->isVisible());

    QPoint centre;
    TAboutform* shown = nullptr;
    WhenModal([](QWidget* modal) { return qobject_cast<TAboutform*>(modal) != nullptr; },
              [&](QWidget* modal) {
                shown = static_cast<TAboutform*>(modal);
                centre = modal->frameGeometry().center();
              });
    FindControl<QAction>(&form1(), "About1")->trigger();
    QVERIFY(shown);
    QCOMPARE(form1().findChildren<TAboutform*>(), QList<TAboutform*>{shown});
    QCOMPARE(shown->parentWidget(), &form1());
    const QPoint screenCentre = shown->screen()->availableGeometry().center();
    // To within the frame's thickness: the frame is not known before the first showing.
    QVERIFY2(qAbs(centre.x() - screenCentre.x()) <= 3 && qAbs(centre.y() - screenCentre.y()) <= 3,
             "not centred at the first showing");
  }

  void instructionsWindowFrame() {
    TForm2& window = form2();
    QCOMPARE(window.windowTitle(), QStringLiteral("Instructions"));
    QCOMPARE(window.size(), QSize(469, 340));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.windowType(), Qt::Dialog);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(window.parentWidget(), &form1());
    QVERIFY(!window.windowIcon().isNull());
    auto* memo = ControlOf<QPlainTextEdit>(&window, "Memo1");
    QCOMPARE(memo->geometry(), QRect(14, 15, 441, 282));
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->focusPolicy(), Qt::ClickFocus);
    auto* ok = ControlOf<PushButton>(&window, "BitBtn1");
    QCOMPARE(ok->geometry(), QRect(200, 309, 67, 25));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->font().bold());
    QCOMPARE(ok->font().pixelSize(), 11);
    QVERIFY(ok->fontMetrics().horizontalAdvance(ok->text()) <= CaptionRoom(ok));
  }

  void helpTextExactAndAllInSight() {
    QVERIFY(windows_->ShowMain());
    Instructions();
    QVERIFY(QTest::qWaitForWindowExposed(&form2()));
    auto* memo = ControlOf<QPlainTextEdit>(&form2(), "Memo1");
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 18);
    for (int i = 0; i < 18; ++i) {
      const HelpLine& expected = kExpectedHelp[i];
      QCOMPARE(lines[i], QString::fromLatin1(expected.text) + QString(expected.trailingBlanks, QLatin1Char(' ')));
    }
    // No scroll bars: every line must show whole, unwrapped, above the bottom edge.
    const QTextDocument* document = memo->document();
    QCOMPARE(document->blockCount(), 18);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      QVERIFY2(block.layout()->lineCount() <= 1, qPrintable("wrapped: " + block.text()));
    }
    qreal height = 2 * document->documentMargin();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      height += document->documentLayout()->blockBoundingRect(block).height();
    }
    QVERIFY2(height <= memo->viewport()->height(), "the last lines are out of sight");
    SaveScreenshot(&form2(), QStringLiteral("instructions_window.png"));
  }

  void placementRule_data() {
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QPoint>("instructionsBefore");  // (-1, -1): never shown before
    QTest::newRow("first command after start-up") << QPoint(300, 250) << QPoint(-1, -1);
    QTest::newRow("main window near the screen's corner: partly off the screen") << QPoint(50, 30) << QPoint(-1, -1);
    QTest::newRow("window moved by the user is put back") << QPoint(400, 300) << QPoint(10, 500);
  }

  // The outer top-left corner lands 100 pixels left of and above the main
  // window's, wherever either stood before.
  void placementRule() {
    QFETCH(QPoint, mainAt);
    QFETCH(QPoint, instructionsBefore);
    form1().move(mainAt);
    QVERIFY(windows_->ShowMain());
    if (instructionsBefore.x() >= 0) {
      Instructions();
      QVERIFY(WaitForFocus(&form2()));
      form2().move(instructionsBefore);
      QTRY_COMPARE(form2().pos(), instructionsBefore);
      form1().activateWindow();
      QVERIFY(WaitForFocus(&form1()));
    }
    Instructions();
    QVERIFY(WaitForFocus(&form2()));
    QTRY_COMPARE(form2().frameGeometry().topLeft(), form1().frameGeometry().topLeft() - QPoint(100, 100));
    QVERIFY(form2().isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), ControlOf<QWidget>(&form2(), "BitBtn1"));
    QCOMPARE(form2().windowHandle()->transientParent(), form1().windowHandle());
  }

  void mainWindowMovedThenCommandAgain() {
    QVERIFY(windows_->ShowMain());
    Instructions();
    QVERIFY(WaitForFocus(&form2()));
    form1().move(form1().pos() + QPoint(37, 21));
    form1().activateWindow();
    QVERIFY(WaitForFocus(&form1()));
    Instructions();
    QTRY_COMPARE(form2().pos(), form1().pos() - QPoint(100, 100));
  }

  // The flag beside the main window: cleared by the main window's activation
  // (at start-up too), set by the command.
  void instructionsShownFlag() {
    QVERIFY(windows_->ShowMain());
    QVERIFY(!form1().InstructionsShown());
    Instructions();
    QVERIFY(form1().InstructionsShown());
    QVERIFY(WaitForFocus(&form2()));
    QVERIFY(form1().InstructionsShown());
    form1().activateWindow();
    QVERIFY(WaitForFocus(&form1()));
    QVERIFY(!form1().InstructionsShown());
  }

  void closingInstructionsHidesIt_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("OK clicked") << "click";
    QTest::newRow("Enter on OK") << "enter";
    QTest::newRow("close button") << "close";
  }

  void closingInstructionsHidesIt() {
    QFETCH(QString, how);
    QVERIFY(windows_->ShowMain());
    Instructions();
    QVERIFY(WaitForFocus(&form2()));
    const QPoint place = form2().pos();
    auto* ok = ControlOf<PushButton>(&form2(), "BitBtn1");
    // Escape first: it must change nothing.
    QTest::keyClick(ok, Qt::Key_Escape);
    QVERIFY(form2().isVisible());
    if (how == "click") QTest::mouseClick(ok, Qt::LeftButton);
    if (how == "enter") QTest::keyClick(ok, Qt::Key_Return);
    if (how == "close") form2().close();
    QVERIFY(form2().isHidden());
    QVERIFY(form1().isVisible());
    // The same window comes back, with its text and place.
    QPointer<TForm2> same(&form2());
    form2().ShowInFront();
    QVERIFY(same);
    QCOMPARE(form2().pos(), place);
    QCOMPARE(ControlOf<QPlainTextEdit>(&form2(), "Memo1")->document()->blockCount(), 18);
  }

  void aboutBoxFrame() {
    TAboutform& box = about();
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.size(), QSize(251, 152));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(box.windowType(), Qt::Dialog);
    QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    QVERIFY(!(box.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(box.parentWidget(), &form1());
    auto* ok = ControlOf<PushButton>(&box, "BitBtn1");
    QCOMPARE(ok->geometry(), QRect(92, 119, 67, 25));
    QVERIFY(ok->fontMetrics().horizontalAdvance(ok->text()) <= CaptionRoom(ok));
    QCOMPARE(ControlOf<QWidget>(&box, "Panel1")->geometry(), QRect(9, 8, 233, 105));
    QCOMPARE(ControlOf<QLabel>(&box, "Label1")->text(), QStringLiteral("Orvessa"));
    QCOMPARE(ControlOf<QLabel>(&box, "Label1")->pos(), QPoint(8, 16));
    QCOMPARE(ControlOf<QLabel>(&box, "Label2")->pos(), QPoint(32, 40));
    // The heading and the second line in "System" 13 px bold; OK in "MS Sans Serif" 11 px bold.
    for (const char* heading : {"Label1", "Label2"}) {
      const QFont font = ControlOf<QLabel>(&box, heading)->font();
      QCOMPARE(font.family(), QStringLiteral("System"));
      QCOMPARE(font.pixelSize(), 13);
      QVERIFY(font.bold());
    }
    QCOMPARE(ok->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(ok->font().pixelSize(), 11);
    QVERIFY(ok->font().bold());
    QCOMPARE(ok->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(ControlOf<QWidget>(&box, "Panel1")->focusPolicy(), Qt::NoFocus);
    for (QLabel* label : box.findChildren<QLabel*>()) {
      QVERIFY2(label->geometry().right() <= label->parentWidget()->contentsRect().right(), qPrintable(label->text()));
      QVERIFY(label->width() >= label->sizeHint().width());
    }
  }

  // While the box is open nothing else of the program takes a click; OK has
  // the focus; Escape leaves it open; Enter on OK closes it.
  void aboutBoxIsModal() {
    QVERIFY(windows_->ShowMain());
    Instructions();
    QVERIFY(WaitForFocus(&form2()));
    form1().activateWindow();
    QVERIFY(WaitForFocus(&form1()));
    auto* sign = ControlOf<QLabel>(&form1(), "Label3");
    auto* toggle = ControlOf<QWidget>(&form1(), "Button7");
    auto* instructionsOk = ControlOf<QWidget>(&form2(), "BitBtn1");
    bool inspected = false;
    WhenModal(&about(), [&] {
      inspected = true;
      // Through the window system, as a user's clicks come.
      for (QWidget* target : {toggle, instructionsOk}) {
        QWidget* window = target->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          target->mapTo(window, target->rect().center()));
      }
      auto* ok = ControlOf<QWidget>(&about(), "BitBtn1");
      QCOMPARE(QApplication::focusWidget(), ok);
      QTest::keyClick(ok, Qt::Key_Escape);
      QVERIFY(about().isVisible());
      SaveScreenshot(&about(), QStringLiteral("about_box.png"));
      QTest::keyClick(ok, Qt::Key_Return);
    });
    form1().About1Click(&form1());
    // About1Click returns only once the box has closed.
    QVERIFY(inspected);
    QVERIFY(about().isHidden());
    QCOMPARE(sign->text(), QStringLiteral("+"));
    QVERIFY(form2().isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  // The menu bar lets go of "About" while the box is open, whether it was
  // chosen with the mouse or with Alt+A.
  void aboutMenuItemNotHighlightedWhileOpen_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("mouse click") << true;
    QTest::newRow("Alt+A") << false;
  }

  void aboutMenuItemNotHighlightedWhileOpen() {
    QFETCH(bool, byMouse);
    QVERIFY(windows_->ShowMain());
    auto* bar = ControlOf<QMenuBar>(&form1(), "MainMenu1");
    auto* about1 = ControlOf<QAction>(&form1(), "About1");
    QAction* highlighted = about1;
    bool opened = false;
    WhenModal(&about(), [&] {
      opened = true;
      highlighted = bar->activeAction();
      about().close();
    });
    if (byMouse) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(about1).center());
    } else {
      QTest::keyClick(&form1(), Qt::Key_A, Qt::AltModifier);
    }
    QTRY_VERIFY(opened);
    QCOMPARE(highlighted, nullptr);
  }

  // Centred at the first showing; afterwards it opens where it was closed.
  void aboutBoxPlace() {
    QVERIFY(windows_->ShowMain());
    QPoint first;
    WhenModal(&about(), [&] {
      first = about().frameGeometry().center();
      about().move(about().pos() + QPoint(-60, 45));
      about().close();
    });
    form1().About1Click(&form1());
    const QPoint centre = about().screen()->availableGeometry().center();
    // To within the frame's thickness: the frame is not known before the first showing.
    QVERIFY2(qAbs(first.x() - centre.x()) <= 3 && qAbs(first.y() - centre.y()) <= 3, "not centred at the first showing");
    const QPoint moved = about().pos();
    QPoint second;
    WhenModal(&about(), [&] {
      second = about().pos();
      about().close();
    });
    form1().About1Click(&form1());
    QCOMPARE(second, moved);
  }

  // Two 18 x 18 images: a green check, and a grey one for a disabled button;
  // the lower-left corner is transparent.
  void okGlyph() {
    auto* ok = ControlOf<PushButton>(&about(), "BitBtn1");
    QCOMPARE(ok->iconSize(), QSize(18, 18));
    const QImage enabled = ok->icon().pixmap(QSize(18, 18), QIcon::Normal).toImage();
    const QImage disabled = ok->icon().pixmap(QSize(18, 18), QIcon::Disabled).toImage();
    QCOMPARE(enabled.size(), QSize(18, 18));
    QCOMPARE(disabled.size(), QSize(18, 18));
    QCOMPARE(qAlpha(enabled.pixel(0, 17)), 0);
    QCOMPARE(qAlpha(disabled.pixel(0, 17)), 0);
    int green = 0, grey = 0;
    for (int y = 0; y < 18; ++y) {
      for (int x = 0; x < 18; ++x) {
        const QColor e = enabled.pixelColor(x, y), d = disabled.pixelColor(x, y);
        if (e.alpha() == 255 && e.green() > 100 && e.red() == 0 && e.blue() == 0) ++green;
        if (d.alpha() == 255 && d.red() == d.green() && d.green() == d.blue()) ++grey;
        QVERIFY2(d.alpha() == 0 || d.red() == d.green(), "disabled glyph not grey");
      }
    }
    QVERIFY(green > 20);
    QVERIFY(grey > 10);
  }

  void programIcon() {
    const QIcon icon = form1().windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage image = icon.pixmap(QSize(32, 32)).toImage();
    // A blue field at the corners, a grey-to-white core in the middle.
    QCOMPARE(image.pixelColor(0, 0).red(), 0);
    QVERIFY(image.pixelColor(0, 0).blue() > 100);
    const QColor core = image.pixelColor(15, 15);
    QVERIFY(core.red() > 150 && core.red() == core.green() && core.green() == core.blue());
  }
};

ORVESSA_TEST_MAIN(SecondaryWindowsTest)
#include "secondary_windows_test.moc"
