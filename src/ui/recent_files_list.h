#pragma once
// TrvlMRU: the recent files and the folders they lie in, newest first, kept in
// one section of the settings file and shown as two menus.
//
// Settings layout (the section is erased and rewritten whole at every change):
//   wpath=1/0, Count=n, F0..F(n-1)   only while the file list is not empty
//   CountFo=m, Fo0..Fo(m-1)          only while the folder list is not empty
//   E0..E(n-1)                       the encoding a listed file is read in, when one was chosen
//
// Entries compare exactly: paths on this system are case-sensitive, so
// /data/a.csv and /data/A.csv are two files and keep two entries.
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QAction;

namespace rivel {
class IniFile;
}

namespace rivel::ui {

class TrvlMRU : public QObject {
    Q_OBJECT
public:
    explicit TrvlMRU(QObject* parent = nullptr);
    // Saves the lists.
    ~TrvlMRU() override;

    // The settings file (not owned; it must outlive this object). Setting it loads the lists.
    void setIniFile(IniFile* ini);
    IniFile* iniFile() const { return ini_; }
    void setSection(const QString& section);
    const QString& section() const { return section_; }

    int maxItems() const { return maxItems_; }
    // 0 is taken as 1, a negative value as no limit; the file list is cut to the new limit.
    void setMaxItems(int maxItems);
    bool showFullPath() const { return showFullPath_; }
    void setShowFullPath(bool on);

    void setFilePopupMenu(QMenu* menu);
    void setFolderPopupMenu(QMenu* menu);
    QMenu* filePopupMenu() const { return fileMenu_; }
    QMenu* folderPopupMenu() const { return folderMenu_; }

    std::function<void(const QString& file)> OnFileClick;
    std::function<void(const QString& folder)> OnFolderClick;

    QString CaptionRemoveAll = "Remove all Items";
    QString CaptionRemoveObsolete = "Remove obsolete Items";
    QString CaptionShowFullPath = "Show with Full Path";
    QString MessageText = "Are you sure to remove all items";
    QIcon FileImage;  // the entries' icons; none when null
    QIcon FolderImage;
    // Parent of the confirmation box.
    QWidget* dialogParent = nullptr;

    const QStringList& files() const { return files_; }  // MenuList
    const QStringList& folders() const { return folders_; }

    // Adds to the top of both lists (an equal entry moves up); nothing for an empty name.
    void AddFile(const QString& fileName);
    // True when it was in the file list.
    bool RemoveFile(const QString& fileName);
    // After the confirmation MessageText.
    void RemoveAllFiles();
    void RemoveAllFolders();
    // Drops the entries that no longer exist.
    void RemoveObsoleteFiles();
    void RemoveObsoleteFolders();

    // The encoding the user chose to read a listed file in ("windows-1252"), or "" when
    // none was chosen. Setting one for a file not in the list does nothing; "" forgets it.
    QString fileEncoding(const QString& fileName) const { return encodings_.value(fileName); }
    void setFileEncoding(const QString& fileName, const QString& encoding);

    void LoadLists();
    void SaveLists();
    void RebuildMenus();

    // "1 - name" with every "&" doubled, as the menus show it.
    static QString entryCaption(int index, const QString& text);
    // The folder part of a file name, with its trailing "/".
    static QString folderOf(const QString& fileName);

private:
    void addTo(QStringList& list, const QString& entry, int limit);
    void clearMenu(QMenu* menu);
    bool confirmRemoveAll();
    void changed();

    IniFile* ini_ = nullptr;
    QString section_ = "MRU";
    int maxItems_ = 12;
    bool showFullPath_ = true;
    QMenu* fileMenu_ = nullptr;
    QMenu* folderMenu_ = nullptr;
    QStringList files_;
    QStringList folders_;
    QHash<QString, QString> encodings_;  // only for files in files_
};

}  // namespace rivel::ui
