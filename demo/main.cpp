// spinmark: the speed demo of the sprite stamp renderer.
#include <QApplication>

#include "demo/demo_window.h"
#include "platform/dialog_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RunModalDialog(CreateDemoWindow());
  return 0;
}
