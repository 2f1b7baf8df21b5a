// The main window: state machine and enable rules, the long-operation frame's
// texts, the close question, open -> edit -> undo -> save, Stop and Esc,
// settings at start and exit, dropped files, the navigation tree.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "files/ini_file.h"
#include "operations/rewrite.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/ui_context.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

// Registers TUiState with the meta-type system so that it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(rivel::ui::TUiState)

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void enableRules_data();
    void enableRules();
    void countLabelText_data();
    void countLabelText();
    void countLabelFollowsSelection();
    void progressPercentHalvesToEven_data();
    void progressPercentHalvesToEven();
    void gaugeAndStatusPanel();
    void closeQuestion_data();
    void closeQuestion();
    void openEditUndoSaveRoundTrip();
    void stopIsHonouredAtOnce_data();
    void stopIsHonouredAtOnce();
    void frameShowsBusyBeforeTheOperation();
    void frameKeepsItsStateUntilItsEnd();
    void settingsReadAtStart();
    void settingsWrittenAtExit();
    void droppedFiles_data();
    void droppedFiles();
    void loadMessages();
    void lineEndCommands_data();
    void lineEndCommands();
    void separatorChoiceConvertsOnSave();
    void declinedConversionKeepsEdits();
    void failedSaveKeepsDocumentModified();
    void startRowReloads();
    void refreshAsksBeforeReloading_data();
    void refreshAsksBeforeReloading();
    void closeCommandEmptiesWindow();
    void navigationTreeBoldsGroups();
    void reportOperationErrorRestoresUndo();
    void toolsMenuMessages();
    void portableMovesTheSettingsFile();
    void comboListsOpenWideEnough();
};

// Each row pairs a state with the text the window shows for it. Working is the one state whose
// text is empty.
void MainFormTest::enableRules_data() {
    QTest::addColumn<TUiState>("state");
    QTest::addColumn<QString>("text");
    QTest::addRow("inactive") << TUiState::Inactive << " inactive";
    QTest::addRow("browse") << TUiState::Browse << " browse";
    QTest::addRow("edit") << TUiState::Edit << " edit";
    QTest::addRow("working") << TUiState::Working << "";
    QTest::addRow("loading") << TUiState::Loading << " loading";
    QTest::addRow("busy") << TUiState::Busy << " busy";
    QTest::addRow("exporting") << TUiState::Exporting << " exporting";
}

void MainFormTest::enableRules() {
    QFETCH(TUiState, state);
    QFETCH(QString, text);
    WindowEnv env;
    auto form = env.form();
    form->SetUiState(state);
    // Only Browse enables the edit menu, the tree, save, check, delete and task pages 1 to 10.
    const bool browse = state == TUiState::Browse;
    QCOMPARE(form->stateText(), text);
    QCOMPARE(form->editMenu->menuAction()->isEnabled(), browse);
    QCOMPARE(form->navigationTree()->isEnabled(), browse);
    QCOMPARE(form->ActSaveFile->isEnabled(), browse);
    QCOMPARE(form->ActCheckFile->isEnabled(), browse);
    QCOMPARE(form->BtnDelete->isEnabled(), browse);
    QVERIFY(form->taskPages()->isTabEnabled(0));  // page 0 stays usable
    for (int page = 1; page <= 10; ++page)
        QCOMPARE(form->taskPages()->isTabEnabled(page), browse);
    // Exit is disabled only while Busy, and Stop is visible only while Busy.
    QCOMPARE(form->ActExit->isEnabled(), state != TUiState::Busy);
    QCOMPARE(form->ActStop->isVisible(), state == TUiState::Busy);
    // Commands outside the list keep their own rules.
    QVERIFY(form->ActOpenFile->isEnabled());
    QVERIFY(form->ActNewFile->isEnabled());
}

// The label reads "  total x columns [selected][row]  ". The row is one-based and shows only when
// exactly one row is selected. Otherwise it is 0, as in the row of 300 with two selected, which
// gives [2][0]. With no rows the label is one space.
void MainFormTest::countLabelText_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addRow("no rows") << 0 << 0 << -1 << " ";
    QTest::addRow("two selected") << 300 << 2 << 3 << "  300 x 5 [2][0]  ";
    QTest::addRow("row 15 only") << 300 << 1 << 14 << "  300 x 5 [1][15]  ";
    QTest::addRow("none selected") << 1200 << 0 << -1 << "  1200 x 5 [0][0]  ";
}

