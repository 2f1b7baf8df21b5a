// History combo boxes: order, limit, duplicates, and the history file.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include "files/ini_file.h"
#include "ui/history_combo_box.h"

using namespace rivel;
using namespace rivel::ui;

// Each slot gets a fresh box, but all slots share one temporary folder, so every test that writes
// rivel.dat works on the same file. Each of those tests writes the file itself before reading it
// back.
class HistoryTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Builds the path anew on each call from the folder that lives as long as the test object, so
    // two IniFile objects opened in one test read and write the same file.
    std::string datPath() const { return dir.filePath("rivel.dat").toStdString(); }

private slots:
    // A box that is not bound to a file starts empty, and its default limit is nine entries.
    void addKeepsTheNewestWithinTheLimit() {
        THistoryComboBox box;
        for (int i = 0; i < 10; ++i)
            box.AddHistoryItem(QString::number(i));
        // Ten adds against a limit of nine keep the newest nine, newest first, so "0" falls off
        // the end.
        QCOMPARE(box.history(), (QStringList{"9", "8", "7", "6", "5", "4", "3", "2", "1"}));
        // Adding an entry that is already listed moves it to the top instead of adding a second
        // copy, so the size stays at nine.
        box.AddHistoryItem("4");
        QCOMPARE(box.history().mid(0, 3), (QStringList{"4", "9", "8"}));
        QCOMPARE(box.history().size(), 9);
        QCOMPARE(box.currentText(), QString("4"));
        // Without AutoSelect the added text is left selected in the line edit, ready to be typed
        // over.
        QCOMPARE(box.lineEdit()->selectedText(), QString("4"));
        // An empty string is ignored and the list keeps its order.
        box.AddHistoryItem("");
        QCOMPARE(box.history().front(), QString("4"));
        box.AddHistoryItem("a");
        box.AddHistoryItem("A");  // compared exactly
        QCOMPARE(box.history().mid(0, 2), (QStringList{"A", "a"}));
    }

    void autoSelectLeavesTheTextUnselected() {
        THistoryComboBox box;
        box.AutoSelect = true;
        box.AddHistoryItem("x");
        QVERIFY(box.lineEdit()->selectedText().isEmpty());
    }

    void saveThenLoadGivesTheSameList() {
        IniFile ini(datPath());
        THistoryComboBox box;
        // Binds the box to a section of the file, a key prefix for the numbered entries, and a
        // limit of 20.
        box.bind(&ini, "Filter_Text", "Hist", 20);
        for (const char* t : {"z", "y"})
            box.AddHistoryItem(t);
        box.setEditText("x");  // typed, not yet in the list: saving adds it
        box.SaveHistory();

        IniFile reread(datPath());
        // The saved order is newest first: x, the typed text, at Hist0, then y at Hist1 and z at
        // Hist2.
        QCOMPARE(reread.readString("Filter_Text", "Count"), std::string("3"));
        QCOMPARE(reread.readString("Filter_Text", "DefaultText"), std::string("x"));
        QCOMPARE(reread.readString("Filter_Text", "Hist2"), std::string("z"));
        THistoryComboBox loaded;
        loaded.bind(&reread, "Filter_Text", "Hist", 20);
        loaded.LoadHistory();
        QCOMPARE(loaded.history(), (QStringList{"x", "y", "z"}));
        QCOMPARE(loaded.currentText(), QString("x"));
    }

    // Stored entries go above the box's own, a repeated entry takes its stored
    // place, the reading ends at the first empty key, and the limit cuts the end.
    void loadMergesAboveTheEntriesTheBoxStartsWith() {
        IniFile ini(datPath());
        // Count says 5, but the empty Hist3 ends the reading, so "never" is not read.
        ini.setText("[Column_name]\nCount=5\nDefaultText=b\nHist0=a\nHist1=Column\nHist2=b\nHist3=\nHist4=never\n");
        THistoryComboBox box;
        box.bind(&ini, "Column_name", "Hist", 4);
        box.AddHistoryItem("old");
        box.AddHistoryItem("Column");
        box.ShowText = true;
        box.LoadHistory();
        // Stored a, Column and b come first. The box's own entries, newest first, are Column and
        // old; Column keeps its stored place, and old follows within the limit of four.
        QCOMPARE(box.history(), (QStringList{"a", "Column", "b", "old"}));
        QCOMPARE(box.currentText(), QString("b"));  // ShowText shows DefaultText

        // A second load under a lower limit of three drops the last entry, old.
        box.MaxHistoryLength = 3;
        box.LoadHistory();
        QCOMPARE(box.history(), (QStringList{"a", "Column", "b"}));
    }

    void deleteShowsTheNewFirstEntry() {
        THistoryComboBox box;
        box.AddHistoryItem("b");
        box.AddHistoryItem("a");
        // Index 0 is the newest entry, a.
        box.DeleteHistoryItem(0);
        QCOMPARE(box.history(), QStringList{"b"});
        QCOMPARE(box.currentText(), QString("b"));
        // An index out of range is ignored.
        box.DeleteHistoryItem(-1);
        QCOMPARE(box.history(), QStringList{"b"});
        box.DeleteHistoryItem(0);
        QVERIFY(box.history().isEmpty());
        QCOMPARE(box.currentText(), QString("b"));  // the last entry gone, the text stays
    }

    // Without bind there is no file, so SaveHistory and LoadHistory leave the list in memory as it
    // was.
    void aBoxWithoutAFileKeepsItsHistoryInMemory() {
        THistoryComboBox box;
        box.AddHistoryItem("m");
        box.SaveHistory();
        box.LoadHistory();
        QCOMPARE(box.history(), QStringList{"m"});
    }
};

QTEST_MAIN(HistoryTest)
#include "history_combo_box_test.moc"
