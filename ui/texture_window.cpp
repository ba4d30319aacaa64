#include "ui/texture_window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include "core/conversions.h"
#include "core/number_text.h"
#include "texture/picture_size.h"
#include "texture/plate_solution.h"
#include "texture/texture_entry.h"
#include "texture/textures_file.h"
#include "ui/accessibility.h"
#include "ui/application.h"
#include "ui/dialog_frame.h"
#include "ui/guarded_handler.h"
#include "ui/push_button.h"

namespace orvessa {

namespace {

using enum ControlKind;
using enum Look;

constexpr FontSpec kSystem11{FontFace::System, 11, true};
constexpr FontSpec kOkFont{FontFace::MsSansSerif, 11, true};
constexpr FontSpec kInherit = kInheritedFont;

// Corner rows 26 pixels apart inside the panel; the four boxes of a row
// hold RA as H M S, DEC as D M S, then both in decimal degrees.
constexpr std::array<ControlSpec, 33> kControls{{
    // name       kind    parent    left top  w    h    caption            font       tab stop   look
    {"Label1",  Label,  nullptr,  8,   8,   84,  13,  "Plate solution:", kInherit,  -1, false, Plain},
    {"Label2",  Label,  nullptr,  96,  8,   4,   13,  "",                kInherit,  -1, false, Plain},
    {"Panel1",  Panel,  nullptr,  8,   28,  584, 132, "",                kInherit,  0, false, Plain},
    {"Label3",  Label,  "Panel1", 8,   6,   40,  13,  "Corner",          kInherit,  -1, false, Plain},
    {"Label4",  Label,  "Panel1", 96,  6,   60,  13,  "RA, H M S",       kInherit,  -1, false, Plain},
    {"Label5",  Label,  "Panel1", 216, 6,   60,  13,  "DEC, D M S",      kInherit,  -1, false, Plain},
    {"Label6",  Label,  "Panel1", 352, 6,   60,  13,  "RA, degrees",     kInherit,  -1, false, Plain},
    {"Label7",  Label,  "Panel1", 464, 6,   60,  13,  "DEC, degrees",    kInherit,  -1, false, Plain},
    {"Label8",  Label,  "Panel1", 8,   28,  60,  13,  "Bottom left",     kInherit,  -1, false, Plain},
    {"Edit1",   Edit,   "Panel1", 96,  24,  112, 24,  "",                kSystem11, 0,  false, ReadOnly},
    {"Edit2",   Edit,   "Panel1", 216, 24,  128, 24,  "",                kSystem11, 1,  false, ReadOnly},
    {"Edit3",   Edit,   "Panel1", 352, 24,  104, 24,  "",                kSystem11, 2,  false, ReadOnly},
    {"Edit4",   Edit,   "Panel1", 464, 24,  104, 24,  "",                kSystem11, 3,  false, ReadOnly},
    {"Label9",  Label,  "Panel1", 8,   54,  60,  13,  "Bottom right",    kInherit,  -1, false, Plain},
    {"Edit5",   Edit,   "Panel1", 96,  50,  112, 24,  "",                kSystem11, 4,  false, ReadOnly},
    {"Edit6",   Edit,   "Panel1", 216, 50,  128, 24,  "",                kSystem11, 5,  false, ReadOnly},
    {"Edit7",   Edit,   "Panel1", 352, 50,  104, 24,  "",                kSystem11, 6,  false, ReadOnly},
    {"Edit8",   Edit,   "Panel1", 464, 50,  104, 24,  "",                kSystem11, 7,  false, ReadOnly},
    {"Label10", Label,  "Panel1", 8,   80,  60,  13,  "Top right",       kInherit,  -1, false, Plain},
    {"Edit9",   Edit,   "Panel1", 96,  76,  112, 24,  "",                kSystem11, 8,  false, ReadOnly},
    {"Edit10",  Edit,   "Panel1", 216, 76,  128, 24,  "",                kSystem11, 9,  false, ReadOnly},
    {"Edit11",  Edit,   "Panel1", 352, 76,  104, 24,  "",                kSystem11, 10, false, ReadOnly},
    {"Edit12",  Edit,   "Panel1", 464, 76,  104, 24,  "",                kSystem11, 11, false, ReadOnly},
    {"Label11", Label,  "Panel1", 8,   106, 60,  13,  "Top left",        kInherit,  -1, false, Plain},
    {"Edit13",  Edit,   "Panel1", 96,  102, 112, 24,  "",                kSystem11, 12, false, ReadOnly},
    {"Edit14",  Edit,   "Panel1", 216, 102, 128, 24,  "",                kSystem11, 13, false, ReadOnly},
    {"Edit15",  Edit,   "Panel1", 352, 102, 104, 24,  "",                kSystem11, 14, false, ReadOnly},
    {"Edit16",  Edit,   "Panel1", 464, 102, 104, 24,  "",                kSystem11, 15, false, ReadOnly},
    {"Label12", Label,  nullptr,  8,   166, 584, 28,  "",                kInherit,  -1, false, Plain},
    {"Memo1",   Memo,   nullptr,  8,   200, 584, 190, "",                kInherit,  4, true,  Plain},
    {"Button1", Button, nullptr,  8,   398, 75,  25,  "Copy",            kSystem11, 1, true,  Plain},
    {"Button2", Button, nullptr,  91,  398, 161, 25,  "Add to textures.json\u2026", kSystem11, 2, true, Plain},
    {"BitBtn1", BitBtn, nullptr,  525, 398, 67,  25,  "OK",              kOkFont,   3, true,  Plain},
}};

// The picture's corners in the rows' order, by the texture point that
// marks each: a mirrored solution lists them in another order.
constexpr std::array<texture::TexturePoint, 4> kRowCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
constexpr std::array<const char*, 4> kRowNames{"Bottom left", "Bottom right", "Top right", "Top left"};
// What a screen reader hears of each of a row's four boxes, after the row's name.
constexpr std::array<const char*, 4> kColumnSpeech{
    " right ascension, hours minutes seconds", " declination, degrees arcminutes arcseconds",
    " right ascension in decimal degrees", " declination in decimal degrees"};

// Picture kinds that Stellarium reads, in the order a picture beside the
// solution is looked for.
constexpr std::array<const char*, 5> kPictureSuffixes{"png", "jpg", "jpeg", "tif", "tiff"};

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// A picture with the solution's base name in its folder: m42.wcs -> m42.png.
QString PictureBeside(const QString& solution) {
  const QFileInfo info(solution);
  for (const char* suffix : kPictureSuffixes) {
    const QString candidate = info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(suffix));
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return QString();
}

// Stellarium's own folder for the user's nebula pictures, when it exists.
QString StellariumNebulaeFolder() {
#ifdef Q_OS_WIN
  const QString user = qEnvironmentVariable("APPDATA") + QStringLiteral("/Stellarium");
#else
  const QString user = QDir::homePath() + QStringLiteral("/.stellarium");
#endif
  const QString folder = user + QStringLiteral("/nebulae/default");
  return QFileInfo(folder).isDir() ? folder : QString();
}

void ShowError(const QString& text) {
  if (Application* app = Application::Instance()) app->ShowError(text.toStdString());
}

std::string DecimalText(double degrees) { return FormatFixed4(degrees, Application::Numbers()); }

// The program's own H M S and D M S texts of an unrounded value, split by
// the panels' rules from the number itself; "Error" out of range.
std::string HmsText(double degrees) {
  const std::optional<SexagesimalParts> parts = HMSPartsOf(degrees);
  return parts ? HMSText(*parts) : "Error";
}
std::string DmsText(double degrees) {
  const std::optional<SexagesimalParts> parts = DMSPartsOf(degrees);
  return parts ? DMSText(*parts) : "Error";
}

}  // namespace

std::span<const ControlSpec> TTextureform::Layout() { return kControls; }

TTextureform::TTextureform(QWidget* parent) : QWidget(parent) {
  SetUpDialogFrame(this, "Textureform", tr("Texture entry"), QSize(kClientWidth, kClientHeight), false);
  BuildControls(this, Layout());
  Label2 = FindControl<QLabel>(this, "Label2");
  for (int i = 0; i < 16; ++i) {
    corner_boxes_[i] = FindControl<QLineEdit>(this, QStringLiteral("Edit%1").arg(i + 1).toLatin1().constData());
  }
  Label12 = FindControl<QLabel>(this, "Label12");
  Memo1 = FindControl<QPlainTextEdit>(this, "Memo1");
  Button1 = FindControl<PushButton>(this, "Button1");
  Button2 = FindControl<PushButton>(this, "Button2");
  BitBtn1 = FindControl<PushButton>(this, "BitBtn1");

  // Notes may run to two lines; the entry is JSON, read best in a fixed
  // face, its long lines wrapped, and may be longer than its box.
  Label12->setWordWrap(true);
  Label12->setGeometry(8, 166, 584, 28);
  Label12->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPixelSize(11);
  Memo1->setFont(fixed);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  AnnounceAsDialog(this);
  AnnounceAsGroup(FindControl<QWidget>(this, "Panel1"), tr("Corners"));
  AnnounceWithText(Label2, tr("Plate solution"));
  AnnounceWithText(Label12, tr("Notes"));
  Memo1->setAccessibleName(tr("Texture entry"));
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      corner_boxes_[row * 4 + column]->setAccessibleName(QString::fromLatin1(kRowNames[row]) +
                                                         QString::fromLatin1(kColumnSpeech[column]));
    }
  }

  ConnectHandler(Button1, &QPushButton::clicked, this, &TTextureform::Button1Click);
  ConnectHandler(Button2, &QPushButton::clicked, this, &TTextureform::Button2Click);
  ConnectHandler(BitBtn1, &QPushButton::clicked, this, &TTextureform::BitBtn1Click);
  // Copy is what most users come for: Enter at once copies the entry.
  Button1->setFocus();
}

