// The recent-files list: order, limits, duplicates, the settings layout and the menus.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "files/ini_file.h"
#include "ui/message_boxes.h"
#include "ui/recent_files_list.h"

using namespace rivel;
using namespace rivel::ui;

// Exercises TrvlMRU both in memory and bound to an IniFile; the temporary folder holds the
// settings file and the files whose existence the obsolete-entry checks depend on.
class MruTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Every test uses the same path, so a test that needs an empty settings file removes it first.
    QString iniPath() const { return dir.filePath("rivel.ini"); }

    // Flattens a menu into its captions, with "-" standing for each separator, so whole menus can
    // be compared as lists.
    static QStringList captions(const QMenu& menu) {
        QStringList out;
        for (QAction* a : menu.actions())
            out.append(a->isSeparator() ? "-" : a->text());
        return out;
    }

private slots:
    // With a limit of 3, adding a, b, c and d keeps the newest three, newest first. Adding b again
    // moves it to the front without duplicating it, an empty path is ignored, and all four files
    // share one folder, so that list holds one entry.
    void addFileKeepsNewestFirstWithinTheLimit() {
        TrvlMRU mru;
        mru.setMaxItems(3);
        for (const char* f : {"/d/a", "/d/b", "/d/c", "/d/d"})
            mru.AddFile(f);
        QCOMPARE(mru.files(), (QStringList{"/d/d", "/d/c", "/d/b"}));
        mru.AddFile("/d/b");
        QCOMPARE(mru.files(), (QStringList{"/d/b", "/d/d", "/d/c"}));
        mru.AddFile("");
        QCOMPARE(mru.files().size(), 3);
        QCOMPARE(mru.folders(), QStringList{"/d/"});
    }

    // Paths on this system are case-sensitive: two spellings are two files.
    void entriesCompareExactly() {
        // Adding a.csv twice still leaves one entry for it, in front of A.CSV.
        TrvlMRU mru;
        mru.AddFile("/x/A.CSV");
        mru.AddFile("/x/a.csv");
        mru.AddFile("/x/a.csv");
        QCOMPARE(mru.files(), (QStringList{"/x/a.csv", "/x/A.CSV"}));
    }

    // A limit of 0 is stored as 1, and a negative limit is stored as 2147483646, so all five files
    // stay; a limit of 2 drops the oldest three.
    void maxItemsRules_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("want");
        QTest::addColumn<int>("kept");
        QTest::addRow("zero is one") << 0 << 1 << 1;
        QTest::addRow("negative is no limit") << -5 << 2147483646 << 5;
        QTest::addRow("cut from the end") << 2 << 2 << 2;
    }
    // Five files are added under a limit of 20 before the rule under test is applied, so trimming
    // always keeps the newest, /f4, in front.
    void maxItemsRules() {
        QFETCH(int, set);
        TrvlMRU mru;
        mru.setMaxItems(20);
        for (int i = 0; i < 5; ++i)
            mru.AddFile(QString("/f%1").arg(i));
        mru.setMaxItems(set);
        QTEST(mru.maxItems(), "want");
        QTEST(int(mru.files().size()), "kept");
        QCOMPARE(mru.files().front(), QString("/f4"));
    }

    // Both objects go out of scope before the file is opened again. The keys show the layout:
    // wpath for full paths, Count, F0 for the newest file and Fo1 for the second folder. A new
    // list bound to the file loads both lists in the stored order, along with the full-path flag.
    void listsRoundTripThroughTheSettingsFile() {
        QFile::remove(iniPath());
        {
            IniFile ini(iniPath().toStdString());
            TrvlMRU mru;
            mru.setIniFile(&ini);
            mru.setShowFullPath(true);
            mru.AddFile("/data/one.csv");
            mru.AddFile("/other/two.csv");
        }
        IniFile ini(iniPath().toStdString());
        QCOMPARE(ini.readString("MRU", "wpath"), std::string("1"));
        QCOMPARE(ini.readString("MRU", "Count"), std::string("2"));
        QCOMPARE(ini.readString("MRU", "F0"), std::string("/other/two.csv"));
        QCOMPARE(ini.readString("MRU", "Fo1"), std::string("/data/"));
        TrvlMRU again;
        again.setIniFile(&ini);
        QCOMPARE(again.files(), (QStringList{"/other/two.csv", "/data/one.csv"}));
        QCOMPARE(again.folders(), (QStringList{"/other/", "/data/"}));
        QVERIFY(again.showFullPath());
    }

    // With every file removed only the folder keys stay, and the full-path
    // setting reads false at the next start.
    void removingAllFilesKeepsTheFolderKeys() {
        // No to the question keeps the list. After Yes only CountFo and Fo0 remain in the MRU
        // section, and since no wpath key is left, the next list reads full paths as off.
        QFile::remove(iniPath());
        IniFile ini(iniPath().toStdString());
        TrvlMRU mru;
        mru.setIniFile(&ini);
        mru.setShowFullPath(true);
        mru.AddFile("/data/one.csv");
        {
            ScopedMessageBoxAnswers answers({QMessageBox::No});
            mru.RemoveAllFiles();
            QCOMPARE(answers.texts(), QStringList{"Are you sure to remove all items"});
        }
        QCOMPARE(mru.files().size(), 1);
        ScopedMessageBoxAnswers yes({QMessageBox::Yes});
        mru.RemoveAllFiles();
        QVERIFY(mru.files().isEmpty());
        IniFile reread(iniPath().toStdString());
        QCOMPARE(reread.keys("MRU"), (std::vector<std::string>{"CountFo", "Fo0"}));
        TrvlMRU next;
        next.setIniFile(&reread);
        QVERIFY(!next.showFullPath());
    }

    // Only the file that exists survives RemoveObsoleteFiles, and only the existing temporary
    // folder survives RemoveObsoleteFolders. RemoveFile reports true when it removed an entry and
    // false when the entry was already gone.
    void obsoleteEntriesAreDropped() {
        const QString kept = dir.filePath("kept.csv");
        QFile(kept).open(QIODevice::WriteOnly);
        TrvlMRU mru;
        mru.AddFile(dir.filePath("gone/x.csv"));
        mru.AddFile(kept);
        mru.AddFile(dir.filePath("missing.csv"));
        mru.RemoveObsoleteFiles();
        QCOMPARE(mru.files(), QStringList{kept});
        mru.RemoveObsoleteFolders();
        QCOMPARE(mru.folders(), QStringList{dir.path() + "/"});
        QVERIFY(mru.RemoveFile(kept));
        QVERIFY(!mru.RemoveFile(kept));
    }

    // The list adds its entries after an action it does not own and keeps that action. Entries are
    // numbered from 1, newest first, with "&" doubled so the menu shows it literally. Triggering
    // index 2 hands the path back with single ampersands, and index 4 turns full paths on, so the
    // captions are rebuilt.
    void menusShowNumberedEntriesWithAmpersandsDoubled() {
        QMenu files, folders;
        QAction* own = files.addAction("not ours");
        TrvlMRU mru;
        mru.setFilePopupMenu(&files);
        mru.setFolderPopupMenu(&folders);
        mru.setShowFullPath(false);
        mru.AddFile("/R&D/R&D.csv");
        mru.AddFile("/data/b.csv");
        QCOMPARE(captions(files), (QStringList{"not ours", "1 - b.csv", "2 - R&&D.csv", "-", "Show with Full Path",
                                               "-", "Remove obsolete Items", "Remove all Items"}));
        QCOMPARE(captions(folders),
                 (QStringList{"1 - /data/", "2 - /R&&D/", "-", "Remove obsolete Items", "Remove all Items"}));

        QString clicked;
        mru.OnFileClick = [&](const QString& f) { clicked = f; };
        files.actions()[2]->trigger();
        QCOMPARE(clicked, QString("/R&D/R&D.csv"));
        files.actions()[4]->trigger();  // Show with Full Path
        QVERIFY(mru.showFullPath());
        QCOMPARE(captions(files)[1], QString("1 - /data/b.csv"));
        QVERIFY(files.actions().contains(own));
    }
};

QTEST_MAIN(MruTest)
#include "recent_files_list_test.moc"
