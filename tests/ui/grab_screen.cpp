// Saves a rectangle of the X screen as PNG: the smoke test's way of taking a
// picture of a window with the frame the window manager drew around it.
// Usage: grab_screen X Y WIDTH HEIGHT FILE.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: grab_screen X Y WIDTH HEIGHT FILE.png\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
      0, args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
  if (picture.isNull() || !picture.save(args[5], "PNG")) {
    std::fprintf(stderr, "grab_screen: could not save %s\n", argv[5]);
    return 1;
  }
  return 0;
}
