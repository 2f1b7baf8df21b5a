/*
 * Turns the program's "name|pattern" filter string into the form the dialogs use and keeps the
 * result in one function-local static, which every dialog without filters of its own shows.
 * runDialog builds and runs one QFileDialog or, when a hook is set, takes the hook's answer
 * instead. runRememberedDialog wraps it: it reads folder, name and filter index from the settings
 * file before the dialog and writes them back through rememberFileDialog after OK. The public
 * functions are thin wrappers; the single-file ones return the first path or an empty string. The
 * static keeps the last conversion until setFileDialogFilters replaces it.
 */
#include "ui/file_dialogs.h"

#include <QDir>

#include <QStandardPaths>

#include <QFileDialog>
#include <QLabel>
#include <QGridLayout>
#include <QComboBox>
#include <QFileInfo>

#include "files/dialog_memory.h"
#include "files/ini_file.h"
#include "files/option_lists.h"

namespace rivel::ui {

namespace {

// The filters in the dialogs' own form: "CSV Text Files (*.csv *.txt);;...".
QString qtFilters(std::string_view filterString) {
    QStringList out;
    // Each parsed filter becomes one "name (patterns)" entry; for example, name "CSV Text Files
    // (*.csv)" with pattern "*.csv;*.txt" becomes "CSV Text Files (*.csv *.txt)".
    for (const DialogFilter& f : ParseDialogFilters(filterString)) {
        // The parentheses are only cut when '(' is not the first character, so a name that is
        // wholly in parentheses keeps them.
        QString name = QString::fromStdString(f.name).trimmed();
        // The patterns go in the parentheses; a name that shows its own loses them.
        if (name.endsWith(')') && name.lastIndexOf('(') > 0)
            name = name.left(name.lastIndexOf('(')).trimmed();
        QStringList patterns;
        // Patterns are split at ';' and empty pieces are dropped; "*.*" is turned into "*", which
        // in these dialogs also matches names without a dot.
        for (const QString& p : QString::fromStdString(f.pattern).split(';', Qt::SkipEmptyParts))
            patterns << (p.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : p.trimmed());
        out << name + QStringLiteral(" (") + patterns.join(' ') + ')';
    }
    return out.join(QStringLiteral(";;"));
}

QString& currentFilters() {
    // Built from kDefaultDialogFilter on first use, then overwritten by setFileDialogFilters.
    static QString filters = qtFilters(kDefaultDialogFilter);
    return filters;
}

}  // namespace

void setFileDialogFilters(const std::string& filterString) {
    // An empty string brings back the default list rather than leaving the dialogs without
    // filters.
    currentFilters() = qtFilters(filterString.empty() ? std::string(kDefaultDialogFilter) : filterString);
}

QString fileDialogFilters() { return currentFilters(); }

namespace {

// The dialog for one file, or with `several` for any number of existing ones.
QStringList runDialog(QWidget* parent, bool save, bool several, const QString& title, const QString& initial,
                      int filterIndex, int* chosenFilter, const FileDialogHook& hook, const QString& defaultSuffix,
                      const QString& filters, FileDialogChoice* choice) {
    *chosenFilter = filterIndex;
    // In the hook path *chosenFilter keeps the filterIndex set above, and choice is not touched.
    if (hook) {
        // The hook stands in for the dialog, and so for its default suffix.
        QString chosen = hook(title, initial);
        // With several, the answer is split at line feeds and empty lines are dropped, so ""
        // yields no files.
        if (several)
            return chosen.split('\n', Qt::SkipEmptyParts);
        // This mirrors setDefaultSuffix for saves only: "out" with suffix "csv" becomes "out.csv",
        // while "out.txt" stays as it is.
        if (save && !chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty() && !defaultSuffix.isEmpty())
            chosen += '.' + defaultSuffix;
        return chosen.isEmpty() ? QStringList() : QStringList{chosen};
    }
    // A non-empty filters argument replaces the program-wide list for this one dialog.
    const QString& filterText = filters.isEmpty() ? currentFilters() : filters;
    QFileDialog dialog(parent, title, initial, filterText);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("my filter NOW"));
    if (save)
        dialog.setDefaultSuffix(defaultSuffix);
    // The remembered index counts from 1 into this split list: index 2 selects names[1], and 0 or
    // a value past the end selects nothing.
    const QStringList names = filterText.split(QStringLiteral(";;"));
    if (filterIndex >= 1 && filterIndex <= names.size())  // remembered 1-based
        dialog.selectNameFilter(names[filterIndex - 1]);
    QComboBox* choiceBox = nullptr;
    if (choice) {
        // The dialog's own widgets lie in a grid: the choice takes a row below the file types.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            choiceBox = new QComboBox(&dialog);
            choiceBox->addItems(choice->items);
            choiceBox->setCurrentIndex(choice->index);
            auto* label = new QLabel(choice->label, &dialog);
            label->setBuddy(choiceBox);
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(choiceBox, row, 1);
        }
    }
    // On Cancel or an empty selection the result is empty, *chosenFilter stays at filterIndex and
    // choice->index is unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (choiceBox)
        choice->index = choiceBox->currentIndex();
    *chosenFilter = int(names.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles();
}

QStringList runRememberedDialog(QWidget* parent, IniFile& ini, bool save, bool several, const QString& title,
                                const DialogMemoryKeys& keys, const QString& fallbackFolder,
                                const FileDialogHook& hook, const QString& defaultSuffix, const QString& filters,
                                FileDialogChoice* choice) {
    // Read again first, so values saved in the meantime by other parts of the program are seen.
    ini.refresh();
    QString folder = QString::fromStdString(ReadRemembered(ini, keys.folder));
    const QString name = QString::fromStdString(ReadRemembered(ini, keys.name));
    const int filter = ReadRememberedFilterIndex(ini, keys.filter);
    if (folder.isEmpty())
        folder = fallbackFolder;
    int chosenFilter = filter;
    // Folder and name are simply joined; the fallback folders passed here end with '/'.
    const QStringList paths = runDialog(parent, save, several, title, folder + name, filter, &chosenFilter, hook,
                                        defaultSuffix, filters, choice);
    // Only the first chosen path is remembered, and on Cancel nothing is written.
    if (!paths.isEmpty())
        rememberFileDialog(ini, paths.front(), chosenFilter, keys);
    return paths;
}

}  // namespace

