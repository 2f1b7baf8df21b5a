#include <QApplication>

#include "ui/action_script_commands.h"
#include "ui/main_form.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Rivel");
    rivel::ui::MainFormOptions options;
    if (argc > 1)
        options.commandLineFile = QString::fromLocal8Bit(argv[1]);
    options.openFilesWhenShown = true;
    rivel::ui::MainForm form(options);
    form.show();
    form.openStartFiles();
    // Changes a program that died before it saved left in its action log.
    rivel::ui::OfferRecovery(form);
    return app.exec();
}
