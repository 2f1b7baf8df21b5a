#include "ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "files/dialog_memory.h"
#include "files/ini_file.h"

namespace rivel::ui {

namespace {

const QString kFilters =
    QStringLiteral("CSV Text Files (*.csv *.txt);;CSV Files (*.csv);;Text Files (*.txt);;All Files (*)");

}  // namespace

QString runFileDialog(QWidget* parent, bool save, const QString& title, const QString& initial, int filterIndex,
                      int* chosenFilter, const FileDialogHook& hook, const QString& defaultSuffix) {
    *chosenFilter = filterIndex;
    if (hook) {
        // The hook stands in for the dialog, and so for its default suffix.
        QString chosen = hook(title, initial);
        if (save && !chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty() && !defaultSuffix.isEmpty())
            chosen += '.' + defaultSuffix;
        return chosen;
    }
    QFileDialog dialog(parent, title, initial, kFilters);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("my filter NOW"));
    if (save)
        dialog.setDefaultSuffix(defaultSuffix);
    const QStringList filters = kFilters.split(";;");
    if (filterIndex >= 1 && filterIndex <= filters.size())  // remembered 1-based
        dialog.selectNameFilter(filters[filterIndex - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    *chosenFilter = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().front();
}

void rememberFileDialog(IniFile& ini, const QString& path, int filterIndex, const DialogMemoryKeys& keys) {
    const std::string chosen = path.toStdString();
    ini.refresh();
    RememberFolder(ini, chosen, keys.folder);
    RememberFileName(ini, chosen, keys.name);
    RememberFilterIndex(ini, filterIndex, keys.filter);
    ini.save();
}

QString runRememberedFileDialog(QWidget* parent, IniFile& ini, bool save, const QString& title,
                                const DialogMemoryKeys& keys, const QString& fallbackFolder,
                                const FileDialogHook& hook, const QString& defaultSuffix) {
    ini.refresh();
    QString folder = QString::fromStdString(ReadRemembered(ini, keys.folder));
    const QString name = QString::fromStdString(ReadRemembered(ini, keys.name));
    const int filter = ReadRememberedFilterIndex(ini, keys.filter);
    if (folder.isEmpty())
        folder = fallbackFolder;
    int chosenFilter = filter;
    const QString path = runFileDialog(parent, save, title, folder + name, filter, &chosenFilter, hook, defaultSuffix);
    if (!path.isEmpty())
        rememberFileDialog(ini, path, chosenFilter, keys);
    return path;
}

}  // namespace rivel::ui
