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
#include <QScreen>
#include <QStringList>
#include <algorithm>

#include "core/conversions.h"
#include "core/number_text.h"
#include "ui/accessibility.h"
#include "ui/application.h"
#include "ui/dialog_frame.h"
#include "ui/first_show_centring.h"
#include "ui/guarded_handler.h"
#include "ui/plate_solution_drop.h"
#include "ui/push_button.h"
#include "ui/solve_window.h"

namespace orvessa {

namespace {

using enum ControlKind;
using enum Look;

constexpr FontSpec kSystem11{FontFace::System, 11, true};
constexpr FontSpec kOkFont{FontFace::MsSansSerif, 11, true};
constexpr FontSpec kInherit = kInheritedFont;

// Corner rows 26 pixels apart inside the panel; the four boxes of a row
// hold RA as H M S, DEC as D M S, then both in decimal degrees.
constexpr std::array<ControlSpec, 34> kControls{{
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
    {"Edit1",   Edit,   "Panel1", 96,  24,  112, 24,  "",                kSystem11, 0,  true,  ReadOnly},
    {"Edit2",   Edit,   "Panel1", 216, 24,  128, 24,  "",                kSystem11, 1,  true,  ReadOnly},
    {"Edit3",   Edit,   "Panel1", 352, 24,  104, 24,  "",                kSystem11, 2,  true,  ReadOnly},
    {"Edit4",   Edit,   "Panel1", 464, 24,  104, 24,  "",                kSystem11, 3,  true,  ReadOnly},
    {"Label9",  Label,  "Panel1", 8,   54,  60,  13,  "Bottom right",    kInherit,  -1, false, Plain},
    {"Edit5",   Edit,   "Panel1", 96,  50,  112, 24,  "",                kSystem11, 4,  true,  ReadOnly},
    {"Edit6",   Edit,   "Panel1", 216, 50,  128, 24,  "",                kSystem11, 5,  true,  ReadOnly},
    {"Edit7",   Edit,   "Panel1", 352, 50,  104, 24,  "",                kSystem11, 6,  true,  ReadOnly},
    {"Edit8",   Edit,   "Panel1", 464, 50,  104, 24,  "",                kSystem11, 7,  true,  ReadOnly},
    {"Label10", Label,  "Panel1", 8,   80,  60,  13,  "Top right",       kInherit,  -1, false, Plain},
    {"Edit9",   Edit,   "Panel1", 96,  76,  112, 24,  "",                kSystem11, 8,  true,  ReadOnly},
    {"Edit10",  Edit,   "Panel1", 216, 76,  128, 24,  "",                kSystem11, 9,  true,  ReadOnly},
    {"Edit11",  Edit,   "Panel1", 352, 76,  104, 24,  "",                kSystem11, 10, true,  ReadOnly},
    {"Edit12",  Edit,   "Panel1", 464, 76,  104, 24,  "",                kSystem11, 11, true,  ReadOnly},
    {"Label11", Label,  "Panel1", 8,   106, 60,  13,  "Top left",        kInherit,  -1, false, Plain},
    {"Edit13",  Edit,   "Panel1", 96,  102, 112, 24,  "",                kSystem11, 12, true,  ReadOnly},
    {"Edit14",  Edit,   "Panel1", 216, 102, 128, 24,  "",                kSystem11, 13, true,  ReadOnly},
    {"Edit15",  Edit,   "Panel1", 352, 102, 104, 24,  "",                kSystem11, 14, true,  ReadOnly},
    {"Edit16",  Edit,   "Panel1", 464, 102, 104, 24,  "",                kSystem11, 15, true,  ReadOnly},
    {"Label12", Label,  nullptr,  8,   166, 584, 28,  "",                kInherit,  -1, false, Plain},
    {"Memo1",   Memo,   nullptr,  8,   200, 584, 190, "",                kInherit,  5, true,  Plain},
    {"Button1", Button, nullptr,  8,   398, 75,  25,  "Copy",            kSystem11, 1, true,  Plain},
    {"Button2", Button, nullptr,  91,  398, 161, 25,  "Add to textures.json\u2026", kSystem11, 2, true, Plain},
    {"Button3", Button, nullptr,  442, 398, 75,  25,  "Open\u2026",       kSystem11, 3, true,  Plain},
    {"BitBtn1", BitBtn, nullptr,  525, 398, 67,  25,  "OK",              kOkFont,   4, true,  Plain},
}};

// The picture's corners in the rows' order, by the texture point that
// marks each: a mirrored solution lists them in another order.
constexpr std::array<TextureJob::TexturePoint, 4> kRowCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
// Same order as kRowCorners and as the rows of boxes in kControls: entry 1 is the point {1, 0},
// "Bottom right", Edit5 to Edit8. Reordering one of the three without the others would put values
// under the wrong caption or have them read out under the wrong name.
constexpr std::array<const char*, 4> kRowNames{"Bottom left", "Bottom right", "Top right", "Top left"};
// What a screen reader hears of each of a row's four boxes, after the row's name.
constexpr std::array<const char*, 4> kColumnSpeech{
    " right ascension, hours minutes seconds", " declination, degrees arcminutes arcseconds",
    " right ascension in decimal degrees", " declination in decimal degrees"};

// Picture kinds that Stellarium reads, in the order a picture beside the
// solution is looked for.
constexpr std::array<const char*, 5> kPictureSuffixes{"png", "jpg", "jpeg", "tif", "tiff"};

// For messages and labels only; files are opened and stored under the path as Qt gave it, with
// forward slashes.
QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// Four lines of the window font.
constexpr int kNotesHeight = 56;

// A note as a sentence: its first letter a capital, a full stop at its end.
//   "the picture spans 2 degrees" -> "The picture spans 2 degrees."
QString Sentence(QString note) {
  note = note.trimmed();
  if (note.isEmpty()) return note;
  note[0] = note[0].toUpper();
  if (!note.endsWith(QLatin1Char('.')) && !note.endsWith(QLatin1Char('!')) && !note.endsWith(QLatin1Char('?'))) {
    note += QLatin1Char('.');
  }
  return note;
}

// A picture with the solution's base name in its folder: m42.wcs -> m42.png.
QString PictureBeside(const QString& solution) {
  // The first suffix that matches wins, so with both m42.jpg and m42.png there the result is
  // m42.png. The suffixes are tried in lower case, which on a case-sensitive file system passes
  // over m42.PNG.
  const QFileInfo info(solution);
  for (const char* suffix : kPictureSuffixes) {
    // completeBaseName drops only the last suffix: m42.new.wcs looks for m42.new.png, not m42.png.
    const QString candidate = info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(suffix));
    // isFile rather than exists, so that a folder which happens to have the name is passed over.
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  // Empty tells Open to go on without a picture; it is not an error.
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
  // The folder is never created here; an empty result makes Button2Click start in the solution's
  // folder instead.
  return QFileInfo(folder).isDir() ? folder : QString();
}

// A note of the texture job names the file it is about first ("/home/ann/
// m42.wcs: the picture is ..."); under the corners, where the solution's
// path stands already, the sentence alone:
//   "/home/ann/m42.jpg: the background is grey" -> "the background is grey"
QString WithoutFileName(const QString& note, const QString& solution, const QString& picture) {
  const int colon = note.indexOf(QLatin1String(": "));
  if (colon <= 0) return note;
  const QFileInfo named(note.left(colon));
  const QFileInfo folder(picture.isEmpty() ? solution : picture);
  const QFileInfo inFolder(folder.absolutePath(), note.left(colon));
  const bool aFile = named.exists() || inFolder.exists() || note.left(colon) == QLatin1String("standard input");
  return aFile ? note.mid(colon + 2) : note;
}

// Without an Application instance the message is dropped, and the caller still returns as after a
// shown error.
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

// The span views a constant table with static lifetime, so callers may keep it.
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
  Button3 = FindControl<PushButton>(this, "Button3");
  BitBtn1 = FindControl<PushButton>(this, "BitBtn1");
  // Placed beside the main window at each showing from hidden, not centred
  // over it (ShowBeside).
  qDeleteAll(findChildren<FirstShowCentring*>(Qt::FindDirectChildrenOnly));

