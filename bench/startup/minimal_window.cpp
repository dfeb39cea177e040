// The toolkit's floor for the start-up benchmark: the least a Qt Widgets
// program does to show a window of the same size as Qorvane's, with no
// controls and no timer.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Minimal"));
  window.resize(214, 251);
  window.show();
  return QApplication::exec();
}
