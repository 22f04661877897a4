// rotamark: the interactive sprite stamper.
#include <QApplication>

#include "tool/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RunMainWindow();
  return 0;
}
