// The Solve window: a picture dropped without a plate solution is solved by
// orvessa-texture --solve, with the user's hints (the field's width in
// degrees or the scale in arcseconds a pixel; a place near the centre and a
// radius) and the copy made ready for Stellarium (its largest side, its
// black point); the time so far and the solver's last line show while it
// runs, and Cancel ends it. The solved picture's corners go to the Texture
// entry window.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

#include "ui/texture_job.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace orvessa {

class PushButton;

class SolveWindow : public QWidget {
  Q_OBJECT

 public:
  // The solver may take minutes on a wide search.
  static constexpr int kWallSeconds = 30 * 60;

  // `parent` is the Texture entry window, which owns it.
  explicit SolveWindow(QWidget* parent);

  // Shows the window for `picture`, its hints kept from the last time.
  void Open(const QString& picture);

  // What the user typed, as the hints read it.
  struct Hints {
    enum class Kind { kNone, kFieldWidth, kScale };
    Kind kind = Kind::kNone;
    QString value;                  // degrees, or arcseconds a pixel
    QString nearRa, nearDec, radius;  // degrees; all empty for none
    // The copy for Stellarium: its largest side in pixels (0: the picture as
    // it is) and the level up to which it is made black (empty: none).
    int maxSide = 0;
    QString blackPoint;
  };
  // The largest sides offered, after "as it is"; Stellarium asks for 2048 or less.
  static constexpr std::array<int, 3> kMaxSides{4096, 2048, 1024};
  // The helper's arguments for `picture` with `hints`, numbers written with
  // "." whatever the locale; an empty list and `error` for a hint that is
  // not a number or out of its range.
  //   {kFieldWidth, "1,5"} under a comma locale -> {"--solve", P, "--field-width", "1.5"}
  //   {kNone, "", "83.8", "-5.4", "2"} -> {"--solve", P, "--near", "83.8", "-5.4", "--radius", "2"}
  //   {kNone, "", "", "", "2"} -> error "a radius needs the place near the centre"
  //   {kNone, "", "", "", "", 2048, "40"} -> {"--solve", P, "--max-side", "2048", "--black-point", "40"}
  //   {..., "255"} -> error "the black point is a whole number from 0 to 254"
  static QStringList SolveArguments(const QString& picture, const Hints& hints, QString* error);

 signals:
  void Solved(const QString& picture, const TextureJob::Answer& answer);

 private:
  void SolveClick();
  void CancelClick();
  void Running(bool running);
  void Tick();

  QLabel* picture_label_;
  QComboBox* hint_kind_;
  QLineEdit* hint_value_;
  QLineEdit* near_ra_;
  QLineEdit* near_dec_;
  QLineEdit* radius_;
  QComboBox* max_side_;
  QLineEdit* black_point_;
  PushButton* solve_;
  PushButton* cancel_;
  QLabel* elapsed_;
  QLabel* progress_;
  TextureJob* job_;
  QTimer* tick_;
  QElapsedTimer clock_;
  QString picture_;
};

}  // namespace orvessa
