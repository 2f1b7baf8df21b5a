// Takes a picture of the real main window, to look at it as a user would.
//
//   window_shot OUT.png [FILE] [--dark] [--size WxH] [--wait MS] [--page N] [--editor ROW]
//
// Opens FILE (when given), lets the window settle for MS milliseconds (default
// 500) and grabs it. --page shows task page N (from 0) first. --editor opens the record editor on ROW (from 1) and grabs
// that instead. --dark gives the application a dark palette first. Run it
// under xvfb-run to see it on a real X server; QT_SCALE_FACTOR=2 shows it at 2x.
// The settings go to a temporary folder, so the user's own are never read or written.
#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "ui/main_form.h"
#include "ui/csv_list_view.h"
#include "ui/message_boxes.h"
#include "ui/record_commands.h"
#include "ui/record_editor.h"

namespace {

QPalette darkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(220, 220, 220), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, disabled);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

void wait(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
    QString out, file;
    bool dark = false;
    int width = 1100, height = 720, waitMs = 500, editorRow = 0, page = -1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--dark")
            dark = true;
        else if (arg == "--size" && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (arg == "--wait" && i + 1 < argc)
            waitMs = std::atoi(argv[++i]);
        else if (arg == "--page" && i + 1 < argc)
            page = std::atoi(argv[++i]);
        else if (arg == "--editor" && i + 1 < argc)
            editorRow = std::atoi(argv[++i]);
        else if (out.isEmpty())
            out = arg;
        else
            file = arg;
    }
    if (out.isEmpty()) {
        std::fprintf(stderr, "usage: window_shot OUT.png [FILE] [--dark] [--size WxH] [--wait MS] [--page N] [--editor ROW]\n");
        return 2;
    }
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", settings.filePath("data").toLocal8Bit());
    QApplication app(argc, argv);
    if (dark) {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(darkPalette());
    }
    rivel::ui::ScopedMessageBoxAnswers boxes;

    rivel::ui::MainFormOptions options;
    options.programFolder = settings.path().toStdString();
    options.commandLineFile = file;
    rivel::ui::MainForm form(options);
    form.resize(width, height);
    form.show();
    if (page >= 0) {
        wait(waitMs);
        form.taskPages()->setCurrentIndex(page);
    }
    wait(waitMs);
    QPixmap shot;
    if (editorRow > 0) {
        // The editor is shown without its own event loop, so that it can be grabbed.
        form.recordCommands()->editorHook = [&](rivel::ui::TEditAddForm& editor) {
            editor.show();
            wait(waitMs);
            shot = editor.grab();
        };
        form.grid()->selectOnlyRow(editorRow - 1);
        QElapsedTimer opening;
        opening.start();
        form.ActEditRecord->trigger();
        std::fprintf(stderr, "record editor open, grabbed and closed in %lld ms (with a %d ms wait)\n",
                     opening.elapsed(), waitMs);
    } else {
        shot = form.grab();
    }
    if (!shot.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
