// The application object: the period rule of the error display, the one
// dispatch guard, the default message box, the decimal separator taken from
// the locale and re-read on a locale change.
#include <QAccessible>
#include <QApplication>
#include <QLocale>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "ui/error_display.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "locale/decimal_separator.h"
#include "tests/ui/window_fixture.h"

using namespace orvessa;
using namespace orvessa::testing;

namespace {

// A desktop theme whose dialog buttons carry icons (GNOME's, KDE's do).
class ButtonsWithIcons : public QProxyStyle {
 public:
  ButtonsWithIcons() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// Every text a screen reader can be given of `interface` and what is below it.
QStringList SpokenTexts(QAccessibleInterface* interface) {
  QStringList texts;
  for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
    texts << interface->text(kind);
  }
  if (QAccessibleTextInterface* text = interface->textInterface()) texts << text->text(0, text->characterCount());
  for (int i = 0; i < interface->childCount(); ++i) texts << SpokenTexts(interface->child(i));
  return texts;
}

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  void periodRule_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("letter") << QByteArray("Floating point overflow") << QByteArray("Floating point overflow.");
    QTest::newRow("digit") << QByteArray("code 7") << QByteArray("code 7.");
    QTest::newRow("slash, the first byte above '.'") << QByteArray("a/") << QByteArray("a/.");
    QTest::newRow("colon") << QByteArray("see:") << QByteArray("see:.");
    QTest::newRow("question mark") << QByteArray("Is it?") << QByteArray("Is it?.");
    QTest::newRow("quote of a typed text") << QByteArray("' 12x ' is not a valid floating point value")
                                           << QByteArray("' 12x ' is not a valid floating point value.");
    QTest::newRow("period") << QByteArray("Done.") << QByteArray("Done.");
    QTest::newRow("exclamation mark") << QByteArray("Stop!") << QByteArray("Stop!");
    QTest::newRow("comma") << QByteArray("a,") << QByteArray("a,");
    QTest::newRow("hyphen") << QByteArray("a-") << QByteArray("a-");
    QTest::newRow("closing parenthesis") << QByteArray("(a)") << QByteArray("(a)");
    QTest::newRow("quote") << QByteArray("'a'") << QByteArray("'a'");
    QTest::newRow("blank") << QByteArray("a ") << QByteArray("a ");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("UTF-8 letter: last byte above 0x7F") << QByteArray("caf\xC3\xA9") << QByteArray("caf\xC3\xA9.");
  }

  void periodRule() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(WithClosingPeriod(message.toStdString())), shown);
  }

  // What a handler throws reaches the display once, captioned with the
  // title; the rest of the handler does not run; Dispatch returns normally.
  void dispatchGuard_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");  // empty: nothing shown
    QTest::newRow("a text that is not a number") << 0 << "' 12x ' is not a valid floating point value.";
    QTest::newRow("a number beyond a double") << 1 << "Floating point overflow.";
    QTest::newRow("any standard exception") << 2 << "disk full.";
    QTest::newRow("not an exception class at all") << 3 << "Unknown error.";
    QTest::newRow("no error") << 4 << "";
  }

  void dispatchGuard() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    Recorder recorder;
    bool ranOn = false;
    Application::Dispatch([&] {
      switch (kind) {
        case 0: throw EConvertError(" 12x ");
        case 1: throw EOverflow();
        case 2: throw std::runtime_error("disk full");
        case 3: throw 42;
        default: break;
      }
      ranOn = true;
    });
    QCOMPARE(ranOn, text.isEmpty());
    if (text.isEmpty()) {
      QVERIFY(recorder.errors.isEmpty());
    } else {
      QCOMPARE(recorder.errors.size(), 1);
      QCOMPARE(recorder.errors[0].caption, QStringLiteral("Orvessa"));
      QCOMPARE(recorder.errors[0].text, text);
    }
  }

  // How the box marks up a quoted text: isolated, so that its direction
  // controls stay inside the quote; breakable where it runs on unbroken.
  void errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const QString tail = QStringLiteral("' is not a valid floating point value.");
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069)), zw(QChar(0x200B));
    QTest::newRow("ordinary text: only isolated") << "'12x" + tail << "'" + fsi + "12x" + pdi + tail;
    QTest::newRow("right-to-left override stays in the quote")
        << "'\u202E12x" + tail << "'" + fsi + "\u202E12x" + pdi + tail;
    QTest::newRow("a typed pop of isolate meets one of its own")
        << "'\u2069\u202E1" + tail << "'" + fsi + fsi + "\u2069\u202E1" + pdi + tail;
    QTest::newRow("an isolate typed and left open is closed")
        << "'\u20671" + tail << "'" + fsi + "\u20671" + pdi + pdi + tail;
    QTest::newRow("quotes inside the text: first to last") << "'a'b" + tail << "'" + fsi + "a'b" + pdi + tail;
    QTest::newRow("nothing quoted") << "Floating point overflow." << "Floating point overflow.";
    QTest::newRow("a single quote") << "it's." << "it's.";
    QTest::newRow("20 characters unbroken stand as they are")
        << "a " + QString(20, u'x') + " b" << "a " + QString(20, u'x') + " b";
    // 21 x and the blank after them: one run of 22 graphemes.
    QTest::newRow("21 characters unbroken get a break after each")
        << "a " + QString(21, u'x') + " b" << "a " + QString(zw + "x").repeated(21).mid(1) + zw + " b";
    QTest::newRow("a character of two units is never split")
        << QString::fromUtf8("\U0001D431").repeated(21) + " b"
        << QString(QString::fromUtf8("\U0001D431") + zw).repeated(21) + " b";
    QTest::newRow("emoji break anywhere already") << QString::fromUtf8("\U0001F52D").repeated(30)
                                                  << QString::fromUtf8("\U0001F52D").repeated(30);
  }

  void errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(TextForErrorBox(message), shown);
  }

  // The real message box: plain text (a typed "<b>" is no markup), the
  // title as caption, one OK, the error icon, modal to the whole program,
  // in front of a topmost window, never wider than the screen, with every
  // line inside it and the fixed words in their order whatever was typed.
  void defaultErrorBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("visible");  // what the box shows, less its invisible marks
    const QString fixed = QStringLiteral("' is not a valid floating point value.");
    // A message of more than 1,000 characters shows its first 499 ("'" and
    // 498 typed), "…", and its last 500: 462 typed and the 38 of `fixed`.
    const QChar ellipsis(0x2026);
    const QString alef = QString::fromUtf8("\u05D0");
    QTest::newRow("markup") << "<b>1</b>" << "'<b>1</b>" + fixed;
    QTest::newRow("right-to-left override") << "\u202E12x" << "'\u202E12x" + fixed;
    QTest::newRow("300 x") << QString(300, u'x') << "'" + QString(300, u'x') + fixed;
    QTest::newRow("1,500 characters, elided")
        << QString(1500, u'7') << "'" + QString(498, u'7') + ellipsis + QString(462, u'7') + fixed;
    QTest::newRow("1,500 characters with right-to-left letters")
        << alef.repeated(1500) << "'" + alef.repeated(498) + ellipsis + alef.repeated(462) + fixed;
    // After "'a", unit 499 is the second half of a pair: the head stops
    // before the pair, at 498 units; unit 500 from the end begins one.
    const QString bold = QString::fromUtf8("\U0001D431");
    QTest::newRow("characters of two units are never cut")
        << "a" + bold.repeated(1000) << "'a" + bold.repeated(248) + ellipsis + bold.repeated(231) + fixed;
    QTest::newRow("a Hebrew word first") << QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD abc 12")
                                         << QString::fromUtf8("'\u05E9\u05DC\u05D5\u05DD abc 12") + fixed;
    QTest::newRow("30 x after an Arabic letter") << QString::fromUtf8("\u0627") + QString(30, u'x')
                                                 << QString::fromUtf8("'\u0627") + QString(30, u'x') + fixed;
  }

  void defaultErrorBox() {
    QFETCH(QString, typed);
    QFETCH(QString, visible);
    const QString fixed = QStringLiteral("' is not a valid floating point value.");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    bool seen = false;
    // Looks at the box from inside its own loop, then presses OK.
    WhenModal([](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; }, [&](QWidget* modal) {
      auto* box = static_cast<QMessageBox*>(modal);
      seen = true;
      auto closeBox = qScopeGuard([box] { QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); });
      QCOMPARE(box->windowTitle(), QStringLiteral("Orvessa"));
      QCOMPARE(box->textFormat(), Qt::PlainText);
      QCOMPARE(box->icon(), QMessageBox::Critical);
      QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(box->windowModality(), Qt::ApplicationModal);
      // What it shows, less its invisible marks.
      QString shown = box->text();
      shown.remove(QChar(0x200B)).remove(QChar(0x2068)).remove(QChar(0x2069)).remove(QChar(0x200E));
      QCOMPARE(shown, visible);
      // Every line of the label inside the label, the box on the screen.
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      QVERIFY(label);
      const QRect room = label->contentsRect();
      const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                             Qt::TextWordWrap, label->text());
      QVERIFY2(needed.width() <= room.width(), qPrintable(QStringLiteral("a line %1 px wide in a label of %2 px")
                                                              .arg(needed.width()).arg(room.width())));
      QVERIFY2(needed.height() <= room.height(), "lines below the label's edge");
      QVERIFY2(box->frameGeometry().width() <= screen.width(), "box wider than the screen");
      // The fixed words keep their reading order: each further right than the one before.
      QTextLayout layout(label->text(), label->font());
      layout.beginLayout();
      QTextLine line = layout.createLine();
      line.setLineWidth(1 << 20);
      layout.endLayout();
      const qsizetype words = label->text().lastIndexOf(fixed.mid(1));
      QVERIFY(words > 0);
      qreal previous = -1;
      for (const char* word : {"is", "not", "valid", "floating", "value"}) {
        const qreal x = line.cursorToX(label->text().indexOf(QLatin1String(word), words));
        QVERIFY2(x > previous, word);
        previous = x;
      }
      // The sentence reads left to right as the label paints it (a text
      // document, whose paragraph direction Qt takes from the first strong
      // letter, isolates or not): the opening quote left of the fixed words.
      QTextDocument painted;
      painted.setDefaultFont(label->font());
      painted.setPlainText(label->text());
      painted.setTextWidth(1 << 20);
      painted.size();
      const QTextLine first = painted.firstBlock().layout()->lineAt(0);
      QVERIFY2(first.cursorToX(label->text().indexOf(u'\'')) < first.cursorToX(label->text().indexOf(
                   QLatin1String("is not"), words)), "the sentence reads right to left");
      // What a screen reader is told: the message as shown, no display marks.
      QString unmarked = visible;
      for (char16_t mark : {u'\u200B', u'\u200E', u'\u2068', u'\u2069', u'\u202E'}) unmarked.remove(QChar(mark));
      const QStringList spoken = SpokenTexts(QAccessible::queryAccessibleInterface(box));
      QVERIFY2(spoken.contains(unmarked), qPrintable(spoken.join(u'|')));
      for (const QString& said : spoken) {
        for (char16_t mark : {u'\u200B', u'\u200E', u'\u2068', u'\u2069'}) QVERIFY2(!said.contains(QChar(mark)), qPrintable(said));
      }
      // No icon on OK, whatever the theme gives dialog buttons.
      QVERIFY(box->button(QMessageBox::Ok)->icon().isNull());
      // In front of the topmost Instructions window.
      QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
      if (typed.size() == 300) SaveScreenshot(box, QStringLiteral("error_box_long_word.png"));
    });
    QApplication::setStyle(new ButtonsWithIcons);
    auto plainStyle = qScopeGuard([] { QApplication::setStyle(QStringLiteral("Fusion")); });
    Application::Dispatch([&] { throw EConvertError(typed.toStdString()); });
    QVERIFY(seen);
  }

  void separatorOfLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<char>("separator");
    QTest::newRow("German: comma") << QLocale(QLocale::German, QLocale::Germany) << ',';
    QTest::newRow("English: point") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
    QTest::newRow("C") << QLocale::c() << '.';
    // Arabic writes U+066B, which is no single byte: the point stands in.
    QTest::newRow("Arabic (Egypt): not ASCII") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
  }

  void separatorOfLocale() {
    QFETCH(QLocale, locale);
    QFETCH(char, separator);
    QCOMPARE(SeparatorOf(locale), separator);
  }

  // The test runs under LC_ALL=C, whose separator is "."; a locale change
  // reads the default locale anew.
  void localeChangeRereadsSeparator() {
    QCOMPARE(Application::Numbers().decimalSeparator, '.');
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    const char changed = Application::Numbers().decimalSeparator;
    QLocale::setDefault(before);
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(changed, ',');
    QCOMPARE(Application::Numbers().decimalSeparator, '.');
  }

  void title() {
    QCOMPARE(Application::Title(), QStringLiteral("Orvessa"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Orvessa"));
  }
};

ORVESSA_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
