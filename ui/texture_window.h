// The Texture entry window: a plate solution's four picture corners in the
// program's H M S and D M S texts and in decimal degrees, the Stellarium
// textures.json entry made from them, and the buttons that copy the entry
// or add it to a textures.json file. Opened by dropping the solution on the
// main window, by the main window's Texture… command or by a file given on
// the command line; closing hides it, never destroys it.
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

  // Shows the window in front, beside `main` (the main window) and on its
  // screen if it is hidden, where it was if it is shown; the focus on Copy
  // once an entry is shown, else on Open….
  void ShowBeside(QWidget* main);

  // Where the window's outer frame of size `outer` goes beside the frame
  // `main` on the screen's free area `screen`: right of it, else left,
  // below or above, whichever covers least of it, always on the screen.
  //   main (272, 218, 488×352) on 1920×1080, outer 608×460 -> (768, 218)
  static QPoint PlaceBeside(const QRect& main, const QSize& outer, const QRect& screen);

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
  // A file dialog for a plate solution or a picture, opened as if dropped.
  void Button3Click(QObject* Sender);

  // A picture without a plate solution: the Solve window for it, whose
  // solved corners and entry this window then shows. On Windows, where
  // the solver does not run, an error box that says where to solve it.
  void Solve(const QString& picture);

 private:
  QLabel* Label2;
  std::array<QLineEdit*, 16> corner_boxes_{};
  QLabel* Label12;
  QPlainTextEdit* Memo1;
  PushButton* Button1;
  PushButton* Button2;
  PushButton* Button3;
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

  // Gives the keyboard back to this window after a box of its own closed.
  void TakeFocusBack(QWidget* control);
  // The solution's path in Label2, elided in the middle to the window's
  // width (the whole path in its tooltip):
  //   "/home/ann/…/m42.wcs"
  void ShowSolutionPath(const QString& path);
  // The notes in Label12 as whole sentences, each with its capital and its
  // full stop:
  //   {"1000 x 800 pixels, ICRS", "the picture spans 2 degrees"}
  //     -> "1000 x 800 pixels, ICRS. The picture spans 2 degrees."
  void ShowNotes(const QStringList& notes);

  // What Open showed: the entry's text, its picture's file name, and the
  // folder of the solution (where the file dialog starts when Stellarium
  // has no user folder).
  std::string entry_json_;
  QString image_url_;
  QString solution_folder_;
};

}  // namespace orvessa