void TTextureform::Open(const QString& solution, const QString& picture) {
  texture::SolveOptions options;
  const QString pictureFile = picture.isEmpty() ? PictureBeside(solution) : picture;
  if (!pictureFile.isEmpty()) {
    std::string error;
    options.pictureSize = texture::ReadPictureSize(QFile::encodeName(pictureFile).toStdString(), &error);
    if (!options.pictureSize) {
      ShowError(Native(pictureFile) + QStringLiteral(": ") + QString::fromStdString(error));
      return;
    }
  }
  const texture::SolveResult result = texture::SolveFile(QFile::encodeName(solution).toStdString(), options);
  if (!result.solution) {
    ShowError(Native(solution) + QStringLiteral(": ") + QString::fromStdString(result.error));
    return;
  }
  const texture::PlateSolution& plate = *result.solution;

  // Without a picture the entry names one after the solution, which the
  // user renames to the picture's name.
  const QString imageUrl = pictureFile.isEmpty() ? QFileInfo(solution).completeBaseName() + QStringLiteral(".png")
                                                 : QFileInfo(pictureFile).fileName();
  texture::EntryFields fields;
  fields.imageUrl = imageUrl.toStdString();
  const texture::EntryResult entry = texture::EntryJson(plate.corners, fields);
  if (entry.json.empty()) {
    ShowError(Native(solution) + QStringLiteral(": ") + QString::fromStdString(entry.error));
    return;
  }

  for (int row = 0; row < 4; ++row) {
    const texture::TextureCorner* corner = nullptr;
    for (const texture::TextureCorner& c : plate.corners) {
      if (c.texture == kRowCorners[row]) corner = &c;
    }
    const std::array<std::string, 4> texts{HmsText(corner->sky.ra), DmsText(corner->sky.dec),
                                           DecimalText(corner->sky.ra), DecimalText(corner->sky.dec)};
    for (int column = 0; column < 4; ++column) {
      corner_boxes_[row * 4 + column]->setText(QString::fromStdString(texts[column]));
      corner_boxes_[row * 4 + column]->setCursorPosition(0);
    }
  }

  QStringList notes;
  notes << tr("%1 x %2 pixels, %3.").arg(plate.size.width).arg(plate.size.height).arg(QString::fromStdString(plate.frame));
  if (plate.mirrored) {
    notes << tr("Mirrored picture: the texture coordinates are mirrored, so that Stellarium shows it the right way round.");
  }
  for (const std::string& warning : plate.warnings) notes << QString::fromStdString(warning);
  if (pictureFile.isEmpty()) {
    notes << tr("No picture of the same name beside the solution: the entry names %1; rename it to your "
                "picture's file name.")
                 .arg(imageUrl);
  }

  SetLabelText(Label2, Native(solution));
  Label12->setText(notes.join(QLatin1Char(' ')));
  Memo1->setPlainText(QString::fromStdString(entry.json));
  entry_json_ = entry.json;
  image_url_ = imageUrl;
  solution_folder_ = QFileInfo(solution).absolutePath();
  ShowInFront(this);
}

