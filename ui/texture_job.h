// One run of orvessa-texture for the Texture entry window: started without
// waiting (the window never freezes), under limits and a wall-clock limit,
// its one JSON answer read and checked before the window shows any of it,
// and its progress lines passed on. Closing the program ends the child.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "process/child_limits.h"

class QProcess;
class QTimer;

namespace orvessa {

class TextureJob : public QObject {
  Q_OBJECT

 public:
  struct SkyPoint {
    double ra = 0;   // degrees, [0, 360)
    double dec = 0;  // degrees, [-90, 90]
  };
  // The picture's corner that lies there: (0,0) bottom left, (1,1) top right.
  struct TexturePoint {
    int u = 0;
    int v = 0;
    friend bool operator==(const TexturePoint&, const TexturePoint&) = default;
  };
  struct Corner {
    SkyPoint sky;
    TexturePoint texture;
  };
  struct PixelSize {
    long width = 0;
    long height = 0;
  };
  // What the helper answered, checked.
  struct Answer {
    std::array<Corner, 4> corners;
    bool mirrored = false;
    PixelSize size;     // the solution's
    QString frame;      // "ICRS", "FK5 J2000", ...
    QString imageUrl;
    QString entry;      // the textures.json entry's text
    QString into;       // with --into: "created", "added" or "replaced"
    // With --install: where the picture went, the user's textures.json that
    // names it, and whether that file was made new.
    QString installedPicture, installedInto;
    bool installCreated = false;
    QString solutionFile;  // the solution read (or the solver's, with --solve)
    std::vector<QString> warnings;
    // What was taken as it is not written (a scaled picture, the solver's
    // FITS image, a grey background and its black point), as sentences.
    std::vector<QString> notes;
  };

  // How long a run may take before it is stopped, in seconds.
  static constexpr int kWallSeconds = 60;
  void SetWallSeconds(int seconds) { wall_seconds_ = seconds; }
  // The child's address space and processor time (a solver needs more).
  void SetLimits(const process::ChildLimits& limits) { limits_ = limits; }

  explicit TextureJob(QObject* parent);
  ~TextureJob() override;

  // Starts orvessa-texture with `arguments` and --json in `folder` (the
  // folder of the picture, whose name is given relative to it); `subject`
  // names the file read, for the line of a child that crashed. A run still
  // going is ended first, without a word.
  void Start(const QStringList& arguments, const QString& folder, const QString& subject);
  // Ends a run, if one is going, without a word.
  void Cancel();
  bool IsRunning() const { return process_ != nullptr; }

  // The helper's standard output to an Answer; a fault or an answer that
  // does not hold together is `error`:
  //   {"error": {"kind": "data", "message": "m.wcs: no celestial WCS"}} -> error "m.wcs: no celestial WCS"
  //   a corner at RA 400 -> error "...: the texture job answered a right ascension of 400 degrees"
  static std::optional<Answer> ReadAnswer(const QByteArray& json, QString* error);

 signals:
  void Finished(const TextureJob::Answer& answer);
  // One line for the error box.
  void Failed(const QString& message);
  // The last line of the helper's standard error (its progress).
  void Progress(const QString& line);

 private:
  void End(QProcess* process);
  void ReadProgress(const QByteArray& bytes, bool atEnd);
  void Abandon();

  QProcess* process_ = nullptr;
  QTimer* clock_ = nullptr;
  int wall_seconds_ = kWallSeconds;
  process::ChildLimits limits_;
  QString tool_;
  QString subject_;
  QByteArray output_;
  QByteArray errorLine_;
};

}  // namespace orvessa