  // Notes may run to four lines, for the longest set of them (a mirrored,
  // large solution without its picture); the entry is JSON, read best in a
  // fixed face, its long lines wrapped, and may be longer than its box.
  Label12->setWordWrap(true);
  Label12->setGeometry(8, 166, 584, kNotesHeight);
  Memo1->setGeometry(8, 166 + kNotesHeight + 6, 584, 390 - (166 + kNotesHeight + 6));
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

  open_job_ = new TextureJob(this);
  add_job_ = new TextureJob(this);
  connect(open_job_, &TextureJob::Finished, this, [this](const TextureJob::Answer& answer) {
    Application::Dispatch([&] { Show(answer); });
  });
  connect(add_job_, &TextureJob::Finished, this, [this](const TextureJob::Answer& answer) {
    Application::Dispatch([&] { Added(answer); });
  });
  connect(open_job_, &TextureJob::Failed, this, &ShowError);
  connect(add_job_, &TextureJob::Failed, this, [this](const QString& message) {
    ShowError(message);
    TakeFocusBack(Button2);
  });

  ConnectHandler(Button1, &QPushButton::clicked, this, &TTextureform::Button1Click);
  ConnectHandler(Button2, &QPushButton::clicked, this, &TTextureform::Button2Click);
  ConnectHandler(BitBtn1, &QPushButton::clicked, this, &TTextureform::BitBtn1Click);
  ConnectHandler(Button3, &QPushButton::clicked, this, &TTextureform::Button3Click);
  Button3->setFocus();
}

QPoint TTextureform::PlaceBeside(const QRect& main, const QSize& outer, const QRect& screen) {
  constexpr int kGap = 8;
  const QPoint candidates[] = {
      {main.right() + 1 + kGap, main.top()},
      {main.left() - kGap - outer.width(), main.top()},
      {main.left(), main.bottom() + 1 + kGap},
      {main.left(), main.top() - kGap - outer.height()},
  };
  QPoint best;
  qint64 least = -1;
  for (QPoint corner : candidates) {
    // On the screen, however much of the main window that covers.
    corner.setX(std::clamp(corner.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - outer.width())));
    corner.setY(std::clamp(corner.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - outer.height())));
    const QRect covered = QRect(corner, outer).intersected(main);
    const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
    if (least < 0 || area < least) {
      least = area;
      best = corner;
    }
  }
  return best;
}

