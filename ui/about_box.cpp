#include "ui/about_box.h"

#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QStringList>
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "orvessa_version.h"

#include "ui/accessibility.h"
#include "ui/dialog_frame.h"
#include "ui/guarded_handler.h"
#include "ui/push_button.h"

namespace orvessa {

namespace {

using enum ControlKind;
using Look::Plain;

constexpr FontSpec kOkFont{FontFace::MsSansSerif, 11, true};
constexpr FontSpec kHeading{FontFace::System, 13, true};
constexpr FontSpec kInherit = kInheritedFont;

// "Version " and the project's version (orvessa_version.h), joined at
// compile time so that the control table can hold the line as a caption.
constexpr std::string_view kVersionPrefix = "Version ";
constexpr auto kVersionLine = [] {
  std::array<char, kVersionPrefix.size() + sizeof(kVersion)> line{};
  std::copy(kVersionPrefix.begin(), kVersionPrefix.end(), line.begin());
  std::copy(std::begin(kVersion), std::end(kVersion), line.begin() + kVersionPrefix.size());
  return line;
}();

// The labels size themselves to their texts.
constexpr std::array<ControlSpec, 6> kControls{{
    // name       kind    parent    left top  w    h    caption       font      tab stop   look
    {"BitBtn1", BitBtn, nullptr,  92,  119, 67,  25,  "OK",          kOkFont,  0, true,  Plain},
    {"Panel1",  Panel,  nullptr,  9,   8,   233, 105, "",            kInherit, 1, false, Plain},
    {"Label1",  Label,  "Panel1", 8,   16,  0,   0,   "Orvessa",     kHeading, -1, false, Plain},
    {"Label2",  Label,  "Panel1", 32,  40,  0,   0,   kVersionLine.data(), kHeading, -1, false, Plain},
    {"Label3",  Label,  "Panel1", 8,   64,  0,   0,   "Freeware: it may be copied", kInherit, -1, false, Plain},
    {"Label4",  Label,  "Panel1", 8,   80,  0,   0,   "and given away at no charge.", kInherit, -1, false, Plain},
}};

}  // namespace

std::span<const ControlSpec> TAboutform::Layout() { return kControls; }

TAboutform::TAboutform(QWidget* parent) : QWidget(parent) {
  SetUpDialogFrame(this, "Aboutform", tr("About"), QSize(kClientWidth, kClientHeight), false);
  setWindowModality(Qt::ApplicationModal);
  BuildControls(this, Layout());
  BitBtn1 = FindControl<PushButton>(this, "BitBtn1");
  Panel1 = FindControl<QFrame>(this, "Panel1");
  Label1 = FindControl<QLabel>(this, "Label1");
  Label2 = FindControl<QLabel>(this, "Label2");
  Label3 = FindControl<QLabel>(this, "Label3");
  Label4 = FindControl<QLabel>(this, "Label4");
  AnnounceAsDialog(this);
  AnnounceAsGroup(Panel1, tr("About Orvessa"));
  // Screen readers read a dialog's labels of three words or more when it
  // opens (the two lines on the distribution), and skip "Orvessa" and the
  // version; OK, which has the focus, carries those two, so that each line
  // is heard once. A description of the box itself would be read as well.
  QString told = Label1->text() + QStringLiteral(", ") + Label2->text();
#ifdef ORVESSA_HAVE_TEXTURE
  // Where the Texture entry window is found. The panel's four lines fill
  // it (the last ends 12 px above its bottom edge, and a fifth line is
  // 13 px), and the box's size is fixed: the sentence is the panel's tool
  // tip, shown wherever the pointer rests on its text, and is heard once,
  // with the name and version, on OK. The panel itself tells nothing: a
  // screen reader takes a tool tip for a description and would read the
  // sentence a second time.
  const QString texture = tr("The Texture entry window opens with Texture\u2026 (Alt+T) in the menu, "
                             "a plate solution or picture dropped on the main window, or orvessa FILE.");
  Panel1->setToolTip(texture);
  told += QStringLiteral(". ") + texture;
#endif
  Describe(BitBtn1, told);

  ConnectHandler(BitBtn1, &QPushButton::clicked, this, &TAboutform::BitBtn1Click);
  BitBtn1->setFocus();
}

// What QDialog::exec would do, without QDialog's Escape and Enter handling.
void TAboutform::ShowModal() {
  QEventLoop loop;
  modal_loop_ = &loop;
  ShowInFront(this);
  loop.exec(QEventLoop::DialogExec);
  modal_loop_ = nullptr;
}

void TAboutform::BitBtn1Click(QObject*) { close(); }

void TAboutform::hideEvent(QHideEvent* event) {
  if (modal_loop_) modal_loop_->quit();
  QWidget::hideEvent(event);
}

}  // namespace orvessa