void MainFormTest::countLabelText() {
    QFETCH(int, total);
    QFETCH(int, selected);
    QFETCH(int, row);
    QFETCH(QString, text);
    // The column count is fixed at 5 for every row.
    QCOMPARE(MainForm::countLabelText(std::size_t(total), 5, std::size_t(selected), row), text);
}

void MainFormTest::countLabelFollowsSelection() {
    WindowEnv env;
    QByteArray bytes;
    // Writes 300 records of five fields each, so the label's counts are known.
    for (int i = 0; i < 300; ++i)
        bytes += QByteArray::number(i) + ",b,c,d,e\n";
    const QString path = env.write("count.csv", bytes);
    ScopedMessageBoxAnswers boxes;
    auto form = env.form(path);
    // A load selects the top row, so the label shows [1][1].
    QCOMPARE(form->countLabel(), QString("  300 x 5 [1][1]  "));  // the top row is selected after a load
    form->grid()->selectOnlyRow(14);
    form->UpdateCountLabel();
    QCOMPARE(form->countLabel(), QString("  300 x 5 [1][15]  "));
    QItemSelectionModel* selection = form->grid()->selectionModel();
    // Adds row 20 to the selection of row 14. With two rows selected the row part falls back to 0.
    selection->select(form->grid()->model()->index(20, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->UpdateCountLabel();
    QCOMPARE(form->countLabel(), QString("  300 x 5 [2][0]  "));
}

// Exact halves round to the even neighbour: 12.5 gives 12, 37.5 gives 38 and 62.5 gives 62. Other
// fractions round to the nearest, and a total of 0 gives 0.
void MainFormTest::progressPercentHalvesToEven_data() {
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("percent");
    QTest::addRow("1 of 8 is 12.5") << 1 << 8 << 12;
    QTest::addRow("3 of 8 is 37.5") << 3 << 8 << 38;
    QTest::addRow("5 of 8 is 62.5") << 5 << 8 << 62;
    QTest::addRow("1 of 3") << 1 << 3 << 33;
    QTest::addRow("2 of 3") << 2 << 3 << 67;
    QTest::addRow("all") << 7 << 7 << 100;
    QTest::addRow("no total") << 0 << 0 << 0;
}

void MainFormTest::progressPercentHalvesToEven() {
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(int, percent);
    QCOMPARE(MainForm::progressPercent(std::size_t(done), std::size_t(total)), percent);
}

void MainFormTest::gaugeAndStatusPanel() {
    WindowEnv env;
    auto form = env.form();
    // pkStart shows the gauge with the given caption and a value of 0.
    form->ShowProgress(pkStart, " deleting items ...");
    QVERIFY(form->gaugeShown());
    QCOMPARE(form->gaugeCaption(), QString(" deleting items ..."));
    QCOMPARE(form->gaugeValue(), 0);
    // 1 of 8 is 12.5, which rounds down to the even 12.
    form->SetProgressPercent(1, 8);
    QCOMPARE(form->gaugeValue(), 12);
    // pkEnd hides the gauge and also empties the status panel.
    form->ShowProgress(pkEnd);
    QVERIFY(!form->gaugeShown());
    QCOMPARE(form->statusText(), QString());
    form->ShowProgress(pkBusyBarOn);
    QVERIFY(form->busyBarShown());
    form->ShowProgress(pkBusyBarOff);
    QVERIFY(!form->busyBarShown());
    form->SetStatusText(" gathering information ...");
    QCOMPARE(form->statusText(), QString(" gathering information ..."));
    // Hints go to the same panel, after a space.
    QStatusTipEvent tip("Open a CSV File");
    QCoreApplication::sendEvent(form.get(), &tip);
    QCOMPARE(form->statusText(), QString(" Open a CSV File"));
}

// Yes saves with CRLF line ends and closes, No closes and leaves the file as it was, and Cancel
// keeps the window open.
void MainFormTest::closeQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addRow("yes saves and closes") << int(QMessageBox::Yes) << true << QByteArray("x,b\r\nc,d\r\n");
    QTest::addRow("no closes") << int(QMessageBox::No) << true << QByteArray("a,b\nc,d\n");
    QTest::addRow("cancel stays") << int(QMessageBox::Cancel) << false << QByteArray("a,b\nc,d\n");
}

void MainFormTest::closeQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QByteArray, onDisk);
    WindowEnv env;
    const QString path = env.write("close.csv", "a,b\nc,d\n");
    auto form = env.form(path);
    form->show();
    // Changes the first record and marks the document modified, so that close asks its question.
    form->document().Records.set(0, "x,b");
    form->document().markModified();
    // The scoped object queues the answer for the next message box and records each box shown.
    ScopedMessageBoxAnswers boxes({QMessageBox::StandardButton(answer)});
    QCOMPARE(form->close(), closes);
    QCOMPARE(boxes.texts(), QStringList{"Save your CSV file before exit program?"});
    QCOMPARE(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(WindowEnv::read(path), onDisk);
    // The settings are written only when the window really closes.
    QCOMPARE(QFileInfo::exists(env.iniPath()), closes);
}