void TTextureform::ShowBeside(QWidget* main) {
  if (isHidden() && main != nullptr && main->screen() != nullptr) {
    // This window's frame is the main window's kind of frame: its margins
    // stand in for the ones the window manager is about to draw.
    const QMargins frame(main->geometry().left() - main->frameGeometry().left(),
                         main->geometry().top() - main->frameGeometry().top(),
                         main->frameGeometry().right() - main->geometry().right(),
                         main->frameGeometry().bottom() - main->geometry().bottom());
    const QSize outer = size().grownBy(frame);
    const QPoint corner = PlaceBeside(main->frameGeometry(), outer, main->screen()->availableGeometry());
    move(corner + QPoint(frame.left(), frame.top()));
  }
  // Each showing starts on Copy once there is an entry: Enter copies it.
  (entry_json_.empty() ? Button3 : Button1)->setFocus();
  ShowInFront(this);
}

void TTextureform::ShowSolutionPath(const QString& path) {
  const int room = width() - Label2->x() - 8;
  SetLabelText(Label2, Label2->fontMetrics().elidedText(path, Qt::ElideMiddle, room));
  Label2->setToolTip(path);
}

void TTextureform::ShowNotes(const QStringList& notes) {
  QStringList sentences;
  for (const QString& note : notes) sentences << Sentence(note);
  Label12->setText(sentences.join(QLatin1Char(' ')));
}

