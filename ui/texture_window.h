// The Texture entry window: a plate solution's four picture corners in the
// program's H M S and D M S texts and in decimal degrees, the Stellarium
// textures.json entry made from them, and the buttons that copy the entry
// or add it to a textures.json file. Opened by dropping the solution on the
// main window; closing hides it, never destroys it.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <span>
#include <string>

#include "ui/control_table.h"
#include "ui/texture_job.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orvessa {

class PushButton;
class SolveWindow;

class TTextureform : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 600;
  static constexpr int kClientHeight = 431;

  // `parent` is the main window, which owns it and keeps it off the task bar.
  explicit TTextureform(QWidget* parent = nullptr);

  static std::span<const ControlSpec> Layout();

  // Reads the plate solution at `solution` (.wcs, .fits, .fit) in
  // orvessa-texture, without waiting, and then shows its corners and entry,
  // in front and active. The entry's imageUrl is the
  // file name of `picture`, or else of a picture with the solution's base
  // name beside it (m42.wcs -> m42.png, m42.jpg, ...), whose size must
  // match the solution's. A file that holds no usable solution goes to the
  // error display as "FILE: what is wrong", and so does a reader that
  // crashed; the window is then left as it was and not shown.
  //   Open("/data/m42.wcs", "") with /data/m42.jpg there
  //     -> Label2 "/data/m42.wcs", imageUrl "m42.jpg", window shown
  //   Open("/data/plain.fits", "") -> error "/data/plain.fits: no HDU has a celestial WCS"
  void Open(const QString& solution, const QString& picture);

  // The entry's text onto the clipboard as plain text, as the main window's
  // Copy does with its corner string.
  void Button1Click(QObject* Sender);
  // A file dialog for the textures.json to add the entry to (Stellarium's
  // user folder when it has one), then the entry added there by
  // orvessa-texture --into, without waiting; the outcome in Label12, a
  // failure in the error display.
  void Button2Click(QObject* Sender);
  // Closes (hides) the window.
  void BitBtn1Click(QObject* Sender);

  // A picture without a plate solution: the Solve window for it, whose
  // solved corners and entry this window then shows.
  void Solve(const QString& picture);

 private:
  QLabel* Label2;
  std::array<QLineEdit*, 16> corner_boxes_{};
  QLabel* Label12;
  QPlainTextEdit* Memo1;
  PushButton* Button1;
  PushButton* Button2;
  PushButton* BitBtn1;
  // The texture job's runs: reading a dropped solution, adding its entry.
  TextureJob* open_job_;
  TextureJob* add_job_;
  SolveWindow* solve_window_ = nullptr;

  // The solution and picture being read, and those shown.
  QString pending_solution_, pending_picture_;
  QString picture_file_;
  QString solution_file_;
  QString added_to_;

  void Show(const TextureJob::Answer& answer);
  void ShowSolved(const QString& picture, const TextureJob::Answer& answer);
  void Added(const TextureJob::Answer& answer);
  // The arguments that read `solution` with `picture`, and the folder they
  // run in (the picture's, so that imageUrl is its file name).
  static QStringList JobArguments(const QString& solution, const QString& picture, QString* folder);

  // What Open showed: the entry's text, its picture's file name, and the
  // folder of the solution (where the file dialog starts when Stellarium
  // has no user folder).
  std::string entry_json_;
  QString image_url_;
  QString solution_folder_;
};

}  // namespace orvessa