void MainFormTest::openEditUndoSaveRoundTrip() {
    WindowEnv env;
    const QString path = env.write("trip.csv", "h1,h2\r\na,\"b,c\"\r\nd,e\r\n");
    auto form = env.form();
    QStringList asked;
    // The hook stands in for the file dialog. It records the dialog's title and returns the
    // prepared file.
    form->fileDialogHook = [&](const QString& title, const QString&) {
        asked << title;
        return path;
    };
    ScopedMessageBoxAnswers boxes;
    form->ActOpenFile->trigger();
    QCOMPARE(asked, QStringList{"open CSV file"});
    QCOMPARE(form->uiState(), TUiState::Browse);
    QCOMPARE(form->windowTitle(), "Rivel " + path);
    QVERIFY(form->timeText().startsWith("loaded in: "));
    QVERIFY(!form->modifiedGlyphRed());
    CsvDocument& doc = form->document();

    // The undo copy is taken before the edit, so Undo can restore the record.
    doc.TakeUndoCopy();
    doc.Records.set(1, "changed,row");
    doc.markModified();
    QVERIFY(form->modifiedGlyphRed());
    QVERIFY(form->ActUndo->isEnabled());
    form->ActUndo->trigger();
    QCOMPARE(QString::fromStdString(std::string(doc.Records[1])), QString("a,\"b,c\""));
    // After the one undo the command disables itself, and calling it directly again only reports
    // the message below.
    QVERIFY(doc.Modified);  // an undo counts as a change
    QVERIFY(!form->ActUndo->isEnabled());
    form->UndoCommand();
    QCOMPARE(boxes.texts(), QStringList{"Nothing to Undo"});

    form->ActSaveFile->trigger();
    QVERIFY(!doc.Modified);
    // The file reads back byte for byte, because it already used CRLF and its quoted field is
    // kept.
    QCOMPARE(WindowEnv::read(path), QByteArray("h1,h2\r\na,\"b,c\"\r\nd,e\r\n"));
    QVERIFY(QFileInfo::exists(env.file("trip.~csv")));  // one backup by default
    QVERIFY(form->timeText().startsWith("saved in: "));
    // The open dialog's memory.
    IniFile ini(form->iniPath().toStdString());
    // The open dialog remembers only the file name, without its folder.
    QCOMPARE(QString::fromStdString(ini.readString("Files", "LFNnew")), QString("trip.csv"));
}

void MainFormTest::stopIsHonouredAtOnce_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::addRow("stop button") << false;
    QTest::addRow("esc key") << true;
}

void MainFormTest::stopIsHonouredAtOnce() {
    QFETCH(bool, byEsc);
    WindowEnv env;
    const QString path = env.write("stop.csv", "a\nb\nc\nd\n");
    auto form = env.form(path);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The stop is requested before the frame exists, and the frame clears it as it starts.
    form->RequestStop();  // a stale stop from an earlier operation is cleared at the start
    std::size_t processed = 0;
    {
        OperationFrame frame(*form, " walking ...");
        QVERIFY(!form->StopRequested());
        QCOMPARE(form->uiState(), TUiState::Busy);
        QVERIFY(form->ActStop->isVisible());
        // The Esc release is posted and Stop is triggered by a zero-delay timer. Neither reaches
        // the form until events are processed, which first happens inside tick.
        if (byEsc)
            QCoreApplication::postEvent(form->grid(),
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        else
            QTimer::singleShot(0, form->ActStop, &QAction::trigger);
        // With everyRecord set, tick processes events at every record. The stop is therefore seen
        // at the first tick, and no record is processed.
        UiContext context(*form, /*everyRecord=*/true);
        for (std::size_t i = 0; i < 4; ++i) {
            if (context.tick(i, 4))
                break;
            ++processed;
        }
        // Ending the frame goes back to Browse and hides the gauge.
        frame.end(false);
    }
    QCOMPARE(processed, std::size_t(0));
    QCOMPARE(form->uiState(), TUiState::Browse);
    QVERIFY(!form->gaugeShown());
}

// The frame paints the window in its new state as it starts (the disabled
// pages and commands, the emptied grid), not at the operation's first yield,
// when the operation's workers would already share the cores with the paint.
void MainFormTest::frameShowsBusyBeforeTheOperation() {
    WindowEnv env;
    const QString path = env.write("busy.csv", "a,b\nc,d\n");
    auto form = env.form(path);
    form->show();
    form->taskPages()->setCurrentIndex(1);  // page 0 stays usable in every state
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
    // Records the window's state at each paint of the widget it watches. Returning false lets the
    // paint go on.
    struct PaintWatch : QObject {
        MainForm* form = nullptr;
        std::vector<TUiState> statesPainted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                statesPainted.push_back(form->uiState());
            return false;
        }
    } grid, page;
    grid.form = page.form = form.get();
    form->grid()->viewport()->installEventFilter(&grid);
    form->taskPages()->currentWidget()->installEventFilter(&page);
    {
        OperationFrame frame(*form, " walking ...");
        // Nothing of the operation has run yet: no tick, no yield.
        QCOMPARE(grid.statesPainted, std::vector<TUiState>{TUiState::Busy});
        QCOMPARE(page.statesPainted, std::vector<TUiState>{TUiState::Busy});
        QVERIFY(!form->taskPages()->currentWidget()->isEnabled());
        frame.end(false);
    }
    QVERIFY(form->taskPages()->currentWidget()->isEnabled());
}

