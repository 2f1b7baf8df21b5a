#pragma once
// What a window bench needs before it measures: the offscreen platform (unless
// another is set), the settings, data and state folders inside a temporary
// folder (the user's own are never read or written), the application, every
// message box answered without a click, and the main window shown.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "event_loop_watch.h"

#include "ui/main_form.h"
#include "ui/message_boxes.h"

namespace bench {

class WindowSession {
public:
    // First thing in main(): argc must outlive the session.
    WindowSession(int& argc, char** argv)
        : environment_(useTemporaryFolders(folder_)), app_(argc, argv), form_(options(folder_)) {
        form_.resize(1280, 900);
        form_.show();
        QApplication::processEvents();
    }

    // Loads `file` into the window; false (the message printed) when it failed.
    bool open(const QString& file) {
        form_.LoadFile(file, true);
        if (boxes.shown.empty())
            return true;
        std::fprintf(stderr, "%s\n", boxes.shown.front().text.toLocal8Bit().constData());
        return false;
    }

    rivel::ui::MainForm& form() { return form_; }
    TracingApplication& app() { return app_; }
    // A path inside the temporary folder.
    QString path(const QString& name) const { return folder_.filePath(name); }

private:
    static bool useTemporaryFolders(const QTemporaryDir& folder) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", folder.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", folder.filePath("data").toLocal8Bit());
        qputenv("XDG_STATE_HOME", folder.filePath("state").toLocal8Bit());
        return true;
    }
    static rivel::ui::MainFormOptions options(const QTemporaryDir& folder) {
        rivel::ui::MainFormOptions o;
        o.programFolder = folder.path().toStdString();
        return o;
    }

    // Built in this order: the folder, the environment pointing into it, the application.
    QTemporaryDir folder_;
    bool environment_;
    TracingApplication app_;

public:
    // What the message boxes were asked, answered without a click.
    rivel::ui::ScopedMessageBoxAnswers boxes;

private:
    rivel::ui::MainForm form_;
};

}  // namespace bench
