// The main window as a user meets it: keys that belong to another window,
// keyboard moves, the task page on screen, the enable state of Undo and of
// the column-name box, the history file, and status texts at an operation's end.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include "files/ini_file.h"
#include "ui/csv_list_view.h"
#include "ui/file_dialogs.h"
#include "ui/resources.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/pages/column_edit_page.h"
#include "ui/pages/column_pages.h"
#include "ui/record_commands.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

namespace {

QByteArray rows(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(i) + ",b,c\n";
    return bytes;
}

}  // namespace

class MainFormUseTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        env = std::make_unique<WindowEnv>();
        form = env->form();
        form->resize(900, 600);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() {
        form.reset();
        env.reset();
    }

    // The Enter that answers a message box or closes a dialog is released
    // over the grid: the grid never saw its press and starts nothing.
    void keyReleasedWithoutItsPressStartsNothing() {
        form->LoadFile(env->write("a.csv", rows(5)), false);
        CSVListView* grid = form->grid();
        grid->setFocus();
        form->recordCommands()->editorHook = [](TEditAddForm&) {};  // the editor is not shown
        QSignalSpy edits(grid, &CSVListView::editRequested);
        QSignalSpy deletes(grid, &CSVListView::deleteRequested);
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_F2, Qt::Key_Delete}) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(grid, &release);
        }
        QCOMPARE(edits.count(), 0);
        QCOMPARE(deletes.count(), 0);
        // A press the grid lost to another window before the release: nothing either.
        QTest::keyPress(grid, Qt::Key_Return);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(grid, &out);
        QTest::keyRelease(grid, Qt::Key_Return);
        QCOMPARE(edits.count(), 0);
        // Pressed and released in the grid: the command runs.
        QTest::keyClick(grid, Qt::Key_F2);
        QCOMPARE(edits.count(), 1);
    }

    void keyboardMovesSelectTheRowTheyReach_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("first");  // selected rows first..last, the cursor on `current`
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("current");
        const int end = 39;
        QTest::newRow("End") << 3 << int(Qt::Key_End) << 0 << end << end << end;
        QTest::newRow("Ctrl+End") << 3 << int(Qt::Key_End) << int(Qt::ControlModifier) << end << end << end;
        QTest::newRow("Home") << 7 << int(Qt::Key_Home) << 0 << 0 << 0 << 0;
        QTest::newRow("Ctrl+Home") << 7 << int(Qt::Key_Home) << int(Qt::ControlModifier) << 0 << 0 << 0;
        QTest::newRow("Ctrl+Down") << 3 << int(Qt::Key_Down) << int(Qt::ControlModifier) << 4 << 4 << 4;
        QTest::newRow("Shift+End") << 3 << int(Qt::Key_End) << int(Qt::ShiftModifier) << 3 << end << end;
        QTest::newRow("Ctrl+Shift+End") << 3 << int(Qt::Key_End) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                        << 3 << end << end;
        QTest::newRow("Ctrl+Shift+Home") << 5 << int(Qt::Key_Home) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                         << 0 << 5 << 0;
        QTest::newRow("Shift+Up") << 5 << int(Qt::Key_Up) << int(Qt::ShiftModifier) << 4 << 5 << 4;
    }
    void keyboardMovesSelectTheRowTheyReach() {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, current);
        form->LoadFile(env->write("a.csv", rows(40)), false);
        CSVListView* grid = form->grid();
        grid->setFocus();
        grid->selectOnlyRow(start);
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(grid->currentIndex().row(), current);
        QCOMPARE(grid->firstSelectedRow(), first);
        QCOMPARE(grid->selectedRowCount(), std::size_t(last - first + 1));
    }

    // The active page changes only when the user changes it.
    void taskPageStaysThroughOperationsAndLoads() {
        form->LoadFile(env->write("a.csv", rows(3)), false);
        form->taskPages()->setCurrentIndex(1);  // "Column Edit"
        ColumnPages* pages = columnPagesOf(*form);
        pages->columnEdit->BtnAddColumn->click();
        QCOMPARE(form->document().ColumnCount, std::size_t(4));
        QCOMPARE(form->taskPages()->currentIndex(), 1);
        form->SetUiState(TUiState::Busy);
        QCOMPARE(form->taskPages()->currentIndex(), 1);
        QVERIFY(!form->taskPage(1)->isEnabled());  // still on screen, but not usable
        QVERIFY(!form->taskPages()->isTabEnabled(2));
        form->SetUiState(TUiState::Browse);
        form->OpenFile(env->write("b.csv", rows(4)));
        QCOMPARE(form->taskPages()->currentIndex(), 1);
        QVERIFY(form->taskPage(1)->isEnabled());
    }

    void undoIsEnabledOnlyWithAnUndoCopy() {
        QVERIFY(!form->ActUndo->isEnabled());
        form->LoadFile(env->write("a.csv", rows(3)), false);
        QVERIFY(!form->ActUndo->isEnabled());
        columnPagesOf(*form)->columnEdit->BtnAddColumn->click();
        QVERIFY(form->ActUndo->isEnabled());
        form->UndoCommand();
        QVERIFY(!form->ActUndo->isEnabled());
    }

    // The column-name box, its label and "Add" follow "Use Start Row as Column
    // Captions" however it is set (New file clears it without a click).
    void columnNameBoxFollowsTheCaptionsCheckBox() {
        QPushButton* add = columnPagesOf(*form)->BtnAddColName;
        auto enabled = [&] {
            return QList<bool>{form->LColName->isEnabled(), form->CBColName->isEnabled(), add->isEnabled()};
        };
        form->CBUseFirstRow->click();
        QCOMPARE(enabled(), (QList<bool>{false, false, false}));
        form->CBUseFirstRow->setChecked(false);
        QCOMPARE(enabled(), (QList<bool>{true, true, true}));
        form->CBUseFirstRow->setChecked(true);
        QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    }

    // Every history box of the window stores in the history file under its
    // own section; what was added is there at the next start.
    void historyBoxesStoreInTheHistoryFile() {
        const struct {
            const char* section;
            const char* prefix;
            int maximum;
        } known[] = {{"Find_text", "Hist", 20},  {"Search_Text", "Hist", 9},  {"Replace_Text", "Hist", 9},
                     {"Filter_Text", "Hist", 20}, {"SetOfChar", "Hist", 10},  {"Date Format", "Hist", 20},
                     {"Column_name", "Hist", 20}, {"Chars_Text", "Hist", 250}};
        const QList<THistoryComboBox*> boxes = form->findChildren<THistoryComboBox*>();
        QVERIFY(boxes.contains(qobject_cast<THistoryComboBox*>(form->CBColName)));
        for (THistoryComboBox* box : boxes) {
            if (box->window() != form.get())
                continue;  // the column search window keeps its two in the settings file
            QVERIFY2(box->iniFile, qPrintable(box->SaveSection));
            QCOMPARE(QString::fromStdString(box->iniFile->path()), form->historyPath());
            const auto* entry = std::find_if(std::begin(known), std::end(known),
                                             [&](const auto& k) { return box->SaveSection == k.section; });
            QVERIFY2(entry != std::end(known), qPrintable(box->SaveSection));
            QCOMPARE(box->Prefix, QString(entry->prefix));
            QCOMPARE(box->MaxHistoryLength, entry->maximum);
        }

        form->LoadFile(env->write("a.csv", rows(3)), false);
        form->CBColName->setCurrentText("Kolom");
        columnPagesOf(*form)->BtnAddColName->click();
        const QString history = form->historyPath();
        QVERIFY(form->close());
        form.reset();
        IniFile stored(history.toStdString());
        QCOMPARE(stored.readString("Column_name", "Hist0"), std::string("Kolom"));
        QCOMPARE(stored.readString("Column_name", "Hist1"), std::string("Column"));
        form = env->form();
        QCOMPARE(form->CBColName->itemText(0), QString("Kolom"));
    }

    // A status text set for an operation does not outlive it.
    void statusTextEndsWithTheOperation() {
        form->LoadFile(env->write("a.csv", "a,b,c\n1,2,3\n"), false);
        ColumnPages* pages = columnPagesOf(*form);
        pages->columnEdit->cbTargetCol->setCurrentIndex(2);
        pages->columnEdit->BtnMoveColumn->click();
        QCOMPARE(QString::fromUtf8(form->document().Records[0].data(), 5), QString("b,c,a"));
        QCOMPARE(form->statusText(), QString());
        pages->columnEdit->BtnAddColumn->click();
        QCOMPARE(form->statusText(), QString());
    }

    // With nothing remembered, file dialogs start in the document's folder,
    // else in the documents folder or home: never in the program's folder.
    void fileDialogsStartWhereTheUserWorks() {
        QStringList initials;
        form->fileDialogHook = [&](const QString&, const QString& initial) {
            initials << initial;
            return QString();
        };
        form->ActOpenFile->trigger();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY2(initials.value(0).startsWith(documents) || initials.value(0).startsWith(QDir::homePath()),
                 qPrintable(initials.value(0)));
        QVERIFY(!initials.value(0).startsWith(env->programFolder()));
        const QString file = env->write("here.csv", rows(2));
        form->LoadFile(file, false);
        form->ActSaveAsFile->trigger();
        QVERIFY2(initials.value(1).startsWith(QFileInfo(file).absolutePath() + "/"), qPrintable(initials.value(1)));
    }

    // At the window's smallest width the count label is still in sight.
    void countLabelStaysInSightWhenNarrow() {
        form->LoadFile(env->write("a.csv", rows(3)), false);
        form->resize(form->minimumSizeHint().width(), 500);
        form->resize(860, 500);
        QApplication::processEvents();
        QLabel* count = form->countLabelWidget();
        QVERIFY(count->isVisible());
        QVERIFY(!count->visibleRegion().isEmpty());
        QVERIFY(form->rect().contains(QRect(count->mapTo(form.get(), QPoint()), count->size())));
    }

    // Our own icons draw in the palette's text colour (light on a dark palette).
    void ownIconsFollowThePaletteAndScale() {
        auto lightness = [](const QIcon& icon) {
            const QImage image = icon.pixmap(QSize(24, 24)).toImage();
            int lightest = 0, darkest = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 200) {
                        lightest = std::max(lightest, QColor(image.pixel(x, y)).lightness());
                        darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
                    }
            return std::pair{darkest, lightest};
        };
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        QApplication::setPalette(dark);
        QVERIFY(lightness(makeIcon(Icon::Repair)).second > 200);
        QPalette light = before;
        light.setColor(QPalette::WindowText, QColor(20, 20, 20));
        QApplication::setPalette(light);
        QVERIFY(lightness(makeIcon(Icon::Repair)).first < 60);
        QApplication::setPalette(before);
        for (int i = int(Icon::New); i <= int(Icon::Exit); ++i)
            QVERIFY(!makeIcon(Icon(i)).isNull());
    }

private:
    std::unique_ptr<WindowEnv> env;
    std::unique_ptr<MainForm> form;
    ScopedMessageBoxAnswers boxes;
};

QTEST_MAIN(MainFormUseTest)
#include "main_form_use_test.moc"