// An operation that sets the columns up again (add, move, delete columns)
// leaves the window in the frame's state: the frame's end runs the waiting
// events before Browse, so no row is shown, and no short row padded, before
// the command is over (and written to the action log).
void MainFormTest::frameKeepsItsStateUntilItsEnd() {
    WindowEnv env;
    // The second row has one field less than the first.
    const QString path = env.write("short.csv", "a,b\nc\n");
    auto form = env.form(path);  // not shown yet: the short row is not padded
    CsvDocument& doc = form->document();
    {
        OperationFrame frame(*form, " walking ...");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The column change runs inside the frame, and the state stays Busy until the frame ends.
        FinishColumnChange(doc);
        QCOMPARE(form->uiState(), TUiState::Busy);
        frame.end(false);
        QCOMPARE(form->uiState(), TUiState::Browse);
        QCOMPARE(std::string(doc.Records[1]), std::string("c"));  // the end's own events read no row
    }
    // Painting the rows after the frame pads the short row to two fields.
    form->grid()->viewport()->repaint();
    QCOMPARE(std::string(doc.Records[1]), std::string("c,"));
}

void MainFormTest::settingsReadAtStart() {
    WindowEnv env;
    // The window's width and height, the tab position and page, the separator, and the first-row,
    // detect and cell-edit options are read from the settings file.
    env.writeIni("[Window]\nState=1\nWidth=700\nHeight=500\n[options]\ntabpos=3\ntlabel=1\nsep=_TAB_\npcact=2\n"
                 "zGroot=0\nfirstrow=1\nlDetectSep=1\nlCellEdit=1\n");
    auto form = env.form();
    QCOMPARE(form->width(), 860);  // a width under 860 is raised
    QCOMPARE(form->height(), 500);
    // The stored page index 2 is restored.
    QCOMPARE(form->taskPages()->tabPosition(), QTabWidget::North);  // 3 and 4 read as top
    QCOMPARE(form->taskPages()->currentIndex(), 2);
    QVERIFY(form->RBTab->isChecked());
    QCOMPARE(form->separatorStatusText(), QString(" tab "));
    QVERIFY(!form->ActShowTabs->isChecked());
    QCOMPARE(form->plusButton()->text(), QString("-"));
    // With the first row used, the column-name combo box is disabled.
    QVERIFY(form->CBUseFirstRow->isChecked());
    QVERIFY(!form->CBColName->isEnabled());
    QVERIFY(form->ActDetectSep->isChecked());
    QVERIFY(form->ActCellEdit->isChecked());
    QVERIFY(form->grid()->cellEditMode());
    QCOMPARE(form->windowTitle(), QString("Rivel 2.0.1"));
    // With no file, the count label is a single space.
    QCOMPARE(form->countLabel(), QString(" "));
}

