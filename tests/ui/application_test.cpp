// The application object: the period rule of the error display, the one
// dispatch guard, the default message box, the decimal separator taken from
// the locale and re-read on a locale change.
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "ui/decimal_separator.h"
#include "ui/error_display.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "tests/ui/window_fixture.h"

using namespace orvessa;
using namespace orvessa::testing;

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

  // The real message box: plain text (a typed "<b>" is no markup), the
  // title as caption, one OK, the error icon, modal to the whole program.
  void defaultErrorBox() {
    const QString text = QStringLiteral("'<b>1</b>' is not a valid floating point value.");
    QMessageBox* seen = nullptr;
    QString caption, shown;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    // Polls from inside the box's own loop, notes what it shows, presses OK.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || seen) return;
      seen = box;
      caption = box->windowTitle();
      shown = box->text();
      format = box->textFormat();
      icon = box->icon();
      buttons = box->standardButtons();
      modality = box->windowModality();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start();
    Application::Dispatch([] { throw EConvertError("<b>1</b>"); });
    poll.stop();
    QVERIFY(seen);
    QCOMPARE(caption, QStringLiteral("Orvessa"));
    QCOMPARE(shown, text);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(modality, Qt::ApplicationModal);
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

  // The test runs under LC_ALL=C, whose separator is ".".
  void localeChangeRereadsSeparator() {
    QCOMPARE(DecimalSeparator(), '.');
    SetDecimalSeparator(',');
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(DecimalSeparator(), '.');
  }

  void title() {
    QCOMPARE(Application::Title(), QStringLiteral("Orvessa"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Orvessa"));
  }
};

ORVESSA_TEST_MAIN(ApplicationTest)
#include "application_test.moc"
