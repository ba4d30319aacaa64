/*
 * Collects hints for solving one picture, turns them into arguments for a child job and reports
 * how the job goes. Open sets the picture and resets the window, SolveClick gathers the fields
 * into Hints, and SolveArguments either builds the argument list or says what is wrong with a
 * hint. The job's signals drive the rest: success hides the window and emits Solved, failure shows
 * an error and leaves the window up for another try. Running keeps the Solve button and the timer
 * in step with the job's state.
 */
#include "ui/solve_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "ui/accessibility.h"
#include "ui/application.h"
#include "ui/dialog_frame.h"
#include "ui/push_button.h"

namespace orvessa {

namespace {

// A number as the user's locale writes it, or with "."; solvers' and
// catalogues' numbers use "." whatever the locale.
std::optional<double> Number(const QString& text) {
  bool ok = false;
  double value = QLocale().toDouble(text.trimmed(), &ok);
  // The locale goes first, so "0,5" is read as 0.5 where the comma is the decimal sign; "." is
  // tried only when that fails.
  if (!ok) value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// QString::number ignores the locale, so the argument has "." even when the user typed a comma.
// Fifteen digits keep 0.1 as "0.1"; seventeen would write 0.10000000000000001.
QString Written(double value) { return QString::number(value, 'g', 15); }

}  // namespace

// Returns an empty list on failure, with the message in *error, which must not be null. A good
// list holds at least the option and the path, so empty cannot mean success. A field width of "2"
// with nothing else set gives --solve, the absolute path, --field-width, 2.
QStringList SolveWindow::SolveArguments(const QString& picture, const Hints& hints, QString* error) {
  QStringList arguments{QStringLiteral("--solve"), QFileInfo(picture).absoluteFilePath()};
  // Each hint: its option, its text, its name for a message, its range.
  const auto read = [&](const QString& text, const QString& what, double low, double high,
                        bool lowIncluded) -> std::optional<double> {
    const std::optional<double> value = Number(text);
    if (!value) {
      *error = tr("The %1 '%2' is not a number.").arg(what, text);
    } else if (*value > high || *value < low || (!lowIncluded && *value == low)) {
      *error = lowIncluded ? tr("The %1 lies between %2 and %3 degrees.").arg(what).arg(low).arg(high)
                           : tr("The %1 is more than %2 and at most %3 degrees.").arg(what).arg(low).arg(high);
    } else {
      return value;
    }
    return std::nullopt;
  };
  if (hints.kind == Hints::Kind::kFieldWidth) {
    const auto width = read(hints.value, tr("field width"), 0, 180, false);
    if (!width) return {};
    arguments << QStringLiteral("--field-width") << Written(*width);
  } else if (hints.kind == Hints::Kind::kScale) {
    // A scale has no upper bound, so it is checked here and not through read, whose messages name
    // two limits in degrees.
    const std::optional<double> scale = Number(hints.value);
    if (!scale || *scale <= 0) {
      *error = tr("The scale '%1' is no number of arcseconds a pixel above 0.").arg(hints.value);
      return {};
    }
    arguments << QStringLiteral("--scale") << Written(*scale);
  }
  // One filled field is enough to ask for both: RA "10" with an empty declination fails below, as
  // an empty text is not a number.
  const bool near = !hints.nearRa.trimmed().isEmpty() || !hints.nearDec.trimmed().isEmpty();
  if (near) {
    const auto ra = read(hints.nearRa, tr("right ascension near the centre"), 0, 360, true);
    if (!ra) return {};
    const auto dec = read(hints.nearDec, tr("declination near the centre"), -90, 90, true);
    if (!dec) return {};
    arguments << QStringLiteral("--near") << Written(*ra) << Written(*dec);
  }
  if (!hints.radius.trimmed().isEmpty()) {
    if (!near) {
      *error = tr("A radius needs the place near the centre.");
      return {};
    }
    const auto radius = read(hints.radius, tr("radius"), 0, 180, false);
    if (!radius) return {};
    arguments << QStringLiteral("--radius") << Written(*radius);
  }
  // 0 stands for "As it is" and adds no option.
  if (hints.maxSide > 0) arguments << QStringLiteral("--max-side") << QString::number(hints.maxSide);
  if (!hints.blackPoint.trimmed().isEmpty()) {
    // A level of the picture's 0-255; 255 would leave nothing but black.
    const std::optional<double> level = Number(hints.blackPoint);
    // "12.0" passes as 12 while "12.5" is refused. The range is checked before the cast to int
    // below, which is undefined for a double that does not fit.
    if (!level || *level != std::floor(*level) || *level < 0 || *level > 254) {
      *error = tr("The black point '%1' is no whole number from 0 to 254.").arg(hints.blackPoint);
      return {};
    }
    arguments << QStringLiteral("--black-point") << QString::number(static_cast<int>(*level));
  }
  return arguments;
}

SolveWindow::SolveWindow(QWidget* parent) : QWidget(parent) {
  SetUpDialogFrame(this, "Solveform", tr("Solve picture"), QSize(420, 306), false);
  auto* layout = new QVBoxLayout(this);
  picture_label_ = new QLabel(this);
  picture_label_->setWordWrap(true);
  layout->addWidget(picture_label_);
  auto* form = new QFormLayout;
  hint_kind_ = new QComboBox(this);
  hint_kind_->setObjectName(QStringLiteral("HintKind"));
  // SolveClick casts the chosen index straight to Hints::Kind, so the order of these items must
  // match the values of that enum.
  hint_kind_->addItems({tr("No size hint"), tr("Field width, degrees"), tr("Scale, arcseconds a pixel")});
  hint_value_ = new QLineEdit(this);
  hint_value_->setObjectName(QStringLiteral("HintValue"));
  auto* size = new QHBoxLayout;
  size->addWidget(hint_kind_);
  size->addWidget(hint_value_);
  form->addRow(tr("Size:"), size);
  near_ra_ = new QLineEdit(this);
  near_ra_->setObjectName(QStringLiteral("NearRa"));
  near_dec_ = new QLineEdit(this);
  near_dec_->setObjectName(QStringLiteral("NearDec"));
  radius_ = new QLineEdit(this);
  radius_->setObjectName(QStringLiteral("Radius"));
  form->addRow(tr("Near RA, degrees:"), near_ra_);
  form->addRow(tr("Near DEC, degrees:"), near_dec_);
  form->addRow(tr("Radius, degrees:"), radius_);
  // The copy that the entry names instead of the picture, when either is set.
  max_side_ = new QComboBox(this);
  max_side_->setObjectName(QStringLiteral("MaxSide"));
  max_side_->addItem(tr("As it is"), 0);
  for (int side : kMaxSides) max_side_->addItem(tr("%1 pixels").arg(side), side);
  black_point_ = new QLineEdit(this);
  black_point_->setObjectName(QStringLiteral("BlackPoint"));
  black_point_->setPlaceholderText(tr("none, or 0 to 254"));
  form->addRow(tr("Largest side:"), max_side_);
  form->addRow(tr("Black point:"), black_point_);
  layout->addLayout(form);
  elapsed_ = new QLabel(this);
  elapsed_->setObjectName(QStringLiteral("Elapsed"));
  progress_ = new QLabel(this);
  progress_->setObjectName(QStringLiteral("Progress"));
  // Keeps text that comes from the job from being taken for rich text.
  progress_->setTextFormat(Qt::PlainText);
  layout->addWidget(elapsed_);
  layout->addWidget(progress_);
  auto* buttons = new QHBoxLayout;
  solve_ = new PushButton(tr("Solve"), this);
  solve_->setObjectName(QStringLiteral("Solve"));
  cancel_ = new PushButton(tr("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("Cancel"));
  buttons->addStretch();
  buttons->addWidget(solve_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  AnnounceAsDialog(this);
  hint_value_->setAccessibleName(tr("Size hint"));
  near_ra_->setAccessibleName(tr("Right ascension near the centre, degrees"));
  near_dec_->setAccessibleName(tr("Declination near the centre, degrees"));
  radius_->setAccessibleName(tr("Search radius, degrees"));
  max_side_->setAccessibleName(tr("Largest side of the picture for Stellarium"));
  black_point_->setAccessibleName(tr("Black point, the level up to which the picture is made black"));

  job_ = new TextureJob(this);
  job_->SetWallSeconds(kWallSeconds);
  // The address space limit keeps its default; only the second limit is set, to the same number of
  // seconds as the wall time.
  job_->SetLimits(process::ChildLimits{process::ChildLimits{}.addressSpaceBytes, kWallSeconds});
  tick_ = new QTimer(this);
  tick_->setInterval(1000);
  connect(tick_, &QTimer::timeout, this, &SolveWindow::Tick);
  connect(job_, &TextureJob::Progress, progress_, &QLabel::setText);
  // picture_ changes only in Open, which first cancels a running job, so the name sent with the
  // answer is that of the picture being solved.
  connect(job_, &TextureJob::Finished, this, [this](const TextureJob::Answer& answer) {
    Running(false);
    hide();
    emit Solved(picture_, answer);
  });
  connect(job_, &TextureJob::Failed, this, [this](const QString& message) {
    Running(false);
    if (Application* app = Application::Instance()) app->ShowError(message.toStdString());
  });
  connect(solve_, &QPushButton::clicked, this, &SolveWindow::SolveClick);
  connect(cancel_, &QPushButton::clicked, this, &SolveWindow::CancelClick);
  // Sets the idle state; it uses solve_ and tick_, so both must exist by now.
  Running(false);
}

// Can be called during a run: the old job is cancelled and the timer stopped before the labels are
// cleared, so no tick writes an old time back. The hint fields keep their text from the picture
// before.
void SolveWindow::Open(const QString& picture) {
  if (job_->IsRunning()) job_->Cancel();
  Running(false);
  picture_ = picture;
  picture_label_->setText(tr("Picture: %1").arg(QDir::toNativeSeparators(picture)));
  progress_->clear();
  elapsed_->clear();
  ShowInFront(this);
  // With the focus here, Enter starts the solve without a hint being typed.
  solve_->setFocus();
}

void SolveWindow::SolveClick() {
  Hints hints;
  hints.kind = static_cast<Hints::Kind>(hint_kind_->currentIndex());
  hints.value = hint_value_->text();
  hints.nearRa = near_ra_->text();
  hints.nearDec = near_dec_->text();
  hints.radius = radius_->text();
  hints.maxSide = max_side_->currentData().toInt();
  hints.blackPoint = black_point_->text();
  QString error;
  const QStringList arguments = SolveArguments(picture_, hints, &error);
  if (arguments.isEmpty()) {
    if (Application* app = Application::Instance()) app->ShowError(error.toStdString());
    return;
  }
  progress_->clear();
  // The clock must start before Tick reads it. Running(true) precedes Start, so that a failure
  // reported from within Start would still leave the window idle.
  clock_.start();
  Running(true);
  Tick();
  job_->Start(arguments, QFileInfo(picture_).absolutePath(), QDir::toNativeSeparators(picture_));
}

// Has two roles: during a run it stops the job and keeps the window open, otherwise it closes the
// window. Closing during a run thus takes two presses.
void SolveWindow::CancelClick() {
  if (job_->IsRunning()) {
    job_->Cancel();
    Running(false);
    progress_->setText(tr("Cancelled."));
    return;
  }
  hide();
}

// Cancel stays enabled in both states, since it also closes the window.
void SolveWindow::Running(bool running) {
  solve_->setEnabled(!running);
  running ? tick_->start() : tick_->stop();
}

void SolveWindow::Tick() {
  // Whole seconds, rounded down: 2999 ms shows as 2 s. SolveClick calls this once itself, so 0 s
  // appears without waiting for the first timeout.
  elapsed_->setText(tr("Solving: %1 s").arg(clock_.elapsed() / 1000));
}

}  // namespace orvessa