void MainFormTest::settingsWrittenAtExit() {
    WindowEnv env;
    const QString path = env.write("exit.csv", "a;b\n");
    int width = 0;
    {
        auto form = env.form(path);
        form->show();
        form->RBSemicolon->click();
        form->taskPages()->setCurrentIndex(7);
        form->ActDetectSep->setChecked(true);
        width = form->width();
        // The document is not modified, so close asks nothing and returns true.
        QVERIFY(form->close());
    }
    IniFile ini(env.iniPath().toStdString());
    QCOMPARE(QString::fromStdString(ini.readString("options", "sep")), QString(";"));
    QCOMPARE(QString::fromStdString(ini.readString("options", "LastUsedFile")), path);
    // The page index is stored as pcact.
    QCOMPARE(ini.readInteger("options", "pcact", -1), 7);
    QCOMPARE(ini.readBool("options", "lDetectSep", false), true);
    QCOMPARE(ini.readInteger("Window", "State", 0), 1);
    QCOMPARE(ini.readInteger("Window", "Width", 0), width);
    // Tab is written as "_TAB_".
    {
        auto form = env.form();
        form->show();
        form->taskPages()->setCurrentIndex(0);  // the group was left on the save page, disabled without a file
        form->RBTab->click();
        QVERIFY(form->close());
    }
    IniFile again(env.iniPath().toStdString());
    QCOMPARE(QString::fromStdString(again.readString("options", "sep")), QString("_TAB_"));
    // With no file open, the last used file is written as "[none]".
    QCOMPARE(QString::fromStdString(again.readString("options", "LastUsedFile")), QString("[none]"));
}

void MainFormTest::droppedFiles_data() {
    // The rows show that the name's case is ignored and the setting's is not. The lower case
    // ".csv" accepts "list.CSV", while ".CSV" accepts nothing.
    QTest::addColumn<QString>("extension");  // cRunExtension
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("message");    // "" when the file is opened
    QTest::addRow("two files") << ".csv" << QStringList{"a.csv", "b.csv"} << "Drop only one file at a time";
    QTest::addRow("upper case name accepted") << ".csv" << QStringList{"list.CSV"} << "";
    QTest::addRow("other extension") << ".csv" << QStringList{"list.txt"}
                                     << "%1\rIs not a CSV file, only .csv extensions are accepted";
    QTest::addRow("upper case setting accepts nothing")
        << ".CSV" << QStringList{"list.CSV"} << "%1\rIs not a CSV file, only .CSV extensions are accepted";
}

void MainFormTest::droppedFiles() {
    QFETCH(QString, extension);
    QFETCH(QStringList, names);
    QFETCH(QString, message);
    WindowEnv env;
    env.writeIni("[options]\ncRunExtension=" + extension.toUtf8() + "\n");
    QStringList paths;
    for (const QString& name : names)
        paths << env.write(name, "x,y\n1,2\n");
    auto form = env.form();
    ScopedMessageBoxAnswers boxes;
    // DropFiles is called directly, so no drag events are needed.
    form->DropFiles(paths);
    if (message.isEmpty()) {
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(QString::fromStdString(form->document().FileName), paths[0]);
        QCOMPARE(form->uiState(), TUiState::Browse);
    } else {
        // "%1" stands for the dropped path and "\r" separates the lines of the message.
        QCOMPARE(boxes.texts(), QStringList{message.contains("%1") ? message.arg(paths[0]) : message});
        QVERIFY(!form->document().isOpen());
    }
}

void MainFormTest::loadMessages() {
    WindowEnv env;
    const QString empty = env.write("empty.csv", "");
    const QString good = env.write("good.csv", "a,b\n");
    auto form = env.form();
    ScopedMessageBoxAnswers boxes;
    // The good file opens, and the missing one brings an error box while the good document stays
    // open.
    form->OpenFile(good);
    form->OpenFile(env.file("missing.csv"));
    // A failed load leaves the open document as it was.
    QCOMPARE(QString::fromStdString(form->document().FileName), good);
    QCOMPARE(form->uiState(), TUiState::Browse);
    // An empty file brings a warning and closes the open document.
    form->OpenFile(empty);
    QCOMPARE(boxes.texts(), (QStringList{"Error with loading " + env.file("missing.csv"), "File is empty"}));
    QCOMPARE(boxes.shown[0].kind, MessageBoxes::Kind::Error);
    QCOMPARE(boxes.shown[1].kind, MessageBoxes::Kind::Warning);
    // After an empty file no file is open and the grid is empty.
    QCOMPARE(form->uiState(), TUiState::Inactive);
    QCOMPARE(form->grid()->model()->columnCount(), 0);
    QCOMPARE(form->windowTitle(), QString("Rivel [none]"));
}

// Each command writes its own line end. Save as writes CRLF, the same as the DOS command.
void MainFormTest::lineEndCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("written");
    QTest::addRow("unix") << "Save in UNIX Format ..." << QByteArray("a,b\nc,d\n");
    QTest::addRow("mac") << "save file in MAC format" << QByteArray("a,b\rc,d\r");
    QTest::addRow("dos") << "save file in DOS format" << QByteArray("a,b\r\nc,d\r\n");
    QTest::addRow("save as") << "Save as ..." << QByteArray("a,b\r\nc,d\r\n");
}