void TTextureform::Button1Click(QObject*) {
  Memo1->selectAll();
  Memo1->copy();
}

void TTextureform::Button2Click(QObject*) {
  const QString nebulae = StellariumNebulaeFolder();
  const QString start = (nebulae.isEmpty() ? solution_folder_ : nebulae) + QStringLiteral("/textures.json");
  QFileDialog dialog(this, tr("Add to textures.json"), start);
  dialog.setObjectName(QStringLiteral("TexturesFileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The entry joins the file; nothing is overwritten, so nothing to confirm.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters({tr("Stellarium textures (textures.json)"), tr("JSON files (*.json)")});
  dialog.selectFile(start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().first();

  const texture::AddResult added = texture::AddToTexturesFile(QFile::encodeName(file).toStdString(), entry_json_);
  if (!added.ok) {
    ShowError(Native(file) + QStringLiteral(": ") + QString::fromStdString(added.error));
    return;
  }
  QString outcome = added.created    ? tr("Made %1 with the entry.").arg(Native(file))
                    : added.replaced ? tr("Replaced the entry for %1 in %2.").arg(image_url_, Native(file))
                                     : tr("Added the entry to %1.").arg(Native(file));
  outcome += QLatin1Char(' ') + tr("Put %1 in that folder; Ctrl+I makes Stellarium read its textures again.").arg(image_url_);
  Label12->setText(outcome);
}

void TTextureform::BitBtn1Click(QObject*) { close(); }

}  // namespace orvessa
