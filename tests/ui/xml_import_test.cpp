// The XML page and the import wizard through the main window.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "files/ini_file.h"
#include "ui/action_recorder.h"
#include "ui/history_combo_box.h"
#include "ui/import_wizard.h"
#include "ui/message_boxes.h"
#include "ui/page_wizard.h"
#include "ui/pages/xml_page.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

// Each test that opens a window builds its own WindowEnv, so settings, logs and files go to a
// fresh temporary folder. The wizard-button test needs no window and drives plain widgets.
class XmlImportTest : public QObject {
    Q_OBJECT

private slots:
    void exportWritesTheFileAndEchoesIt() {
        WindowEnv env;
        // The CSV is handed over as the command-line file, so the window opens it at start.
        // Selecting ";" keeps "Zip code" in one column, giving two columns per record.
        auto form = env.form(env.write("people.csv", "Name;Zip code\r\nAnna;1234\r\nBob;\r\n"));
        form->SelectSeparator(";");
        auto* page = form->findChild<XmlPage*>();
        QVERIFY(page);
        QCOMPARE(page->CBxmlCharset->count(), 21);  // the default list when the history is empty
        QCOMPARE(page->CBxmlCharset->currentText(), QString("ISO-8859-1"));
        form->RefreshCommand(false);
        const QString out = env.file("people.xml");
        page->LabelXMLFilename->setText(out);
        // With both boxes checked, the expected file has each record on one line as a Row with
        // Column0, Column1 elements.
        page->cbLongRow->setChecked(true);
        page->cbXMLActive->setChecked(true);
        page->BtnToXMLClick();
        const QByteArray xml = WindowEnv::read(out);
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n"));
        QVERIFY(xml.contains("\r\n<Row><Column0>Anna</Column0><Column1>1234</Column1></Row>\r\n"));
        // The echoed source holds the file's text with CRLF turned into LF, so the file bytes are
        // converted before comparing.
        QCOMPARE(page->xmlSource->text().toUtf8(), QByteArray(xml).replace("\r\n", "\n"));
        QCOMPARE(page->caretLabel->text().left(6), QString("Line: "));

        // A folder that does not exist: nothing is written.
        page->LabelXMLFilename->setText(env.file("none/x.xml"));
        // Collects the text of each message box shown while it lives. The expected text ends the
        // folder path with a slash and breaks the line with CRLF.
        ScopedMessageBoxAnswers answers;
        page->BtnToXMLClick();
        QCOMPARE(answers.texts(), QStringList{"Folder: " + env.file("none/") + "\r\ndoes not exist"});

        // The settings are written at exit and read by the next window.
        page->EditRoot->setText("People");
        // Settings are written before the window is destroyed. The second window reads the same
        // ini from the temporary config folder, so even the failed file name comes back.
        form->WriteSettingsNow();
        form.reset();
        auto again = env.form();
        auto* next = again->findChild<XmlPage*>();
        QCOMPARE(next->EditRoot->text(), QString("People"));
        QVERIFY(next->cbLongRow->isChecked());
        QCOMPARE(next->LabelXMLFilename->text(), env.file("none/x.xml"));
    }

    void wizardButtonsFollowThePages() {
        QTabWidget pages;
        for (int i = 0; i < 3; ++i)
            pages.addTab(new QWidget, QString::number(i));
        QPushButton back, next, finish;
        // The wizard is wired only to a tab control and three buttons. BeforeNext may veto a Next
        // click by setting allow to false.
        TrvlWizard wizard;
        wizard.setPageCtrl(&pages);
        wizard.setPrior(&back);
        wizard.setNext(&next);
        wizard.setFinish(&finish);
        bool refuse = true;
        // The lambda reads refuse at each click, so changing it later changes the next answer.
        wizard.BeforeNext = [&](int, bool& allow) { allow = !refuse; };
        wizard.NextClick();  // refused: stays
        QCOMPARE(pages.currentIndex(), 0);
        QVERIFY(!back.isEnabled());
        refuse = false;
        wizard.NextClick();  // a refusal holds for one click only
        wizard.NextClick();
        // With three tabs, two accepted clicks reach index 2, the last page. There Finish turns
        // on, Next turns off, and one Back click reverses both.
        QCOMPARE(pages.currentIndex(), 2);
        QVERIFY(finish.isEnabled());
        QVERIFY(!next.isEnabled());
        QVERIFY(back.isEnabled());
        wizard.PriorClick();
        QCOMPARE(pages.currentIndex(), 1);
        QVERIFY(!finish.isEnabled());
        QVERIFY(next.isEnabled());
    }

