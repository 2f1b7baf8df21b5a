#include <QApplication>

#include "ui/main_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Rivel");
    rivel::ui::MainForm form;
    form.show();
    if (argc > 1)
        form.openFromCommandLine(QString::fromLocal8Bit(argv[1]));
    return app.exec();
}
