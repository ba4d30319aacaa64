#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QWindow>
#include <array>

#include "ui/application.h"
#include "ui/about_box.h"
#include "ui/accessibility.h"
#include "ui/artwork.h"
#include "ui/first_show_centring.h"
#include "ui/fixed_frame.h"
#include "ui/guarded_handler.h"
#include "ui/instructions_window.h"
#ifdef ORVESSA_HAVE_TEXTURE
#include "ui/plate_solution_drop.h"
#endif
#include "ui/push_button.h"
#include "ui/window_manager.h"

namespace orvessa {

namespace {

using enum ControlKind;
using enum Look;

constexpr FontSpec kHeading{FontFace::MsSansSerif, 19, true};
constexpr FontSpec kSignFont{FontFace::MsSansSerif, 16, true};
constexpr FontSpec kSystem11{FontFace::System, 11, true};
constexpr FontSpec kSystem13{FontFace::System, 13, true};
constexpr FontSpec kInherit = kInheritedFont;

// The column titles line their words up over the boxes below them:
// "Hours", 16 blanks, "Minutes", 11 blanks, "Seconds";
// one blank, "Degrees", 2 blanks, "Minutes", 3 blanks, "Seconds".
constexpr char kHmsColumns[] = "Hours                Minutes           Seconds";
constexpr char kDmsColumns[] = " Degrees  Minutes   Seconds";

// Labels size themselves to their text; their sizes here are those of the
// texts they are created with.
constexpr std::array<ControlSpec, 35> kControls{{
    // name       kind    parent    left top  w    h    caption          font       tab stop   look
    {"Panel1",  Panel,  nullptr,  8,   8,   201, 113, "",                kInherit,  0, false, Plain},
    {"Label7",  Label,  "Panel1", 8,   8,   29,  24,  "RA",              kHeading,  -1, false, Plain},
    {"Label1",  Label,  "Panel1", 56,  16,  83,  13,  "Decimal to H M S", kInherit, -1, false, Plain},
    {"Edit1",   Edit,   "Panel1", 8,   48,  73,  24,  "",                kSystem11, 0, false, Plain},
    {"Button1", Button, "Panel1", 8,   80,  57,  25,  "Result",          kSystem13, 1, false, Plain},
    {"Label2",  Label,  "Panel1", 72,  88,  4,   16,  "",                kSystem11, -1, false, ResultLabel},
    {"Panel2",  Panel,  nullptr,  8,   136, 201, 105, "",                kInherit,  1, false, Plain},
    {"Label5",  Label,  "Panel2", 6,   9,   43,  24,  "DEC",             kHeading,  -1, false, Plain},
    {"Label12", Label,  "Panel2", 64,  16,  83,  13,  "Decimal to D M S", kInherit, -1, false, Plain},
    {"Edit2",   Edit,   "Panel2", 8,   41,  73,  24,  "",                kSystem11, 0, false, Plain},
    {"Button2", Button, "Panel2", 6,   72,  59,  25,  "Result",          kSystem11, 1, false, Plain},
    {"Label6",  Label,  "Panel2", 77,  81,  4,   16,  "",                kSystem11, -1, false, ResultLabel},
    {"Panel3",  Panel,  nullptr,  232, 8,   241, 113, "",                kInherit,  2, false, Plain},
    {"Label8",  Label,  "Panel3", 8,   8,   29,  24,  "RA",              kHeading,  -1, false, Plain},
    {"Label13", Label,  "Panel3", 64,  16,  83,  13,  "H M S to Decimal", kInherit, -1, false, Plain},
    {"Label10", Label,  "Panel3", 32,  32,  188, 13,  kHmsColumns,       kInherit,  -1, false, Plain},
    {"Edit3",   Edit,   "Panel3", 16,  48,  65,  24,  "",                kSystem11, 0, true,  Plain},
    {"Edit4",   Edit,   "Panel3", 96,  48,  57,  24,  "",                kSystem11, 1, true,  Plain},
    {"Edit5",   Edit,   "Panel3", 168, 48,  57,  24,  "",                kSystem11, 2, true,  Plain},
    {"Button3", Button, "Panel3", 16,  80,  57,  25,  "Result",          kSystem13, 3, true,  Plain},
    {"Label17", Label,  "Panel3", 88,  88,  4,   16,  "",                kSystem11, -1, false, ResultLabel},
    {"Panel4",  Panel,  nullptr,  232, 136, 241, 105, "",                kInherit,  3, false, Plain},
    {"Label9",  Label,  "Panel4", 6,   1,   43,  24,  "DEC",             kHeading,  -1, false, Plain},
    {"Label14", Label,  "Panel4", 104, 8,   83,  13,  "D M S to Decimal", kInherit, -1, false, Plain},
    {"Label11", Label,  "Panel4", 92,  24,  137, 13,  kDmsColumns,       kInherit,  -1, false, Plain},
    {"Button7", Button, "Panel4", 8,   40,  67,  25,  "Toggle Sign",     kWindowFont, 0, true, Plain},
    {"Label3",  Label,  "Panel4", 82,  42,  11,  20,  "+",               kSignFont, -1, false, SignLabel},
    {"Edit6",   Edit,   "Panel4", 96,  40,  33,  24,  "",                kSystem11, 1, true,  Plain},
    {"Edit7",   Edit,   "Panel4", 144, 40,  33,  24,  "",                kSystem11, 2, true,  Plain},
    {"Edit8",   Edit,   "Panel4", 192, 40,  33,  24,  "",                kSystem11, 3, true,  Plain},
    {"Button4", Button, "Panel4", 8,   72,  57,  25,  "Result",          kSystem13, 4, true,  Plain},
    {"Label18", Label,  "Panel4", 88,  80,  4,   16,  "",                kSystem11, -1, false, ResultLabel},
    {"Edit9",   Edit,   nullptr,  232, 280, 153, 24,  "",                kSystem11, 4, false, ReadOnly},
    {"Button5", Button, nullptr,  232, 248, 153, 25,  "String for Stellarium", kSystem11, 5, true, Plain},
    {"Button6", Button, nullptr,  400, 280, 75,  25,  "Copy",            kSystem11, 6, true,  Plain},
}};

// What a screen reader hears of the controls whose captions do not say what
// they are: the column titles are single labels full of blanks, and four
// buttons read "Result". A named control keeps its caption on the screen;
// a group is a panel; a result is a label heard as its words and its text.
enum class Speech { Named, Group, Result };

struct SpokenName {
  const char* control;
  Speech how;
  const char* words;
};

constexpr std::array<SpokenName, 22> kSpokenNames{{
    {"Panel1",  Speech::Group,  "Decimal to H M S"},
    {"Edit1",   Speech::Named,  "Right ascension in decimal degrees"},
    {"Button1", Speech::Named,  "Result, Decimal to H M S"},
    {"Label2",  Speech::Result, "Decimal to H M S result"},
    {"Panel2",  Speech::Group,  "Decimal to D M S"},
    {"Edit2",   Speech::Named,  "Declination in decimal degrees"},
    {"Button2", Speech::Named,  "Result, Decimal to D M S"},
    {"Label6",  Speech::Result, "Decimal to D M S result"},
    {"Panel3",  Speech::Group,  "H M S to Decimal"},
    {"Edit3",   Speech::Named,  "Hours"},
    {"Edit4",   Speech::Named,  "Minutes"},
    {"Edit5",   Speech::Named,  "Seconds"},
    {"Button3", Speech::Named,  "Result, H M S to Decimal"},
    {"Label17", Speech::Result, "H M S to Decimal result"},
    {"Panel4",  Speech::Group,  "D M S to Decimal"},
    {"Label3",  Speech::Result, "Declination sign"},
    {"Edit6",   Speech::Named,  "Degrees"},
    {"Edit7",   Speech::Named,  "Arcminutes"},
    {"Edit8",   Speech::Named,  "Arcseconds"},
    {"Button4", Speech::Named,  "Result, D M S to Decimal"},
    {"Label18", Speech::Result, "D M S to Decimal result"},
    {"Edit9",   Speech::Named,  "Texture corner string"},
}};

// What the Toggle Sign button tells of the sign it has set.
QString SignDescription(const QString& sign) { return QStringLiteral("Declination sign: ") + sign; }

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }
std::string TextOf(const QLabel* label) { return label->text().toStdString(); }

}  // namespace