    void fixedLengthImportBecomesTheOpenDocument() {
        WindowEnv env;
        auto form = env.form();
        // The first line uses commas and is skipped by start row 2. The other two lines are fixed
        // width, and their padding is gone in the expected output.
        const QString source = env.write("fixed.txt", "John,Smith  ,NY\nJohnSmith  NY\nAnnaLee    LA\n");
        const QString target = env.write("fixed.csv", "old\n");
        ImportWizard wizard(*form);
        wizard.setSource(source);
        wizard.setTarget(target);
        // The checks after Next show that this choice gives the fixed-length group and hides the
        // delimiter group.
        wizard.rgWichFileType->button(2)->setChecked(true);
        wizard.BtnNext->click();
        QVERIFY(wizard.BtnFinish->isEnabled());
        QVERIFY(wizard.GBFixed->isVisibleTo(&wizard));
        QVERIFY(!wizard.GBDelimiters->isVisibleTo(&wizard));
        QCOMPARE(wizard.preview->lines(), 3);
        wizard.EditStartManual->setText("2");
        wizard.FinishClick();
        QCOMPARE(WindowEnv::read(target), QByteArray("John,Smith,NY\r\nAnna,Lee,LA\r\n"));
        // The replaced target is kept as a backup whose extension gains a tilde: fixed.csv becomes
        // fixed.~csv.
        QCOMPARE(WindowEnv::read(env.file("fixed.~csv")), QByteArray("old\n"));
        CsvDocument& doc = form->document();
        QCOMPARE(QString::fromStdString(doc.FileName), target);
        QCOMPARE(doc.Records.size(), std::size_t(2));
        QCOMPARE(doc.ColumnCount, std::size_t(3));
        QVERIFY(doc.FixedLengthOrigin);
        QCOMPARE(doc.FixedLengthPositions, (std::vector<long long>{5, 13}));
        QCOMPARE(form->uiState(), TUiState::Browse);
        QCOMPARE(form->separatorStatusText(), QString(" comma , "));
        // The imported file is the document: the next command starts its action log.
        ActionRecorder* recorder = actionRecorderOf(*form);
        form->ActRemoveBothSpaces->trigger();
        QCOMPARE(recorder->lines().size(), std::size_t(1));
        QVERIFY(!recorder->logFolder().empty());
    }

    void delimitedImportChecksTheStartRow() {
        WindowEnv env;
        auto form = env.form();
        ImportWizard wizard(*form);
        wizard.setSource(env.write("d.txt", "head\na|b\nc|d\n"));
        wizard.setTarget(env.file("d.csv"));
        wizard.BtnNext->click();
        // Choosing this separator button makes the imported document use "|".
        wizard.sepDelimited.group->button(3)->setChecked(true);
        // An empty start row makes Finish show a message. With "2", the line "head" is left out of
        // the written file.
        wizard.EditStartDelimited->setText("");
        {
            ScopedMessageBoxAnswers answers;
            wizard.FinishClick();
            QCOMPARE(answers.texts(), QStringList{"Select a row to start form"});
        }
        wizard.EditStartDelimited->setText("2");
        wizard.FinishClick();
        QCOMPARE(WindowEnv::read(env.file("d.csv")), QByteArray("a|b\r\nc|d\r\n"));
        QCOMPARE(form->document().Separator, std::string("|"));
        QVERIFY(!form->document().FixedLengthOrigin);
    }

    void crippledRowIsWrittenBackAndOpened() {
        WindowEnv env;
        auto form = env.form();
        const QString source = env.write("c.csv", "a,b\nx,y,z\n");
        ImportWizard wizard(*form);
        wizard.setSource(source);
        wizard.rgWichFileType->button(3)->setChecked(true);
        wizard.BtnNext->click();
        // The editor shows 25 lines: the file's two lines, then empty ones.
        wizard.openCrippled();
        QCOMPARE(wizard.SM->lines(), 25);  // the file's lines, then empty ones
        wizard.SM->setSelection(0, 3, 0, 3);
        wizard.SM->insert(",");
        wizard.SM->setCursorPosition(0, 4);
        QTest::mouseRelease(wizard.SM->viewport(), Qt::LeftButton);
        QCOMPARE(wizard.LabelCountField->text(), QString("Count Field: 3"));
        wizard.FinishClick();
        // The edited text overwrites the source with CRLF line ends, and the old bytes go to
        // c.~csv.
        QCOMPARE(WindowEnv::read(source), QByteArray("a,b,\r\nx,y,z\r\n"));
        QCOMPARE(WindowEnv::read(env.file("c.~csv")), QByteArray("a,b\nx,y,z\n"));
        QCOMPARE(QString::fromStdString(form->document().FileName), source);
        QCOMPARE(form->document().ColumnCount, std::size_t(3));
    }
};

// QTEST_MAIN runs every private slot in order. The moc include supplies the Q_OBJECT code for a
// class declared in this .cpp.
QTEST_MAIN(XmlImportTest)
#include "xml_import_test.moc"