void TTextureform::TakeFocusBack(QWidget* control) {
  // The window manager gives the keyboard to the main window when a box of
  // this window closes; it belongs here.
  ShowInFront(this);
  control->setFocus();
}

QStringList TTextureform::JobArguments(const QString& solution, const QString& picture, QString* folder) {
  QStringList arguments{QStringLiteral("--wcs"), QFileInfo(solution).absoluteFilePath()};
  *folder = QFileInfo(solution).absolutePath();
  if (!picture.isEmpty()) {
    arguments << QStringLiteral("--image") << QFileInfo(picture).fileName();
    *folder = QFileInfo(picture).absolutePath();
  }
  return arguments;
}

void TTextureform::Open(const QString& solution, const QString& picture) {
  pending_solution_ = solution;
  pending_picture_ = picture.isEmpty() ? PictureBeside(solution) : picture;
  QString folder;
  const QStringList arguments = JobArguments(pending_solution_, pending_picture_, &folder);
  open_job_->Start(arguments, folder, Native(solution));
}

void TTextureform::Show(const TextureJob::Answer& plate) {
  const QString solution = pending_solution_;
  const QString pictureFile = pending_picture_;
  const QString imageUrl = plate.imageUrl;

  for (int row = 0; row < 4; ++row) {
    const TextureJob::Corner* corner = nullptr;
    for (const TextureJob::Corner& c : plate.corners) {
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
  notes << tr("%1 x %2 pixels, %3").arg(plate.size.width).arg(plate.size.height).arg(plate.frame);
  if (plate.mirrored) {
    notes << tr("Mirrored picture: the texture coordinates are mirrored, so that Stellarium shows it the right way round.");
  }
  for (const QString& note : plate.notes) {
    // The window says in its own words which picture the entry names.
    if (note.startsWith(QLatin1String("no --image given"))) continue;
    notes << WithoutFileName(note, solution, pictureFile);
  }
  for (const QString& warning : plate.warnings) notes << warning;
  if (pictureFile.isEmpty()) {
    notes << tr("No picture of the same name beside the solution: the entry names %1; rename it to your "
                "picture's file name.")
                 .arg(imageUrl);
  }

  ShowSolutionPath(Native(solution));
  ShowNotes(notes);
  Memo1->setPlainText(plate.entry);
  entry_json_ = plate.entry.toStdString();
  image_url_ = imageUrl;
  solution_file_ = solution;
  picture_file_ = pictureFile;
  solution_folder_ = QFileInfo(solution).absolutePath();
  ShowBeside(parentWidget());
}

void TTextureform::Button1Click(QObject*) {
  // copy takes only the selection, so everything is selected first; the entry stays highlighted
  // afterwards.
  Memo1->selectAll();
  Memo1->copy();
}

void TTextureform::Button2Click(QObject*) {
  // With the picture at hand, one step: the picture goes beside the user's
  // own textures.json in Stellarium's folder, and its entry into that file,
  // which includes Stellarium's own pictures.
  if (!picture_file_.isEmpty() && QFileInfo(picture_file_).isFile()) {
    QString folder;
    const QStringList arguments = JobArguments(solution_file_, picture_file_, &folder);
    added_to_.clear();
    add_job_->Start(arguments + QStringList{QStringLiteral("--install")}, folder, Native(solution_file_));
    return;
  }
  const QString nebulae = StellariumNebulaeFolder();
  const QString start = (nebulae.isEmpty() ? solution_folder_ : nebulae) + QStringLiteral("/textures.json");
  QFileDialog dialog(this, tr("Add to textures.json"), start);
  dialog.setObjectName(QStringLiteral("TexturesFileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The entry joins the file; nothing is overwritten, so nothing to confirm.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters({tr("Stellarium textures (textures.json)"), tr("JSON files (*.json)")});
  dialog.selectFile(start);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  TakeFocusBack(Button2);
  if (!chosen) return;
  const QString file = dialog.selectedFiles().first();

  QString folder;
  const QStringList arguments = JobArguments(solution_file_, picture_file_, &folder);
  added_to_ = file;
  add_job_->Start(arguments + QStringList{QStringLiteral("--into"), QFileInfo(file).absoluteFilePath()}, folder,
                  Native(solution_file_));
}

void TTextureform::Added(const TextureJob::Answer& answer) {
  QString outcome;
  if (!answer.installedPicture.isEmpty()) {
    outcome = tr("Put the picture at %1 and its entry in %2.").arg(Native(answer.installedPicture), Native(answer.installedInto));
    if (answer.installCreated) outcome += QLatin1Char(' ') + tr("That file is new, and includes Stellarium's own pictures.");
    outcome += QLatin1Char(' ') + tr("Stellarium shows it when it next starts, or at once after Ctrl+I.");
  } else {
    const QString file = added_to_;
    const QString& imageUrl = answer.imageUrl;
    outcome = answer.into == QLatin1String("created")    ? tr("Made %1 with the entry.").arg(Native(file))
              : answer.into == QLatin1String("replaced") ? tr("Replaced the entry for %1 in %2.").arg(imageUrl, Native(file))
                                                         : tr("Added the entry to %1.").arg(Native(file));
    outcome += QLatin1Char(' ') + tr("Put %1 in that folder; Ctrl+I makes Stellarium read its textures again.").arg(imageUrl);
  }
  TakeFocusBack(Button2);
  Label12->setText(outcome);
}

// The window has to outlive closing: PlateSolutionDrop keeps its pointer and calls Open on the
// same window at the next drop.
void TTextureform::BitBtn1Click(QObject*) { close(); }

void TTextureform::Solve(const QString& picture) {
#ifdef Q_OS_WIN
  // astrometry.net's solve-field does not run on Windows: no Solve window
  // offers what cannot work; the user learns where a picture gets solved.
  ShowError(tr("%1: no plate solution beside the picture. Solving a picture needs astrometry.net's solve-field, "
               "which does not run on Windows: solve it on Linux (or Debian under WSL) and drop its .wcs here, or "
               "put it beside the picture.")
                .arg(Native(picture)));
#else
  if (!solve_window_) {
    solve_window_ = new SolveWindow(this);
    connect(solve_window_, &SolveWindow::Solved, this, [this](const QString& solved, const TextureJob::Answer& answer) {
      Application::Dispatch([&] { ShowSolved(solved, answer); });
    });
  }
  solve_window_->Open(picture);
#endif
}

void TTextureform::ShowSolved(const QString& picture, const TextureJob::Answer& answer) {
  // The solver's solution, when it names one, is what Add reads again.
  pending_solution_ = answer.solutionFile.isEmpty() ? picture : answer.solutionFile;
  pending_picture_ = picture;
  Show(answer);
}

void TTextureform::Button3Click(QObject*) {
  QFileDialog dialog(this, tr("Open a plate solution or a picture"), solution_folder_);
  dialog.setObjectName(QStringLiteral("OpenSolutionDialog"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  QStringList pictures;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) pictures << QStringLiteral("*.") + QString::fromLatin1(format);
  dialog.setNameFilters({tr("Plate solutions and pictures (*.wcs *.fits *.fit %1)").arg(pictures.join(QLatin1Char(' '))),
                         tr("All files (*)")});
  const bool chosen = dialog.exec() == QDialog::Accepted;
  TakeFocusBack(Button3);
  if (!chosen) return;
  if (auto* drop = parentWidget() ? parentWidget()->findChild<PlateSolutionDrop*>() : nullptr) {
    drop->OpenFiles(dialog.selectedFiles());
  }
  TakeFocusBack(entry_json_.empty() ? Button3 : Button1);
}

}  // namespace orvessa