void MainFormTest::lineEndCommands() {
    QFETCH(QString, command);
    QFETCH(QByteArray, written);
    WindowEnv env;
    const QString path = env.write("in.csv", "a,b\nc,d\n");
    auto form = env.form(path);
    QStringList titles;
    form->fileDialogHook = [&](const QString& title, const QString&) {
        titles << title;
        // The path returned has no extension, so the save adds ".csv".
        return env.file("out");  // no extension: the program's own is added
    };
    QAction* action = nullptr;
    for (QAction* a : {form->ActSaveUnix, form->ActSaveMac, form->ActSaveDos, form->ActSaveAsFile})
        if (a->text() == command)
            action = a;
    QVERIFY(action);
    action->trigger();
    QCOMPARE(titles, QStringList{"save CSV file as ..."});
    QCOMPARE(WindowEnv::read(env.file("out.csv")), written);
    QCOMPARE(QString::fromStdString(form->document().FileName), env.file("out.csv"));
    // The convention is back to normal for the next save.
    form->document().markModified();
    form->SaveCommand();
    QCOMPARE(WindowEnv::read(env.file("out.csv")), QByteArray("a,b\r\nc,d\r\n"));
}

void MainFormTest::separatorChoiceConvertsOnSave() {
    WindowEnv env;
    const QString path = env.write("conv.csv", "a,\"b,c\"\nd,e\n");
    auto form = env.form(path);
    form->RBSemicolon->click();
    // The group's choice shows at once in the status panel.
    QCOMPARE(form->separatorStatusText(), QString(" semi colon ; "));
    // Choosing a separator does not re-split what is shown.
    QCOMPARE(test::dump(*form->grid()->model()), (QStringList{"a|b,c", "d|e"}));
    ScopedMessageBoxAnswers boxes;
    form->SaveCommand();
    // Saving rewrites the records with ";". The field b,c no longer needs quotes, and the document
    // takes ";" as its separator.
    QCOMPARE(WindowEnv::read(path), QByteArray("a;b,c\r\nd;e\r\n"));
    QCOMPARE(QString::fromStdString(form->document().Separator), QString(";"));
    // Refresh reads the file with the group's separator.
    form->RBOther->click();
    form->EditOther->setText("ab");
    form->ActRefresh->trigger();
    QCOMPARE(test::dump(*form->grid()->model()), (QStringList{"a;b,c", "d;e"}));
}

void MainFormTest::declinedConversionKeepsEdits() {
    WindowEnv env;
    const QString path = env.write("short.csv", "a,b,c\nd,e\n");
    auto form = env.form(path);
    // Painting would pad the short row and hide the error that this test needs.
    form->grid()->csvModel()->setRowsShown([] { return false; });  // no padding by painting
    form->document().Records.set(0, "x,b,c");
    form->document().markModified();
    // The short row "d,e" makes the conversion to ";" find errors, so the save asks before
    // writing.
    form->RBSemicolon->click();
    ScopedMessageBoxAnswers boxes({QMessageBox::No});
    form->SaveCommand();
    QCOMPARE(boxes.texts(), QStringList{"Errors found, save file?"});
    QCOMPARE(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // Answering No leaves the file on disk as it was.
    QCOMPARE(WindowEnv::read(path), QByteArray("a,b,c\nd,e\n"));
    // The user's edit is still there, and the group shows the separator of the records.
    QCOMPARE(QString::fromStdString(std::string(form->document().Records[0])), QString("x,b,c"));
    QVERIFY(form->document().Modified);
    QVERIFY(form->RBComma->isChecked());
}

void MainFormTest::failedSaveKeepsDocumentModified() {
    WindowEnv env;
    // The folder is created for the load and removed before the save, so the save cannot write.
    QDir().mkpath(env.file("gone"));
    const QString path = env.write("gone/lost.csv", "a,b\n");
    auto form = env.form(path);
    form->document().Records.set(0, "x,y");
    form->document().markModified();
    QDir(env.file("gone")).removeRecursively();
    ScopedMessageBoxAnswers boxes;
    form->SaveCommand();
    QCOMPARE(boxes.texts(), QStringList{"Unable to save file "});
    QVERIFY(form->document().Modified);
    QVERIFY(form->modifiedGlyphRed());
    QCOMPARE(form->uiState(), TUiState::Browse);
    // Closing after a failed save asks again, and a second failure keeps the window open.
    ScopedMessageBoxAnswers again({QMessageBox::Yes});
    QVERIFY(!form->close());
}

void MainFormTest::startRowReloads() {
    WindowEnv env;
    // The first line is a title. A start row of 2 skips it, and the separator is detected on the
    // row that follows.
    const QString path = env.write("rows.csv", "title line\nx;y\n1;2\n");
    env.writeIni("[options]\nlDetectSep=1\n");
    auto form = env.form(path);
    form->SpinStartRow->setValue(2);
    QCOMPARE(form->document().StartRow, 2);
    QCOMPARE(test::dump(*form->grid()->model()), (QStringList{"x|y", "1|2"}));  // detected on the start row
    ScopedMessageBoxAnswers boxes;
    // With only three lines, start row 5 fails to load and start row 4 finds nothing to read,
    // which empties the window.
    form->SpinStartRow->setValue(5);
    QCOMPARE(boxes.texts(), QStringList{"Error with loading " + path});
    form->SpinStartRow->setValue(4);
    QCOMPARE(boxes.texts().last(), QString("File is empty"));
    QCOMPARE(form->uiState(), TUiState::Inactive);
}

void MainFormTest::refreshAsksBeforeReloading_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("firstRow");
    // Yes saves the edit and then reloads it, and No reloads the unchanged file. Both leave the
    // document unmodified.
    QTest::addRow("yes saves, then reloads the saved file") << int(QMessageBox::Yes) << "x|b";
    QTest::addRow("no reloads the file as it is on disk") << int(QMessageBox::No) << "a|b";
}

