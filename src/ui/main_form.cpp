#include "ui/main_form.h"

namespace rivel::ui {

MainForm::MainForm(QWidget* parent) : QMainWindow(parent) { setWindowTitle("Rivel [none]"); }

void MainForm::openFromCommandLine(const QString&) {}

}  // namespace rivel::ui
