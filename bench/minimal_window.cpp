// The start-up peer of the program: a bare QMainWindow holding as many
// widgets as the main window (four framed panels, fifteen labels, nine edit
// boxes, seven push buttons and a menu bar with two commands) at the same
// places and with the same texts, and nothing else: no handlers, no fonts of
// its own, no other windows.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

namespace {

enum class Kind { Label, Edit, Button };

struct Control {
  Kind kind;
  int panel;  // 0 to 3, or -1 for the window itself
  int left, top, width, height;
  const char* text;
};

struct Panel {
  int left, top, width, height;
};

// The main window's layout: panels and controls, in pixels.
constexpr Panel kPanels[] = {{8, 8, 201, 113}, {8, 136, 201, 105}, {232, 8, 241, 113}, {232, 136, 241, 105}};
constexpr Control kControls[] = {
    {Kind::Label, 0, 8, 8, 29, 24, "RA"},
    {Kind::Label, 0, 56, 16, 83, 13, "Decimal to H M S"},
    {Kind::Edit, 0, 8, 48, 73, 24, ""},
    {Kind::Button, 0, 8, 80, 57, 25, "Result"},
    {Kind::Label, 0, 72, 88, 4, 16, ""},
    {Kind::Label, 1, 6, 9, 43, 24, "DEC"},
    {Kind::Label, 1, 64, 16, 83, 13, "Decimal to D M S"},
    {Kind::Edit, 1, 8, 41, 73, 24, ""},
    {Kind::Button, 1, 6, 72, 59, 25, "Result"},
    {Kind::Label, 1, 77, 81, 4, 16, ""},
    {Kind::Label, 2, 8, 8, 29, 24, "RA"},
    {Kind::Label, 2, 64, 16, 83, 13, "H M S to Decimal"},
    {Kind::Label, 2, 32, 32, 188, 13, "Hours                Minutes           Seconds"},
    {Kind::Edit, 2, 16, 48, 65, 24, ""},
    {Kind::Edit, 2, 96, 48, 57, 24, ""},
    {Kind::Edit, 2, 168, 48, 57, 24, ""},
    {Kind::Button, 2, 16, 80, 57, 25, "Result"},
    {Kind::Label, 2, 88, 88, 4, 16, ""},
    {Kind::Label, 3, 6, 1, 43, 24, "DEC"},
    {Kind::Label, 3, 104, 8, 83, 13, "D M S to Decimal"},
    {Kind::Label, 3, 92, 24, 137, 13, " Degrees  Minutes   Seconds"},
    {Kind::Button, 3, 8, 40, 67, 25, "Toggle Sign"},
    {Kind::Label, 3, 82, 42, 11, 20, "+"},
    {Kind::Edit, 3, 96, 40, 33, 24, ""},
    {Kind::Edit, 3, 144, 40, 33, 24, ""},
    {Kind::Edit, 3, 192, 40, 33, 24, ""},
    {Kind::Button, 3, 8, 72, 57, 25, "Result"},
    {Kind::Label, 3, 88, 80, 4, 16, ""},
    {Kind::Edit, -1, 232, 280, 153, 24, ""},
    {Kind::Button, -1, 232, 248, 153, 25, "String for Stellarium"},
    {Kind::Button, -1, 400, 280, 75, 25, "Copy"},
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Orvessa");
  window.menuBar()->addAction("Instructions");
  window.menuBar()->addAction("About");
  auto* client = new QWidget(&window);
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
    w->setGeometry(c.left, c.top, c.width, c.height);
  }
  client->setFixedSize(480, 313);
  window.show();
  return app.exec();
}