std::span<const ControlSpec> TForm1::Layout() { return kControls; }

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(Application::Title());
  setWindowIcon(ProgramIcon());
  // A fixed frame with a system menu and minimize, but no maximize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  // The window font belongs to the client area: the menu bar keeps the
  // desktop's menu font, as menus do.
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("ClientArea"));
  client->setFont(FontFor(kWindowFont, font()));
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  BuildControls(client, Layout());
  Label2 = FindControl<QLabel>(this, "Label2");
  Edit1 = FindControl<QLineEdit>(this, "Edit1");
  Button1 = FindControl<PushButton>(this, "Button1");
  Edit2 = FindControl<QLineEdit>(this, "Edit2");
  Button2 = FindControl<PushButton>(this, "Button2");
  Label6 = FindControl<QLabel>(this, "Label6");
  Edit3 = FindControl<QLineEdit>(this, "Edit3");
  Edit4 = FindControl<QLineEdit>(this, "Edit4");
  Edit5 = FindControl<QLineEdit>(this, "Edit5");
  Edit6 = FindControl<QLineEdit>(this, "Edit6");
  Edit7 = FindControl<QLineEdit>(this, "Edit7");
  Edit8 = FindControl<QLineEdit>(this, "Edit8");
  Button3 = FindControl<PushButton>(this, "Button3");
  Button4 = FindControl<PushButton>(this, "Button4");
  Label17 = FindControl<QLabel>(this, "Label17");
  Label18 = FindControl<QLabel>(this, "Label18");
  Edit9 = FindControl<QLineEdit>(this, "Edit9");
  Button5 = FindControl<PushButton>(this, "Button5");
  Button6 = FindControl<PushButton>(this, "Button6");
  Button7 = FindControl<PushButton>(this, "Button7");
  Label3 = FindControl<QLabel>(this, "Label3");
  for (const SpokenName& spoken : kSpokenNames) {
    const QString words = QString::fromLatin1(spoken.words);
    switch (spoken.how) {
      case Speech::Named: FindControl<QWidget>(this, spoken.control)->setAccessibleName(words); break;
      case Speech::Group: AnnounceAsGroup(FindControl<QFrame>(this, spoken.control), words); break;
      case Speech::Result: AnnounceWithText(FindControl<QLabel>(this, spoken.control), words); break;
    }
  }
  Describe(Button7, SignDescription(Label3->text()));

  // Commands directly on the bar, no sub-items; "&" gives Alt+I and Alt+A.
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  Instructions1 = MainMenu1->addAction(tr("&Instructions"));
  Instructions1->setObjectName(QStringLiteral("Instructions1"));
  About1 = MainMenu1->addAction(tr("&About"));
  About1->setObjectName(QStringLiteral("About1"));
