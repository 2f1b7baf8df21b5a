// The options window: what shows at once and what Cancel puts back, what OK
// writes, the quoting change that rewrites on save, the filter and encoding
// lists, and the desktop entries' refusal of empty fields.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "files/ini_file.h"
#include "ui/csv_list_view.h"
#include "ui/file_dialogs.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/options_window.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

namespace {

// Joins each filter's name with a trailing ";" so the whole order of the form's filter list can be
// compared as one string; an empty list gives an empty string.
std::string filterNames(const TOptionForm& options) {
    std::string names;
    for (const DialogFilter& f : options.filters())
        names += f.name + ";";
    return names;
}

}  // namespace

class OptionsWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Changes made in the open options form reach the main window at once (time label,
    // button-style pages, odd row colour, hints), and Cancel brings back what the window had when
    // the form was built; grid lines are the one setting checked here that Cancel leaves as
    // changed.
    void atOnceControlsShowAndCancelPutsThemBack() {
        WindowEnv env;
        auto form = env.form();
        CsvTableModel* model = form->grid()->csvModel();
        // Taken before the form exists, so it is the value Cancel must bring back.
        const QColor odd = model->colors().odd;
        {
            // The form lives in an inner scope so that it is destroyed after CancelClick and
            // before the checks on the main window run.
            TOptionForm options(*form);
            options.CBTimeLabel->setChecked(true);
            QVERIFY(form->timeLabelWidget()->isVisibleTo(form.get()));
            options.RBButtons->setChecked(true);
            QVERIFY(form->taskPages()->documentMode());
            // Once button-style pages are chosen, the bottom tab position is disabled.
            QVERIFY(!options.RBTabBottom->isEnabled());
            options.SetOddColor(Qt::red);
            QCOMPARE(model->colors().odd, QColor(Qt::red));
            options.CBGridLines->setChecked(false);
            options.CBShowHints->setChecked(false);
            QVERIFY(!form->settings().showhint);
            options.CancelClick();
        }
        QVERIFY(!form->timeLabelWidget()->isVisibleTo(form.get()));
        QVERIFY(!form->taskPages()->documentMode());
        QCOMPARE(model->colors().odd, odd);
        QVERIFY(form->settings().showhint);
        // Grid lines are not put back.
        QVERIFY(!form->grid()->showGrid());
    }

    // While CBBackgroundIsEven is checked, setting the background also sets the even colour; after
    // it is unchecked, a new even colour leaves the background blue. DefaultColorsClick then
    // writes fixed setting strings and makes even and background equal again.
    void evenColourFollowsTheBackgroundWhileTheyAreTied() {
        WindowEnv env;
        auto form = env.form();
        TOptionForm options(*form);
        options.SetBackgroundColor(Qt::blue);
        QCOMPARE(form->settings().EColor, colorToSetting(Qt::blue));
        options.CBBackgroundIsEven->setChecked(false);
        options.SetEvenColor(Qt::green);
        QCOMPARE(form->settings().BGColor, colorToSetting(Qt::blue));
        // The expected values are compared as stored setting strings, not as colours.
        options.DefaultColorsClick();
        QCOMPARE(form->settings().OColor, std::string("$00CAFFFF"));
        QCOMPARE(form->settings().EColor, std::string("$00E6FFFF"));
        QCOMPARE(form->settings().BGColor, std::string("$00E6FFFF"));
    }

    // OK copies the form's choices into the main window's actions and settings and writes them to
    // the settings file: the page shown (4), the tab position (bottom is stored as 2, so the
    // default of 1 passed to readInteger cannot match by chance) and the file-name-on-taskbar
    // flag.
    void okTakesOverAndWritesItsKeys() {
        WindowEnv env;
        auto form = env.form();
        {
            TOptionForm options(*form);
            options.ShowPage(4);
            options.CBCellEdit->setChecked(true);
            options.CBColumnSort->setChecked(true);
            options.SpinBackups->setValue(3);
            options.CBTaskbarName->setChecked(true);
            options.RBTabBottom->setChecked(true);
            options.OkClick();
        }
        QVERIFY(form->ActCellEdit->isChecked());
        QVERIFY(form->ActColumnSort->isChecked());
        QCOMPARE(form->settings().iNumberOfBackUps, 3);
        QCOMPARE(form->taskPages()->tabPosition(), QTabWidget::South);
        // Read back through a new IniFile on the settings path, so the keys come from the file
        // rather than from the form's memory.
        const IniFile ini(env.iniPath().toStdString());
        QCOMPARE(ini.readInteger("options", "iPage", 0), 4);
        QCOMPARE(ini.readInteger("options", "tabpos", 1), 2);
        QVERIFY(ini.readBool("options", "lFilenameVisTaskbar", false));

        // The stored page opens next time; one out of range opens the first.
        QCOMPARE(TOptionForm(*form).pages->currentIndex(), 4);
        // Page 9 is past the last page, so the next form opens on index 0.
        form->settings().iPage = 9;
        QCOMPARE(TOptionForm(*form).pages->currentIndex(), 0);
    }

    // Enabling double quotes for empty fields on a clean file, then OK, marks the document both
    // for rewrite and as modified. A save clears Modified, and a later OK with nothing changed
    // does not set it again. A rewrite asked for by one OK survives a Cancel in a later form, and
    // the final save quotes every field: a,,b becomes "a","","b".
    void aQuotingChangeRewritesOnSaveOnce() {
        WindowEnv env;
        const QString path = env.write("q.csv", "a,,b\r\n");
        auto form = env.form();
        form->OpenFile(path);
        QVERIFY(!form->document().Modified);
        {
            TOptionForm options(*form);
            options.CBDQEmpty->setChecked(true);
            options.OkClick();
        }
        QVERIFY(form->document().RewriteOnSave);
        QVERIFY(form->document().Modified);
        {
            // Boxes raised during the save are collected by this scope.
            ScopedMessageBoxAnswers answers;
            form->SaveCommand();
        }
        QVERIFY(!form->document().Modified);
        {
            TOptionForm options(*form);
            options.OkClick();
        }
        QVERIFY(!form->document().Modified);
        // Cancel keeps a rewrite an earlier OK asked for.
        {
            TOptionForm options(*form);
            options.CBDQ->setChecked(true);
            options.OkClick();
        }
        {
            TOptionForm options(*form);
            options.CancelClick();
        }
        QVERIFY(form->document().RewriteOnSave);
        {
            ScopedMessageBoxAnswers answers;
            form->SaveCommand();
        }
        QCOMPARE(WindowEnv::read(path), QByteArray("\"a\",\"\",\"b\"\r\n"));
    }

    // The list starts with four filters and Replace stays disabled until a row is chosen. Names
    // are compared without regard to case, so each of the three spellings, which match the first,
    // second and last rows, is refused and the count stays 4.
    void filterRowsFollowTheirRules() {
        WindowEnv env;
        auto form = env.form();
        TOptionForm options(*form);
        QCOMPARE(options.filterList->topLevelItemCount(), 4);
        QVERIFY(!options.BtnFilterReplace->isEnabled());

        // A name listed in another case is not added, at any position.
        for (const char* name : {"csv files (*.csv)", "CSV TEXT FILES (*.CSV;*.TXT)", "all files (*.*)"}) {
            options.EditFilterName->setText(name);
            options.EditFilter->setText("*.x");
            options.FilterAddClick();
        }
        QCOMPARE(options.filterList->topLevelItemCount(), 4);

        {
            ScopedMessageBoxAnswers answers;
            // With no current row, Replace reports the missing selection instead of editing
            // anything.
            options.filterList->setCurrentItem(nullptr);
            options.FilterReplaceClick();
            QCOMPARE(answers.texts(), QStringList{"Select a filter to edit"});
        }

        // The third row dropped on the first: 3, 1, 2, in the dialogs at once and after Cancel.
        options.FilterDropped(2, 0);
        QCOMPARE(filterNames(options),
                 std::string("Text Files (*.txt);CSV Text Files (*.csv;*.txt);CSV Files (*.csv);All Files (*.*);"));
        // The file-dialog form of the list separates entries with ";;", joins patterns with
        // spaces, and turns "*.*" into "*".
        QVERIFY(fileDialogFilters().startsWith("Text Files (*.txt);;CSV Text Files (*.csv *.txt)"));
        QVERIFY(fileDialogFilters().endsWith("All Files (*)"));
        options.CancelClick();
        // The stored setting keeps name and pattern as "|"-separated pairs, and it still starts
        // with Text Files after Cancel, so the reorder is not undone.
        QVERIFY(form->settings().cDialFilter.starts_with("Text Files (*.txt)|*.txt|"));

        // A new form reads the reordered list from the settings.
        TOptionForm again(*form);
        again.filterList->setCurrentItem(again.filterList->topLevelItem(0));
        {
            // Answering No to the confirmation keeps all four rows; the call with false below
            // removes one with no answer queued, leaving three.
            ScopedMessageBoxAnswers answers({QMessageBox::No});
            again.FilterDeleteClick();
            QCOMPARE(answers.texts(), QStringList{"Are you sure to delete selected filter"});
        }
        QCOMPARE(again.filterList->topLevelItemCount(), 4);
        again.FilterDeleteClick(false);
        QCOMPARE(again.filterList->topLevelItemCount(), 3);
        // Clears the process-wide dialog filter list that the drop changed, so it does not carry
        // into other tests.
        setFileDialogFilters({});
    }

    // The starting list comes from the injected function. "utf-8" differs from "UTF-8" only in
    // case and is refused (still 3); "ASCII" is added (4). The list is sorted as ASCII,
    // ISO-8859-1, UTF-8, windows-1250, so row 1 is ISO-8859-1, and deleting it leaves exactly what
    // OK hands over.
    void encodingsStaySortedAndOkHandsThemOver() {
        WindowEnv env;
        auto form = env.form();
        QStringList handedOver;
        // Both hooks are replaced so the test controls the list the form loads and captures the
        // list OK passes back.
        form->xmlEncodings = [] { return QStringList{"UTF-8", "windows-1250", "ISO-8859-1"}; };
        form->setXmlEncodings = [&](const QStringList& names) { handedOver = names; };
        TOptionForm options(*form);
        QCOMPARE(options.LEncodingCount->text(), QString("Found: 3 items"));
        options.EditEncoding->setText("utf-8");
        options.EncodingAddClick();
        QCOMPARE(options.LEncodingCount->text(), QString("Found: 3 items"));
        options.EditEncoding->setText("ASCII");
        options.EncodingAddClick();
        QCOMPARE(options.LEncodingCount->text(), QString("Found: 4 items"));
        options.encodingList->setCurrentRow(1);
        {
            ScopedMessageBoxAnswers answers({QMessageBox::Yes});
            options.EncodingDeleteClick();
            QCOMPARE(answers.texts(), QStringList{"Are you sure to delete the selected item?"});
        }
        // After a deletion the edit box is emptied.
        QVERIFY(options.EditEncoding->text().isEmpty());
        options.OkClick();
        QCOMPARE(handedOver, (QStringList{"ASCII", "UTF-8", "windows-1250"}));
    }

    // With any field empty the form refuses to write a desktop entry and says so. With every field
    // filled, Associate writes rivel.desktop under the data folder and Remove deletes it. A
    // regular file standing where the desktop folder must be created makes the shortcut fail, and
    // the user gets a message.
    void desktopEntriesNeedEveryFieldAndTellAFailure() {
        WindowEnv env;
        auto form = env.form();
        TOptionForm options(*form);
        // All desktop locations point inside the test's folder, so the entries are written there
        // rather than in the user's own folders.
        options.desktopPaths.dataHome = env.file("data").toStdString();
        options.desktopPaths.configHome = env.file("config-desktop").toStdString();
        options.desktopPaths.dataDirs = {options.desktopPaths.dataHome};
        options.EditFileType->clear();
        {
            ScopedMessageBoxAnswers answers;
            options.AssociateClick();
            QCOMPARE(answers.texts(), QStringList{"Some fields are empty,\r\nplease enter the desired values"});
        }
        QVERIFY(!QFileInfo::exists(env.file("data/applications/rivel.desktop")));

        options.EditFileType->setText("CSV-file");
        options.AssociateClick();
        QVERIFY(QFileInfo::exists(env.file("data/applications/rivel.desktop")));
        options.RemoveAssociationClick();
        QVERIFY(!QFileInfo::exists(env.file("data/applications/rivel.desktop")));

        // A desktop folder that cannot be made: the user is told.
        env.write("blocker", "a file where a folder should be");
        options.desktopPaths.desktopFolder = env.file("blocker/Desktop").toStdString();
        ScopedMessageBoxAnswers answers;
        options.CreateShortcutClick();
        QCOMPARE(answers.texts(), QStringList{"no Rights to Change"});
    }

    // Only fixed markers are checked, because the distribution and kernel names depend on the
    // machine running the test.
    void systemInformationNamesTheDistributionAndKernel() {
        const QString text = TOptionForm::SystemInformation();
        QVERIFY(text.contains("(version "));
        QVERIFY(text.contains("kernel "));
    }
};

// Provides main(), which creates the application object and runs each private slot as a test.
QTEST_MAIN(OptionsWindowTest)
#include "options_window_test.moc"
