/*
 * Runs the helper as a child process, gathers its two output streams and turns its JSON into a
 * checked Answer. Start wires the child's signals and a timer before launching it; standard error
 * goes out line by line through ReadProgress, while standard output piles up in output_ until End
 * hands it to ReadAnswer. process_ marks the current run: End and Abandon both clear it, and End
 * ignores a child that is no longer current. A run closed by End reports Finished or Failed,
 * whereas Abandon itself emits nothing, so its callers decide whether a Failed follows.
 */
#include "ui/texture_job.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <cmath>

#include "process/child_end.h"
#include "process/child_limits.h"
#include "process/texture_tool_location.h"

namespace orvessa {

namespace {

// The answer is a few kilobytes; a helper that writes more is not ours.
constexpr qsizetype kMaxAnswerBytes = 16 << 20;
// A progress line longer than this is cut.
constexpr qsizetype kMaxLineBytes = 4096;
// Larger than any picture's side (Stellarium draws none over 16384).
constexpr double kMaxPixels = 1 << 30;

bool Finite(const QJsonValue& value) { return value.isDouble() && std::isfinite(value.toDouble()); }

QString Invalid(const QString& what) { return QStringLiteral("the texture job gave no usable answer: %1").arg(what); }

// A value that is no object reads as an empty one, so it fails at the right ascension. On failure
// `error` is written and must not be null.
std::optional<TextureJob::Corner> ReadCorner(const QJsonValue& value, QString* error) {
  const QJsonObject corner = value.toObject();
  const QJsonValue ra = corner.value(QLatin1String("ra")), dec = corner.value(QLatin1String("dec"));
  const QJsonValue u = corner.value(QLatin1String("u")), v = corner.value(QLatin1String("v"));
  // The range is half open: 0 and 359.99 pass, 360 does not. The declination below accepts both
  // ends, -90 and 90.
  if (!Finite(ra) || ra.toDouble() < 0 || ra.toDouble() >= 360) {
    *error = Invalid(QStringLiteral("a right ascension of %1 degrees").arg(ra.toVariant().toString()));
    return std::nullopt;
  }
  if (!Finite(dec) || std::abs(dec.toDouble()) > 90) {
    *error = Invalid(QStringLiteral("a declination of %1 degrees").arg(dec.toVariant().toString()));
    return std::nullopt;
  }
  const auto bit = [](const QJsonValue& x) { return x.isDouble() && (x.toDouble() == 0 || x.toDouble() == 1); };
  if (!bit(u) || !bit(v)) {
    *error = Invalid(QStringLiteral("a texture point other than 0 or 1"));
    return std::nullopt;
  }
  return TextureJob::Corner{{ra.toDouble(), dec.toDouble()}, {u.toInt(), v.toInt()}};
}

}  // namespace

TextureJob::TextureJob(QObject* parent) : QObject(parent) {
  // The program's end ends the child too.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TextureJob::Cancel);
}

TextureJob::~TextureJob() { Cancel(); }

// Stops at the first fault, writing `error` and returning nothing, so a caller never sees a
// half-filled Answer. `error` is left untouched on success.
std::optional<TextureJob::Answer> TextureJob::ReadAnswer(const QByteArray& json, QString* error) {
  QJsonParseError parse{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
  if (parse.error != QJsonParseError::NoError || !document.isObject()) {
    *error = Invalid(QStringLiteral("its output is no JSON object"));
    return std::nullopt;
  }
  const QJsonObject top = document.object();
  // The key's presence alone decides: even an "error" that is no object ends here, with the
  // general text in place of its message.
  if (top.contains(QLatin1String("error"))) {
    const QString message = top.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
    *error = message.isEmpty() ? Invalid(QStringLiteral("a fault without a message")) : message;
    return std::nullopt;
  }
  Answer answer;
  const QJsonArray corners = top.value(QLatin1String("corners")).toArray();
  if (corners.size() != 4) {
    *error = Invalid(QStringLiteral("%1 corners").arg(corners.size()));
    return std::nullopt;
  }
  for (int i = 0; i < 4; ++i) {
    const std::optional<Corner> corner = ReadCorner(corners.at(i), error);
    if (!corner) return std::nullopt;
    // Four corners, each one of four possible texture points and no two alike, means every corner
    // of the picture is present. TTextureform::Show relies on this: it looks each point up and
    // uses the result without a null test. With (0,0), (1,0), (1,1), (1,0) the last one matches j
    // = 1 and the answer is refused.
    for (int j = 0; j < i; ++j) {
      if (answer.corners[j].texture == corner->texture) {
        *error = Invalid(QStringLiteral("one corner of the picture twice"));
        return std::nullopt;
      }
    }
    answer.corners[i] = *corner;
  }
  answer.mirrored = top.value(QLatin1String("mirrored")).toBool();
  const QJsonObject solution = top.value(QLatin1String("solution")).toObject();
  const QJsonValue width = solution.value(QLatin1String("width")), height = solution.value(QLatin1String("height"));
  // Whole numbers from 1 to 1073741824 pass; 0 and 1024.5 do not. The upper bound keeps the casts
  // to long below in range where long has 32 bits.
  const auto pixels = [](const QJsonValue& x) {
    return Finite(x) && x.toDouble() >= 1 && x.toDouble() <= kMaxPixels && x.toDouble() == std::floor(x.toDouble());
  };
  if (!pixels(width) || !pixels(height)) {
    *error = Invalid(QStringLiteral("no picture size"));
    return std::nullopt;
  }
  answer.size = {static_cast<long>(width.toDouble()), static_cast<long>(height.toDouble())};
  answer.frame = solution.value(QLatin1String("frame")).toString();
  answer.solutionFile = solution.value(QLatin1String("file")).toString();
  answer.imageUrl = top.value(QLatin1String("imageUrl")).toString();
  answer.entry = top.value(QLatin1String("entry")).toString();
  if (answer.imageUrl.isEmpty() || answer.entry.isEmpty()) {
    *error = Invalid(QStringLiteral("no entry"));
    return std::nullopt;
  }
  // From here on fields are optional: a missing one reads as empty or false, and list items that
  // are not strings are skipped without refusing the answer.
  answer.into = top.value(QLatin1String("into")).toObject().value(QLatin1String("outcome")).toString();
  const QJsonObject install = top.value(QLatin1String("install")).toObject();
  answer.installedPicture = install.value(QLatin1String("picture")).toString();
  answer.installedInto = install.value(QLatin1String("texturesFile")).toString();
  answer.installCreated = install.value(QLatin1String("created")).toBool();
  for (const QJsonValue& note : top.value(QLatin1String("notes")).toArray()) {
    if (note.isString()) answer.notes.push_back(note.toString());
  }
  for (const QJsonValue& warning : top.value(QLatin1String("warnings")).toArray()) {
    if (warning.isString()) answer.warnings.push_back(warning.toString());
  }
  return answer;
}

void TextureJob::Start(const QStringList& arguments, const QString& folder, const QString& subject) {
  Cancel();
  // Looked for at each run: it may have been installed or removed since.
  tool_ = process::TextureToolPath(QCoreApplication::applicationDirPath());
  subject_ = subject;
  output_.clear();
  errorLine_.clear();
  auto* child = new QProcess(this);
  process_ = child;
  child->setProgram(tool_);
  // The window writes its numbers (the Solve window's hints) with "."
  // whatever the locale.
  child->setArguments(QStringList{QStringLiteral("--separator=.")} + arguments + QStringList{QStringLiteral("--json")});
  child->setWorkingDirectory(folder);
  // Nothing to read from the window's standard input.
  child->setStandardInputFile(QProcess::nullDevice());
  process::LimitChild(*child, limits_);
  connect(child, &QProcess::readyReadStandardOutput, this, [this, child] {
    output_ += child->readAllStandardOutput();
    if (output_.size() > kMaxAnswerBytes) {
      Abandon();
      emit Failed(Invalid(QStringLiteral("more than %1 bytes").arg(kMaxAnswerBytes)));
    }
  });
  connect(child, &QProcess::readyReadStandardError, this,
          [this, child] { ReadProgress(child->readAllStandardError(), false); });
  connect(child, &QProcess::finished, this, [this, child] { End(child); });
  // A child that fails to start emits no finished signal, so this is its only way to End. Other
  // errors are left alone; a crash, for one, also brings finished.
  connect(child, &QProcess::errorOccurred, this, [this, child](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) End(child);
  });
  // Owned by the child, so it is deleted along with it.
  clock_ = new QTimer(child);
  clock_->setSingleShot(true);
  connect(clock_, &QTimer::timeout, this, [this] {
    const QString subject = subject_;
    Abandon();
    emit Failed(process::TimedOutLine(subject, wall_seconds_));
  });
  clock_->start(wall_seconds_ * 1000);
  // Comes last because a failed start can be reported from inside start(), and End then needs the
  // connections, process_ and clock_ already set.
  child->start();
}

void TextureJob::ReadProgress(const QByteArray& bytes, bool atEnd) {
  // The last whole line; the rest of a line still being written waits, and
  // at the end counts as a line.
  errorLine_ += bytes;
  if (atEnd && !errorLine_.isEmpty() && !errorLine_.endsWith('\n')) errorLine_ += '\n';
  const qsizetype end = errorLine_.lastIndexOf('\n');
  if (end < 0) {
    if (errorLine_.size() > kMaxLineBytes) errorLine_.truncate(kMaxLineBytes);
    return;
  }
  // With "abc\nde\nfg" held, end is 6 and start is 4: "de" is reported, "abc" is passed over and
  // "fg" waits for more bytes. end == 0 is handled apart because a search from -1 would begin at
  // the last character instead.
  const qsizetype start = end == 0 ? 0 : errorLine_.lastIndexOf('\n', end - 1) + 1;
  const QString line = QString::fromUtf8(errorLine_.mid(start, std::min(end - start, kMaxLineBytes)));
  errorLine_ = errorLine_.mid(end + 1);
  if (!line.trimmed().isEmpty()) emit Progress(line);
}

void TextureJob::End(QProcess* child) {
  // Only the current run may report.
  if (child != process_) return;
  // Both streams are drained before the answer is read, since bytes may still be buffered when the
  // child ends.
  output_ += child->readAllStandardOutput();
  ReadProgress(child->readAllStandardError(), true);
  const process::ChildEnd end = process::EndOf(*child);
  const QString subject = subject_;
  const QString tool = tool_;
  QString message;
  if (end.kind == process::ChildEnd::Kind::kNotStarted) {
    message = process::NotStartedLine(tool, *child);
  } else if (end.kind == process::ChildEnd::Kind::kStopped) {
    message = process::StoppedLine(subject, end.code);
  }
  // The child is gone; its QProcess goes once its signal has returned.
  process_ = nullptr;
  clock_ = nullptr;
  child->deleteLater();
  // Any other kind of end goes on to ReadAnswer, so a helper that reports its own fault in JSON
  // has that message shown.
  if (!message.isEmpty()) {
    emit Failed(message);
    return;
  }
  QString error;
  const std::optional<Answer> answer = ReadAnswer(output_, &error);
  if (!answer) {
    emit Failed(error);
    return;
  }
  emit Finished(*answer);
}

void TextureJob::Abandon() {
  QProcess* child = process_;
  if (!child) return;
  process_ = nullptr;
  clock_ = nullptr;
  // Must precede the kill: waitForFinished can emit finished, which would otherwise reach this
  // object for a run being dropped. The wait blocks the caller for up to five seconds.
  child->disconnect(this);
  child->kill();
  // Reaped before it goes, so that no child is left behind.
  child->waitForFinished(5000);
  // Deferred because Abandon can run inside a slot called by this very child or its timer.
  child->deleteLater();
}

void TextureJob::Cancel() { Abandon(); }

}  // namespace orvessa
