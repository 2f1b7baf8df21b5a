// The window's questions when a save is refused: a file another program
// changed since it was opened, and a file the user may not write.
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::WindowEnv;

// Each case builds its own WindowEnv and form, so files and answers do not carry over between
// them.
class SaveQuestionsTest : public QObject {
    Q_OBJECT
private slots:
    void changedFileAsksOverwriteElsewhereOrCancel();
    void readOnlyFileAsks();
};

void SaveQuestionsTest::changedFileAsksOverwriteElsewhereOrCancel() {
    WindowEnv env;
    const QString path = env.write("f.csv", "a,b\n");
    auto form = env.form(path);
    form->document().Records.set(0, "x,y");
    form->document().markModified();
    // The file on disk is rewritten after it was loaded, so the save meets a file that changed
    // since it was opened.
    env.write("f.csv", "changed,elsewhere,too\n");

    {
        ScopedMessageBoxAnswers boxes({QMessageBox::Cancel});
        form->SaveCommand();
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QVERIFY(boxes.texts()[0].contains("was changed by another program"));
        // A single question is shown with Yes, No and Cancel. Cancel writes nothing and keeps the
        // document modified.
        QCOMPARE(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(WindowEnv::read(path), QByteArray("changed,elsewhere,too\n"));
        QVERIFY(form->document().Modified);
    }
    {
        // No: Save as, here to another file; the changed one stays as it is.
        form->fileDialogHook = [&](const QString&, const QString&) { return env.file("other.csv"); };
        ScopedMessageBoxAnswers boxes({QMessageBox::No});
        form->SaveCommand();
        QCOMPARE(WindowEnv::read(env.file("other.csv")), QByteArray("x,y\r\n"));
        QCOMPARE(WindowEnv::read(path), QByteArray("changed,elsewhere,too\n"));
        // No goes through Save as, and the document now refers to the new file.
        QCOMPARE(QString::fromStdString(form->document().FileName), env.file("other.csv"));
    }
    {
        // A new form loads the rewritten file. After yet another outside write, Yes overwrites it
        // with the form's own contents, ending each line in CR LF.
        auto again = env.form(path);
        again->document().markModified();
        env.write("f.csv", "changed once more\n");
        ScopedMessageBoxAnswers boxes({QMessageBox::Yes});
        again->SaveCommand();
        QCOMPARE(WindowEnv::read(path), QByteArray("changed,elsewhere,too\r\n"));
        QVERIFY(!again->document().Modified);
        // Its own save is no change: the next save asks nothing.
        ScopedMessageBoxAnswers none;
        again->document().markModified();
        again->SaveCommand();
        QVERIFY(none.shown.empty());
    }
}

void SaveQuestionsTest::readOnlyFileAsks() {
    // Under root the permission bits do not stop a write, so the case is skipped.
    if (::geteuid() == 0)
        QSKIP("root may write any file (the refusal itself is tested in files_tests)");
    WindowEnv env;
    const QString path = env.write("f.csv", "a,b\n");
    auto form = env.form(path);
    form->document().markModified();
    ::chmod(path.toLocal8Bit().constData(), 0444);
    ScopedMessageBoxAnswers no({QMessageBox::No});
    form->SaveCommand();
    QVERIFY(no.texts()[0].contains("is read-only for you"));
    QCOMPARE(WindowEnv::read(path), QByteArray("a,b\n"));
    // Answering No leaves the file as it was. Answering Yes writes it anyway.
    ScopedMessageBoxAnswers yes({QMessageBox::Yes});
    form->SaveCommand();
    QCOMPARE(WindowEnv::read(path), QByteArray("a,b\r\n"));
}

QTEST_MAIN(SaveQuestionsTest)
#include "save_questions_test.moc"