#ifdef ORVESSA_HAVE_TEXTURE
  // Beside the two, so that keyboard and screen reader users find the
  // Texture entry window that a drop opens.
  Texture1 = MainMenu1->addAction(tr("&Texture\u2026"));
  Texture1->setObjectName(QStringLiteral("Texture1"));
#endif

  // The frame fits the client area and the menu bar and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  new FirstShowCentring(this);

  ConnectHandler(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  ConnectHandler(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  ConnectHandler(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  ConnectHandler(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  ConnectHandler(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  ConnectHandler(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  ConnectHandler(Instructions1, &QAction::triggered, this, &TForm1::Instructions1Click);
  ConnectHandler(About1, &QAction::triggered, this, &TForm1::About1Click);
  ConnectHandler(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TForm1::FocusWindowChanged);

#ifdef ORVESSA_HAVE_TEXTURE
  // A plate solution dropped anywhere on the window opens the Texture entry window.
  drop_ = new PlateSolutionDrop(this);
  ConnectHandler(Texture1, &QAction::triggered, this, &TForm1::Texture1Click);
#endif

  // The fixed frame is never stretched to the screen, and a tiling window
  // manager's larger tile shows the layout whole, centred in it.
  KeepFrameNormal(this);
  CentreLayoutInLargerRoom(this);

  // The first control of the Tab cycle has the focus at the first activation.
  Edit3->setFocus();
}

TForm1::~TForm1() {
  // The secondary windows go while this window is still whole: their
  // closing moves the focus, which this window follows.
  disconnect(qGuiApp, nullptr, this, nullptr);
  delete aboutform_;
  delete form2_;
}

TForm2& TForm1::Form2() {
  if (form2_ == nullptr) form2_ = new TForm2(this);
  return *form2_;
}

TAboutform& TForm1::Aboutform() {
  if (aboutform_ == nullptr) aboutform_ = new TAboutform(this);
  return *aboutform_;
}

void TForm1::ShowResult(QLabel* label, const ConversionResult& result) {
  if (result.rangeFailure) Application::Beep();
  SetLabelText(label, QString::fromStdString(result.text));
  AnnounceChange(label);
}

void TForm1::Button1Click(QObject*) {
  SetLabelText(Label2, QString());
  ShowResult(Label2, DecimalToHMS(TextOf(Edit1), Application::Numbers()));
}

void TForm1::Button2Click(QObject*) {
  SetLabelText(Label6, QString());
  ShowResult(Label6, DecimalToDMS(TextOf(Edit2), Application::Numbers()));
}

void TForm1::Button3Click(QObject*) {
  ShowResult(Label17, HMSToDecimal(TextOf(Edit3), TextOf(Edit4), TextOf(Edit5), Application::Numbers()));
}

void TForm1::Button4Click(QObject*) {
  ShowResult(Label18,
             DMSToDecimal(TextOf(Label3), TextOf(Edit6), TextOf(Edit7), TextOf(Edit8), Application::Numbers()));
}

void TForm1::Button5Click(QObject*) {
  Edit9->setText(
      QString::fromStdString(StellariumString(TextOf(Label17), TextOf(Label18), Application::Numbers())));
}

void TForm1::Button6Click(QObject*) {
  Edit9->selectAll();
  Edit9->copy();
}

void TForm1::Instructions1Click(QObject*) {
  if (!instructions_shown_) {
    // Shown before it is placed: the first showing centres it, and a move
    // made before that would not last.
    Form2().ShowInFront();
    instructions_shown_ = true;
  }
  PlaceInstructions();
}

void TForm1::PlaceInstructions() {
  // Both corners are outer frame corners. Top and left go in one move:
  // under X the window's position is known only once the window manager
  // has answered, so a second move could not read the first one's result.
  // QWidget::move on a window that the window manager has not framed yet
  // would place its inside, not its frame, at the point.
  // The main window's frame position comes from its platform window, which
  // follows the window manager's frame extents; QWidget::pos() keeps the
  // frame strut it saw at the first showing, before the window was framed.
  Form2().windowHandle()->setFramePosition(windowHandle()->framePosition() -
                                            QPoint(kInstructionsOffset, kInstructionsOffset));
  // The same in the screen's pixels, where Qt's scaled ones round.
  wm::MoveFrameBeside(Form2().windowHandle(), windowHandle(), -QPoint(kInstructionsOffset, kInstructionsOffset));
  Form2().ShowInFront();
}

void TForm1::About1Click(QObject*) {
  ReleaseMenuBar();
  Aboutform().ShowModal();
}

// The bar highlights the chosen item until the command returns, and its own
// release (a leave event, a timer after Alt+A) cannot reach it while a modal
// box blocks this window. The bar's cancel key lets go of the item and of
// the bar's keyboard mode the way Escape on the bar would.
void TForm1::ReleaseMenuBar() {
  QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(MainMenu1, &cancel);
}

void TForm1::Texture1Click(QObject*) {
#ifdef ORVESSA_HAVE_TEXTURE
  drop_->ShowTextureWindow();
#endif
}

void TForm1::OpenFiles(const QStringList& files) {
#ifdef ORVESSA_HAVE_TEXTURE
  drop_->OpenFiles(files);
#else
  (void)files;
#endif
}

void TForm1::FormActivate(QObject*) { instructions_shown_ = false; }

void TForm1::Button7Click(QObject*) {
  SetLabelText(Label3, Label3->text() == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+"));
  Describe(Button7, SignDescription(Label3->text()));
  AnnounceChange(Label3);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing the main window ends the program, whatever else is open.
  event->accept();
  QCoreApplication::quit();
}

// The activation event belongs to the program's own windows: it runs at the
// first activation and when the focus comes from the Instructions window, not
// when the About box or an error box hands the focus back, nor when the
// program as a whole comes back from another one.
void TForm1::FocusWindowChanged(QWindow* focus) {
  if (focus == nullptr) return;
  const bool from_instructions = form2_ && last_form_ && last_form_ == form2_->windowHandle();
  if (focus == windowHandle()) {
    if (!activated_before_ || from_instructions) {
      activated_before_ = true;
      Application::Dispatch([this] { FormActivate(this); });
    }
    last_form_ = focus;
  } else if ((form2_ && focus == form2_->windowHandle()) || (aboutform_ && focus == aboutform_->windowHandle())) {
    last_form_ = focus;
  }
}

}  // namespace orvessa