void MainFormTest::refreshAsksBeforeReloading() {
    QFETCH(int, answer);
    QFETCH(QString, firstRow);
    WindowEnv env;
    const QString path = env.write("r.csv", "a,b\n");
    auto form = env.form(path);
    form->document().Records.set(0, "x,b");
    form->document().markModified();
    ScopedMessageBoxAnswers boxes({QMessageBox::StandardButton(answer)});
    form->ActRefresh->trigger();
    QCOMPARE(boxes.texts(), QStringList{"Save changes?"});
    QCOMPARE(test::dump(*form->grid()->model()), QStringList{firstRow});
    QVERIFY(!form->document().Modified);
    QCOMPARE(form->uiState(), TUiState::Browse);
}

void MainFormTest::closeCommandEmptiesWindow() {
    WindowEnv env;
    const QString path = env.write("c.csv", "a,b\n");
    auto form = env.form(path);
    int closedHooks = 0;
    // Each callback in fileClosed runs once when the file is closed.
    form->fileClosed.push_back([&] { ++closedHooks; });
    form->ActCloseFile->trigger();
    QCOMPARE(closedHooks, 1);
    QCOMPARE(form->uiState(), TUiState::Inactive);
    QCOMPARE(form->windowTitle(), QString("Rivel [none]"));
    QCOMPARE(form->grid()->model()->columnCount(), 0);
    QCOMPARE(form->countLabel(), QString(" "));
    QVERIFY(!form->ActRefresh->isEnabled());
    QVERIFY(!form->MIRefresh->isEnabled());
}

void MainFormTest::navigationTreeBoldsGroups() {
    WindowEnv env;
    const QString path = env.write("n.csv", "a,b\n");
    auto form = env.form(path);
    // Builds a page with two group boxes whose tag property is 0 and 1. The replace caption has a
    // double space, and the tree finds it as "Global Replace".
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* search = new QGroupBox(" Global Search ");
    search->setProperty("tag", 0);
    auto* replace = new QGroupBox(" Global  Replace ");
    replace->setProperty("tag", 1);
    layout->addWidget(search);
    layout->addWidget(replace);
    // The page is added to the end of the task pages, and clicking its node selects page 8.
    form->addTaskPage(content, "Search Replace");
    auto find = [&](const QString& caption) {
        return form->navigationTree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    QTreeWidget* tree = form->navigationTree();
    QTreeWidgetItem* node = find("Global Replace");
    QVERIFY(node);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The short wait lets the tree finish its layout before the item rectangles are used for
    // clicks.
    QTest::qWait(20);
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QCOMPARE(form->taskPages()->currentIndex(), 8);
    // Clicking a group's node bolds that group's caption and the node, and clicking another page
    // clears both.
    QVERIFY(MainForm::groupCaptionBold(replace));
    QVERIFY(!MainForm::groupCaptionBold(search));
    QVERIFY(node->font(0).bold());
    QTreeWidgetItem* xml = find("XML");
    tree->scrollToItem(xml);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(xml).center());
    QCOMPARE(form->taskPages()->currentIndex(), 9);
    QVERIFY(!MainForm::groupCaptionBold(replace));
    QVERIFY(!node->font(0).bold());
    // The separator group follows the save page and comes back to page 0.
    form->taskPages()->setCurrentIndex(7);
    // The one separator group is moved to the save page while page 7 is current, and back to page
    // 0 afterwards.
    QCOMPARE(form->GBSeparator->parentWidget(), form->taskPage(7));
    form->taskPages()->setCurrentIndex(0);
    QCOMPARE(form->GBSeparator->parentWidget(), form->taskPage(0));
}

