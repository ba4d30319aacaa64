// The start-up peer of the program: a bare QMainWindow holding as many
// widgets as the main window (four framed panels, fifteen labels, nine edit
// boxes, seven push buttons and a menu bar with two commands) at the same
// places and with the same texts, and nothing else: no handlers, no fonts of
// its own, no other windows.
// Built with PEER_WITH_FONTS (fonts_window) it is the second peer: the same
// window with the main window's fonts on the same controls, so that what
// the seven font engines cost Qt itself stands apart from the program.
#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

namespace {

enum class Kind { Label, Edit, Button };

// The main window's fonts: its window font, the headings, the sign, and
// the two sizes of the "System" face; the column titles in the window font
// narrowed to the stretch the program picks for them with Debian's DejaVu
// Sans, which stands in for both missing faces.
enum class Font { Window, Heading, Sign, System11, System13, Columns };

struct Control {
  Kind kind;
  int panel;  // 0 to 3, or -1 for the window itself
  int left, top, width, height;
  const char* text;
  Font font;
};

struct Panel {
  int left, top, width, height;
};

// The main window's layout: panels and controls, in pixels.
constexpr Panel kPanels[] = {{8, 8, 201, 113}, {8, 136, 201, 105}, {232, 8, 241, 113}, {232, 136, 241, 105}};
constexpr Control kControls[] = {
    {Kind::Label, 0, 8, 8, 29, 24, "RA", Font::Heading},
    {Kind::Label, 0, 56, 16, 83, 13, "Decimal to H M S", Font::Window},
    {Kind::Edit, 0, 8, 48, 73, 24, "", Font::System11},
    {Kind::Button, 0, 8, 80, 57, 25, "Result", Font::System13},
    {Kind::Label, 0, 72, 88, 4, 16, "", Font::System11},
    {Kind::Label, 1, 6, 9, 43, 24, "DEC", Font::Heading},
    {Kind::Label, 1, 64, 16, 83, 13, "Decimal to D M S", Font::Window},
    {Kind::Edit, 1, 8, 41, 73, 24, "", Font::System11},
    {Kind::Button, 1, 6, 72, 59, 25, "Result", Font::System11},
    {Kind::Label, 1, 77, 81, 4, 16, "", Font::System11},
    {Kind::Label, 2, 8, 8, 29, 24, "RA", Font::Heading},
    {Kind::Label, 2, 64, 16, 83, 13, "H M S to Decimal", Font::Window},
    {Kind::Label, 2, 32, 32, 188, 13, "Hours                Minutes           Seconds", Font::Columns},
    {Kind::Edit, 2, 16, 48, 65, 24, "", Font::System11},
    {Kind::Edit, 2, 96, 48, 57, 24, "", Font::System11},
    {Kind::Edit, 2, 168, 48, 57, 24, "", Font::System11},
    {Kind::Button, 2, 16, 80, 57, 25, "Result", Font::System13},
    {Kind::Label, 2, 88, 88, 4, 16, "", Font::System11},
    {Kind::Label, 3, 6, 1, 43, 24, "DEC", Font::Heading},
    {Kind::Label, 3, 104, 8, 83, 13, "D M S to Decimal", Font::Window},
    {Kind::Label, 3, 92, 24, 137, 13, " Degrees  Minutes   Seconds", Font::Columns},
    {Kind::Button, 3, 8, 40, 67, 25, "Toggle Sign", Font::Window},
    {Kind::Label, 3, 82, 42, 11, 20, "+", Font::Sign},
    {Kind::Edit, 3, 96, 40, 33, 24, "", Font::System11},
    {Kind::Edit, 3, 144, 40, 33, 24, "", Font::System11},
    {Kind::Edit, 3, 192, 40, 33, 24, "", Font::System11},
    {Kind::Button, 3, 8, 72, 57, 25, "Result", Font::System13},
    {Kind::Label, 3, 88, 80, 4, 16, "", Font::System11},
    {Kind::Edit, -1, 232, 280, 153, 24, "", Font::System11},
    {Kind::Button, -1, 232, 248, 153, 25, "String for Stellarium", Font::System11},
    {Kind::Button, -1, 400, 280, 75, 25, "Copy", Font::System11},
};

#ifdef PEER_WITH_FONTS
// The stretch of the column titles (QFont::setStretch).
constexpr int kColumnsStretch = 84;

QFont FontOf(Font font) {
  struct Face {
    const char* family;
    int pixels;
    bool bold;
  };
  constexpr Face kFaces[] = {{"MS Sans Serif", 11, false}, {"MS Sans Serif", 19, true}, {"MS Sans Serif", 16, true},
                             {"System", 11, true},         {"System", 13, true},        {"MS Sans Serif", 11, false}};
  const Face& face = kFaces[static_cast<int>(font)];
  QFont made{QString::fromLatin1(face.family)};
  made.setStyleHint(QFont::SansSerif);
  made.setPixelSize(face.pixels);
  made.setBold(face.bold);
  if (font == Font::Columns) made.setStretch(kColumnsStretch);
  return made;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Orvessa");
  window.menuBar()->addAction("Instructions");
  window.menuBar()->addAction("About");
  auto* client = new QWidget(&window);
#ifdef PEER_WITH_FONTS
  client->setFont(FontOf(Font::Window));
#endif
  window.setCentralWidget(client);
  QWidget* panels[std::size(kPanels)];
  for (std::size_t i = 0; i < std::size(kPanels); ++i) {
    auto* frame = new QFrame(client);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setGeometry(kPanels[i].left, kPanels[i].top, kPanels[i].width, kPanels[i].height);
    panels[i] = frame;
  }
  for (const Control& c : kControls) {
    QWidget* parent = c.panel < 0 ? client : panels[c.panel];
    QWidget* w = nullptr;
    switch (c.kind) {
      case Kind::Label: w = new QLabel(c.text, parent); break;
      case Kind::Edit: w = new QLineEdit(c.text, parent); break;
      case Kind::Button: w = new QPushButton(c.text, parent); break;
    }
#ifdef PEER_WITH_FONTS
    if (c.font != Font::Window) w->setFont(FontOf(c.font));
#endif
    w->setGeometry(c.left, c.top, c.width, c.height);
  }
  client->setFixedSize(480, 313);
  window.show();
  return app.exec();
}
