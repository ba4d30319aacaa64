// The main of the window tests that run under Wine: GoogleTest's, under
// the program's own application object on Qt's Windows platform. Error
// boxes are written to standard error instead of shown, so that a test
// that raises one fails instead of waiting for a click nobody gives.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdio>

#include "ui/application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  orvessa::Application app(argc, argv);
  app.SetErrorDisplay([](const QString& caption, const QString& text) {
    ADD_FAILURE() << "error box " << caption.toStdString() << ": " << text.toStdString();
  });
  return RUN_ALL_TESTS();
}
