// Plate solutions dropped on the main window: a drag that carries a .wcs,
// .fits or .fit file is accepted anywhere on the window (and on the Texture
// entry window, once open), and the drop opens the Texture entry window
// with it. Other drags (text onto an edit box)
// pass on as before; the window's layout and menu do not change.
#pragma once

#include <QObject>
#include <QString>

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
  // with it, if any; a picture alone is solved (the Solve window) unless a
  // solution of its name lies beside it.
  //   [m42.jpg, m42.wcs] -> {"m42.wcs", "m42.jpg"}   [notes.txt] -> {"", ""}
  //   [m42.jpg] -> {"", "m42.jpg"}, or {"m42.wcs", "m42.jpg"} with m42.wcs beside it
  struct Dropped {
    QString solution;
    QString picture;
  };
  static Dropped SolutionIn(const QMimeData* data);

  // The Texture entry window, null before the first drop.
  TTextureform* TextureWindow() const { return texture_window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes drags on the window and every widget in it.
  void Watch(QWidget* window);

  QWidget* window_;
  TTextureform* texture_window_ = nullptr;
};

}  // namespace orvessa
