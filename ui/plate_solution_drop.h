// Plate solutions dropped on the main window: a drag that carries a .wcs,
// .fits or .fit file is accepted anywhere on the window (and on the Texture
// entry window, once open), and the drop opens the Texture entry window
// with it; a picture without a solution beside it opens the Solve window
// (on Windows, where the solver does not run, an error box says so).
// Other drags (text onto an edit box) pass on as before. Files given
// otherwise (the command line, the window's Open…) take the same way.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMimeData;
class QWidget;

namespace orvessa {

class TTextureform;

class PlateSolutionDrop : public QObject {
  Q_OBJECT

 public:
  // Watches `window` and every widget in it, and is owned by it. The
  // Texture entry window is made at the first drop, owned by `window`.
  explicit PlateSolutionDrop(QWidget* window);

  // The first plate solution among the dropped files, and a picture dropped
  // with it, if any (as SolutionAmong chooses).
  //   [m42.jpg, m42.wcs] -> {"m42.wcs", "m42.jpg"}   [notes.txt] -> {"", ""}
  struct Dropped {
    QString solution;
    QString picture;
  };
  static Dropped SolutionIn(const QMimeData* data);
  // The same choice among files given by name; a picture given alone comes
  // with the solution of its base name beside it, if there is one.
  //   [m42.jpg] with m42.wcs beside it -> {"m42.wcs", "m42.jpg"}
  //   [m42.jpg] alone -> {"", "m42.jpg"}
  static Dropped SolutionAmong(const QStringList& files);

  // Opens the files as a drop of them would: a picture with no solution is
  // solved; files of other kinds are passed over.
  //   ["m42.wcs"] -> the Texture entry window with m42's corners
  //   ["m42.jpg"] alone -> the Solve window for it
  //   ["notes.txt"] -> nothing
  void OpenFiles(const QStringList& files);
  // The Texture entry window, made at its first use, shown in front.
  void ShowTextureWindow();

  // The Texture entry window, null before the first drop.
  TTextureform* TextureWindow() const { return texture_window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes drags on the window and every widget in it.
  void Watch(QWidget* window);
  // The Texture entry window, made at its first use.
  TTextureform& Window();
  // Opens the chosen solution, or solves the chosen picture.
  void Open(const Dropped& chosen);

  QWidget* window_;
  TTextureform* texture_window_ = nullptr;
};

}  // namespace orvessa