QString runFileDialog(QWidget* parent, bool save, const QString& title, const QString& initial, int filterIndex,
                      int* chosenFilter, const FileDialogHook& hook, const QString& defaultSuffix,
                      const QString& filters, FileDialogChoice* choice) {
    const QStringList paths =
        runDialog(parent, save, false, title, initial, filterIndex, chosenFilter, hook, defaultSuffix, filters, choice);
    return paths.isEmpty() ? QString() : paths.front();
}

void rememberFileDialog(IniFile& ini, const QString& path, int filterIndex, const DialogMemoryKeys& keys) {
    const std::string chosen = path.toStdString();
    // Refresh before writing and save after, so keys that others wrote since the last read are not
    // lost.
    ini.refresh();
    RememberFolder(ini, chosen, keys.folder);
    RememberFileName(ini, chosen, keys.name);
    RememberFilterIndex(ini, filterIndex, keys.filter);
    ini.save();
}

QString userStartFolder(const std::string& documentPath) {
    const QFileInfo document(QString::fromStdString(documentPath));
    // Each result ends with '/' so a file name can be appended directly; an empty path or one that
    // is no file falls through to the documents folder, then to home.
    if (!documentPath.empty() && document.isFile())
        return document.absolutePath() + '/';
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents + '/';
    return QDir::homePath() + '/';
}

QString runRememberedFileDialog(QWidget* parent, IniFile& ini, bool save, const QString& title,
                                const DialogMemoryKeys& keys, const QString& fallbackFolder,
                                const FileDialogHook& hook, const QString& defaultSuffix,
                                const QString& filters, FileDialogChoice* choice) {
    const QStringList paths = runRememberedDialog(parent, ini, save, false, title, keys, fallbackFolder, hook,
                                                  defaultSuffix, filters, choice);
    return paths.isEmpty() ? QString() : paths.front();
}

QStringList runRememberedFilesDialog(QWidget* parent, IniFile& ini, const QString& title,
                                     const DialogMemoryKeys& keys, const QString& fallbackFolder,
                                     const FileDialogHook& hook) {
    return runRememberedDialog(parent, ini, false, true, title, keys, fallbackFolder, hook, {}, {}, nullptr);
}

}  // namespace rivel::ui