void MainFormTest::reportOperationErrorRestoresUndo() {
    WindowEnv env;
    const QString path = env.write("err.csv", "a,b\nc,d\n");
    auto form = env.form(path);
    // A busy operation takes an undo copy and then erases a record. Reporting the error restores
    // the copy, returns to Browse and refreshes the count label.
    form->SetUiState(TUiState::Busy);
    form->document().TakeUndoCopy();
    form->document().Records.erase(0);
    ScopedMessageBoxAnswers boxes;
    form->ReportOperationError(true);
    QCOMPARE(boxes.texts(), QStringList{"An Error occurred.\r\n\r\nPlease run [File][Check CSV Files] to see if your "
                                        "file is corrupted,\r\nif corrupted then run [Edit][Repair CSV File]."});
    QCOMPARE(form->document().Records.size(), std::size_t(2));
    QCOMPARE(form->uiState(), TUiState::Browse);
    // Two records of two fields with nothing selected give [0][0].
    QCOMPARE(form->countLabel(), QString("  2 x 2 [0][0]  "));
}

void MainFormTest::toolsMenuMessages() {
    WindowEnv env;
    auto form = env.form();
    ScopedMessageBoxAnswers boxes;
    // Each of the three commands shows one message box.
    form->ActViewIniPath->trigger();
    form->ActHelp->trigger();
    form->ActShowSpecialPaths->trigger();
    QCOMPARE(boxes.shown.size(), std::size_t(3));
    QCOMPARE(boxes.shown[0].caption, QString("Current Ini Path"));
    QCOMPARE(boxes.shown[0].text, QFileInfo(env.iniPath()).path() + "/");
    QCOMPARE(boxes.shown[1].text, "Help File\r\n" + env.programFolder() + "rivelhelp.html\r\ndoes not exist");
    // The special-paths box has three lines separated by "\r", and only the local one is known
    // here, in the fixture's config folder.
    const QStringList lines = boxes.shown[2].text.split('\r');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("CSIDL_APPDATA: "));
    QVERIFY(lines[1].startsWith("CSIDL_COMMON_APPDATA: "));
    QCOMPARE(lines[2], "CSIDL_LOCAL_APPDATA: " + env.dir.filePath("config") + "/");
}

void MainFormTest::portableMovesTheSettingsFile() {
    WindowEnv env;
    {
        auto form = env.form();
        QVERIFY(!form->portable());
        // The switch moves both the settings file and the history file into the program folder.
        form->ActPortable->trigger();
        QVERIFY(form->portable());
        QVERIFY(form->ActPortable->isChecked());
        QCOMPARE(form->iniPath(), env.programFolder() + "rivel.ini");
        QCOMPARE(form->historyPath(), env.programFolder() + "rivel.dat");
        form->show();
        QVERIFY(form->close());  // the settings go to the new file, the switch to the marker
    }
    QVERIFY(QFileInfo::exists(env.programFolder() + "rivel.ini"));
    // The marker file records the switch, and a new form reads it at start.
    IniFile marker((env.programFolder() + "_pini.dat").toStdString());
    QVERIFY(marker.readBool("Options", "Portable", false));
    auto again = env.form();
    QVERIFY(again->portable());
}

// The popup width is the widest item plus 8, or plus 25 when the list has to scroll. It is never
// narrower than the box itself.
void MainFormTest::comboListsOpenWideEnough() {
    QComboBox box;
    box.setFixedWidth(100);
    box.addItems({"short", QString(40, 'W')});
    const int wide = QFontMetrics(box.font()).horizontalAdvance(QString(40, 'W'));
    QCOMPARE(MainForm::popupWidth(&box), wide + 8);
    // Zero visible items makes the list scroll, which adds the room for the scroll bar.
    box.setMaxVisibleItems(0);  // now the list scrolls
    QCOMPARE(MainForm::popupWidth(&box), wide + 25);
    QComboBox narrow;
    narrow.setFixedWidth(300);
    narrow.addItem("a");
    // A short item in a wide box leaves the popup at the box's own width of 300.
    QCOMPARE(MainForm::popupWidth(&narrow), 300);
}

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
