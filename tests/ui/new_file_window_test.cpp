// The new-file window and the file it creates; the about window's texts.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "files/ini_file.h"
#include "ui/about_window.h"
#include "ui/message_boxes.h"
#include "ui/new_file_window.h"

using namespace rivel;
using namespace rivel::ui;

namespace {
// Returns the whole file as bytes; a file that cannot be opened reads as an empty array, so a
// missing file shows up as a failed comparison.
QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
}  // namespace

class NewFileTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a separator, a field count and the expected bytes: the one line holds fields
    // minus one separators and ends in CR LF, so ";" with 4 fields gives ";;;\r\n", and 1 field
    // gives no separators and an empty file.
    void theNewFileHoldsOneLineOfSeparators_data() {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("fields");
        QTest::addColumn<QByteArray>("want");
        QTest::addRow("four fields") << ";" << 4 << QByteArray(";;;\r\n");
        QTest::addRow("two fields") << "|" << 2 << QByteArray("|\r\n");
        QTest::addRow("one field is an empty file") << "," << 1 << QByteArray();
    }
    void theNewFileHoldsOneLineOfSeparators() {
        QFETCH(QString, separator);
        QFETCH(int, fields);
        QTemporaryDir dir;
        const QString path = dir.filePath("new.csv");
        // Only the ok flag of the result is checked here; QTEST then compares the written bytes
        // with the row's "want" column.
        QVERIFY(CreateNewFile(path.toStdString(), separator.toStdString(), fields, 1).ok);
        QTEST(contents(path), "want");
    }

    // The backup takes the old name with a tilde put before the suffix, so old.csv keeps its
    // earlier bytes in old.~csv while old.csv receives the new three-field line.
    void anExistingFileIsBackedUpWhenTheNewOneIsWritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me\r\n");
        f.close();
        const auto result = CreateNewFile(path.toStdString(), ",", 3, 1);
        QVERIFY(result.ok);
        QCOMPARE(contents(path), QByteArray(",,\r\n"));
        QCOMPARE(contents(dir.filePath("old.~csv")), QByteArray("keep me\r\n"));
    }

    // With no file name chosen, OK shows a single message box with only a Yes button and leaves
    // the dialog rejected.
    void okWithoutAFileNameHasNothingToDo() {
        Tnew_file_form form(nullptr, "/tmp/");
        ScopedMessageBoxAnswers answers;
        form.BtnOKClick();
        QCOMPARE(answers.texts(), QStringList{"Nothing to do"});
        QCOMPARE(answers.shown.front().buttons, QMessageBox::StandardButtons(QMessageBox::Yes));
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    void choosingANameRemembersItAndOkAccepts() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("rivel.ini").toStdString());
        Tnew_file_form form(&ini, dir.path() + "/");
        QCOMPARE(form.windowTitle(), QString("Rivel"));
        QCOMPARE(form.NewSep->text(), QString(","));
        QCOMPARE(form.NewCount->value(), 5);
        QString asked;
        // The hook stands in for the save dialog and records the title and starting folder it was
        // given; its answer has no suffix, and ".csv" is added to it.
        form.fileDialogHook = [&](const QString& title, const QString& initial) {
            asked = title + "|" + initial;
            return dir.filePath("data/list");
        };
        form.BtnBrowseClick();
        QCOMPARE(asked, "save the new CSV file as ...|" + dir.path() + "/");
        QCOMPARE(form.fileName(), dir.filePath("data/list.csv"));
        // A fresh IniFile reads the file again, which shows that the folder and name were written
        // to disk under "Files".
        IniFile reread(ini.path());
        QCOMPARE(reread.readString("Files", "SLOPnew"), dir.filePath("data/").toStdString());
        QCOMPARE(reread.readString("Files", "SLFNnew"), std::string("list.csv"));

        form.NewSep->setText(";");
        form.NewCount->setValue(0);  // below the range: stays 1
        QCOMPARE(form.fieldCount(), 1);
        ScopedMessageBoxAnswers answers;
        // Once a name is set, OK shows no message box, accepts, and reports the separator as
        // edited.
        form.BtnOKClick();
        QVERIFY(answers.shown.empty());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.separator(), std::string(";"));
    }

    void aboutWindowTexts() {
        TAboutBoxForm about(false);
        QCOMPARE(about.windowTitle(), QString("  about Rivel"));
        QCOMPARE(about.pages()->tabText(0), QString("about ..."));
        QCOMPARE(about.pages()->tabText(1), QString("used freeware"));
        QStringList texts;
        // The labels are matched by their texts, so every QLabel in the window is gathered.
        for (QLabel* label : about.findChildren<QLabel*>())
            texts.append(label->text());
        QVERIFY(texts.contains("productname: Rivel 2.0.1"));
        QVERIFY(texts.contains("version: 2.0.1"));
    }
};

// QTEST_MAIN creates the application and runs each private slot; the moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(NewFileTest)
#include "new_file_window_test.moc"
