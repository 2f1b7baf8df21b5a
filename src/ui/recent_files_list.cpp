/*
 * Keeps most-recently-used lists of files and of their folders, plus an optional encoding per
 * file, and stores them in one section of an ini file. It mirrors the lists as items in up to two
 * menus. Adding, removing and clearing entries all go through changed(), which erases encodings of
 * unlisted files, writes the section and rebuilds the menus. Nothing is loaded or saved until both
 * the ini file and the section are set; setting either one reloads the lists, and the destructor
 * saves them.
 */
#include "ui/recent_files_list.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <climits>

#include "files/ini_file.h"
#include "ui/message_boxes.h"

namespace rivel::ui {

namespace {

// Marks the menu items this component put in, so that a rebuild removes those
// and leaves the menu's other items alone.
const char* const kEntryProperty = "rvlMruItem";


}  // namespace

TrvlMRU::TrvlMRU(QObject* parent) : QObject(parent) {}

// The lists are written once more on destruction, as long as an ini file and a section are set.
TrvlMRU::~TrvlMRU() { SaveLists(); }

void TrvlMRU::setIniFile(IniFile* ini) {
    ini_ = ini;
    // Reloading does nothing until a section is also set, so the two setters can be called in
    // either order.
    LoadLists();
}

void TrvlMRU::setSection(const QString& section) {
    section_ = section;
    LoadLists();
}

void TrvlMRU::setMaxItems(int maxItems) {
    if (maxItems == maxItems_)
        return;
    // Zero becomes 1, and any negative value means a practical no-limit of INT_MAX - 1, so -1
    // gives 2147483646.
    if (maxItems == 0)
        maxItems = 1;
    else if (maxItems < 0)
        maxItems = INT_MAX - 1;
    maxItems_ = maxItems;
    // Only the file list is truncated here, and nothing is saved; the folder list is cut down at
    // its next add, because addTo trims to the limit.
    if (files_.size() > maxItems_) {
        files_.resize(maxItems_);
        RebuildMenus();
    }
}

void TrvlMRU::setShowFullPath(bool on) {
    // The flag is not saved here; it is written with the next save of the lists.
    showFullPath_ = on;
    RebuildMenus();
}

void TrvlMRU::setFilePopupMenu(QMenu* menu) {
    clearMenu(fileMenu_);
    fileMenu_ = menu;
    RebuildMenus();
}

void TrvlMRU::setFolderPopupMenu(QMenu* menu) {
    clearMenu(folderMenu_);
    folderMenu_ = menu;
    RebuildMenus();
}

QString TrvlMRU::folderOf(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf('/');
    // The folder keeps its trailing slash, so "/data/a.csv" gives "/data/"; a name without '/'
    // gives an empty folder, and AddFile then records no folder.
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

QString TrvlMRU::entryCaption(int index, const QString& entry) {
    QString escaped = entry;
    // Ampersands are doubled so the menu shows them instead of reading them as shortcut markers;
    // index 0 with "a&b" gives "1 - a&&b".
    escaped.replace("&", "&&");
    return QString::number(index + 1) + " - " + escaped;
}

void TrvlMRU::addTo(QStringList& list, const QString& entry, int limit) {
    // Any existing copy is removed first, so adding an entry again moves it to the top; then the
    // list is cut to limit entries, so a fifth file with a limit of 4 drops the oldest.
    list.removeAll(entry);
    list.prepend(entry);
    while (list.size() > limit)
        list.removeAt(limit);
}

void TrvlMRU::AddFile(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    addTo(files_, fileName, maxItems_);
    const QString folder = folderOf(fileName);
    if (!folder.isEmpty())
        addTo(folders_, folder, maxItems_);
    changed();
}

bool TrvlMRU::RemoveFile(const QString& fileName) {
    // Only the first match is removed, and a name that is not listed returns false without saving
    // or rebuilding.
    if (!files_.removeOne(fileName))
        return false;
    changed();
    return true;
}

void TrvlMRU::setFileEncoding(const QString& fileName, const QString& encoding) {
    // An encoding for an unlisted file, or the same encoding again, is ignored, and an empty one
    // removes the entry; it saves without a rebuild because the menus do not show encodings.
    if (!files_.contains(fileName) || encodings_.value(fileName) == encoding)
        return;
    if (encoding.isEmpty())
        encodings_.remove(fileName);
    else
        encodings_.insert(fileName, encoding);
    SaveLists();
}

bool TrvlMRU::confirmRemoveAll() {
    // Only a Yes answer counts as confirmation; any other answer leaves both lists as they are.
    return MessageBoxes::confirm(dialogParent, MessageText) == QMessageBox::Yes;
}

void TrvlMRU::RemoveAllFiles() {
    if (!confirmRemoveAll())
        return;
    files_.clear();
    changed();
}

void TrvlMRU::RemoveAllFolders() {
    if (!confirmRemoveAll())
        return;
    folders_.clear();
    changed();
}

void TrvlMRU::RemoveObsoleteFiles() {
    // Walking backwards keeps the remaining indexes valid during removal; any entry that is no
    // longer a regular file is dropped.
    for (qsizetype i = files_.size() - 1; i >= 0; --i)
        if (!QFileInfo(files_[i]).isFile())
            files_.removeAt(i);
    changed();
}

void TrvlMRU::RemoveObsoleteFolders() {
    for (qsizetype i = folders_.size() - 1; i >= 0; --i)
        if (!QFileInfo(folders_[i]).isDir())
            folders_.removeAt(i);
    changed();
}

void TrvlMRU::changed() {
    // Encodings are keyed by file name, so erasing those whose file left the list keeps each saved
    // E entry paired with its F entry.
    for (auto it = encodings_.begin(); it != encodings_.end();)  // files that left the list
        it = files_.contains(it.key()) ? std::next(it) : encodings_.erase(it);
    SaveLists();
    RebuildMenus();
}

void TrvlMRU::LoadLists() {
    if (!ini_ || section_.isEmpty())
        return;
    const std::string section = section_.toStdString();
    // Each list is read as a count key plus numbered keys, so Count=2 reads F0 and F1; a missing
    // count reads as 0 and gives an empty list.
    auto readList = [&](QStringList& list, const char* countKey, const std::string& prefix) {
        list.clear();
        const int count = ini_->readInteger(section, countKey, 0);
        for (int i = 0; i < count; ++i)
            list.append(QString::fromStdString(ini_->readString(section, prefix + std::to_string(i))));
    };
    showFullPath_ = ini_->readBool(section, "wpath", false);
    readList(files_, "Count", "F");
    readList(folders_, "CountFo", "Fo");
    encodings_.clear();
    // The encoding stored under Ei belongs to the file under Fi, and an empty value means the file
    // has none.
    for (qsizetype i = 0; i < files_.size(); ++i) {
        const std::string encoding = ini_->readString(section, "E" + std::to_string(i));
        if (!encoding.empty())
            encodings_.insert(files_[i], QString::fromStdString(encoding));
    }
    RebuildMenus();
}

void TrvlMRU::SaveLists() {
    if (!ini_ || section_.isEmpty())
        return;
    const std::string section = section_.toStdString();
    ini_->refresh();  // others write the same file: keep what they wrote
    // The section is erased and rewritten whole, so no entries past the new counts remain; an
    // empty list writes no count, which LoadLists reads as 0, and with no files the wpath flag
    // loads as false.
    ini_->eraseSection(section);
    if (!files_.isEmpty()) {
        ini_->writeBool(section, "wpath", showFullPath_);
        ini_->writeInteger(section, "Count", int(files_.size()));
        for (qsizetype i = 0; i < files_.size(); ++i) {
            ini_->writeString(section, "F" + std::to_string(i), files_[i].toStdString());
            const QString encoding = encodings_.value(files_[i]);
            if (!encoding.isEmpty())
                ini_->writeString(section, "E" + std::to_string(i), encoding.toStdString());
        }
    }
    if (!folders_.isEmpty()) {
        ini_->writeInteger(section, "CountFo", int(folders_.size()));
        for (qsizetype i = 0; i < folders_.size(); ++i)
            ini_->writeString(section, "Fo" + std::to_string(i), folders_[i].toStdString());
    }
    ini_->save();
}

void TrvlMRU::clearMenu(QMenu* menu) {
    if (!menu)
        return;
    for (QAction* action : menu->actions())
        if (action->property(kEntryProperty).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
}

void TrvlMRU::RebuildMenus() {
    auto add = [](QMenu* menu, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setProperty(kEntryProperty, true);
        return action;
    };
    auto addSeparator = [](QMenu* menu) { menu->addSeparator()->setProperty(kEntryProperty, true); };

    // Either menu may be unset; each one is cleared and refilled only when it is present.
    if (folderMenu_) {
        clearMenu(folderMenu_);
        for (qsizetype i = 0; i < folders_.size(); ++i) {
            QAction* item = add(folderMenu_, entryCaption(int(i), folders_[i]));
            item->setIcon(FolderImage);
            const QString folder = folders_[i];
            // Each item captures its own copy of the folder, so a click reports the entry as it
            // was when the menu was built.
            connect(item, &QAction::triggered, this, [this, folder] {
                if (OnFolderClick)
                    OnFolderClick(folder);
            });
        }
        // The separator and the remove commands appear only when the list has entries.
        if (!folders_.isEmpty()) {
            addSeparator(folderMenu_);
            connect(add(folderMenu_, CaptionRemoveObsolete), &QAction::triggered, this,
                    &TrvlMRU::RemoveObsoleteFolders);
            connect(add(folderMenu_, CaptionRemoveAll), &QAction::triggered, this, &TrvlMRU::RemoveAllFolders);
        }
    }
    if (fileMenu_) {
        clearMenu(fileMenu_);
        for (qsizetype i = 0; i < files_.size(); ++i) {
            const QString file = files_[i];
            // File captions show only the file name unless full paths are on, so "/data/a.csv"
            // shows as "1 - a.csv".
            QAction* item = add(fileMenu_, entryCaption(int(i), showFullPath_ ? file : QFileInfo(file).fileName()));
            item->setIcon(FileImage);
            connect(item, &QAction::triggered, this, [this, file] {
                if (OnFileClick)
                    OnFileClick(file);
            });
        }
        if (!files_.isEmpty()) {
            addSeparator(fileMenu_);
            QAction* fullPath = add(fileMenu_, CaptionShowFullPath);
            // The check mark shows showFullPath_ as it was at build time; a click flips the flag,
            // and setShowFullPath then rebuilds the menus.
            fullPath->setCheckable(true);
            fullPath->setChecked(showFullPath_);
            // The rebuild removes the clicked item; deleteLater keeps it alive until its signal is done.
            connect(fullPath, &QAction::triggered, this, [this] { setShowFullPath(!showFullPath_); });
            addSeparator(fileMenu_);
            connect(add(fileMenu_, CaptionRemoveObsolete), &QAction::triggered, this,
                    &TrvlMRU::RemoveObsoleteFiles);
            connect(add(fileMenu_, CaptionRemoveAll), &QAction::triggered, this, &TrvlMRU::RemoveAllFiles);
        }
    }
}

}  // namespace rivel::ui
