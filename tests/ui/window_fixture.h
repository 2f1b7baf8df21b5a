#pragma once
// Shared by the main window's widget tests: a private settings folder (XDG
// folders and the program's folder in a temporary directory), files written
// and read as bytes, and the text dump of the grid's model.
#include <QAbstractItemModel>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "ui/main_form.h"

namespace rivel::ui::test {

class WindowEnv {
public:
    WindowEnv() {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
        qputenv("XDG_STATE_HOME", dir.filePath("state").toLocal8Bit());  // the action logs
        QDir(dir.path()).mkpath("program");
        QDir(dir.path()).mkpath("files");
    }
    QString programFolder() const { return dir.filePath("program") + "/"; }
    QString file(const QString& name) const { return dir.filePath("files/" + name); }
    QString iniPath() const { return dir.filePath("config/Rivelworks/Rivel/rivel.ini"); }

    QString write(const QString& name, const QByteArray& bytes) const {
        const QString path = file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Writes the settings file before a window is created.
    void writeIni(const QByteArray& text) const {
        QDir().mkpath(QFileInfo(iniPath()).path());
        QFile f(iniPath());
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }

    std::unique_ptr<MainForm> form(const QString& commandLineFile = {}) const {
        MainFormOptions options;
        options.programFolder = programFolder().toStdString();
        options.commandLineFile = commandLineFile;
        return std::make_unique<MainForm>(options);
    }

    QTemporaryDir dir;
};

// The document's records as text, one a record.
inline QStringList records(MainForm& form) {
    QStringList out;
    for (std::string_view r : form.document().Records)
        out << QString::fromUtf8(r.data(), qsizetype(r.size()));
    return out;
}

// The model as text: one line a row, cells joined by "|".
inline QStringList dump(const QAbstractItemModel& model) {
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.data(model.index(r, c)).toString();
        rows << cells.join('|');
    }
    return rows;
}

}  // namespace rivel::ui::test
