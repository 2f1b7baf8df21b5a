// The file's encoding in the window: a UTF-16 file shown and saved in its own
// form, the offer of a code page for a file that is not valid UTF-8 (kept for the
// file in the recent-files list), and "Save as" into another encoding with the
// characters it cannot hold listed first.
#include <QTest>

#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/text_form.h"
#include "window_fixture.h"

using namespace rivel;
using namespace rivel::ui;
using rivel::ui::test::dump;
using rivel::ui::test::WindowEnv;

class FileEncodingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void utf16FileIsShownAndSavedInItsOwnForm();
    void invalidUtf8IsOfferedACodePageRememberedForTheFile();
    void saveAsAnotherEncodingListsWhatItCannotHold();
};

namespace {

QByteArray utf16le(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

}  // namespace

void FileEncodingWindowTest::utf16FileIsShownAndSavedInItsOwnForm() {
    WindowEnv env;
    const QByteArray bytes = utf16le(QStringLiteral("n\u00e4me,city\r\nZo\u00eb,\u0141\u00f3d\u017a\r\n"));
    const QString path = env.write("wide.csv", bytes);
    auto form = env.form(path);
    QCOMPARE(dump(*form->grid()->model()), (QStringList{QStringLiteral("n\u00e4me|city"), QStringLiteral("Zo\u00eb|\u0141\u00f3d\u017a")}));
    QCOMPARE(form->encodingStatusText(), QStringLiteral("UTF-16LE"));
    QCOMPARE(form->encodingOfferText(), QString());
    form->document().markModified();
    form->SaveCommand();
    QCOMPARE(WindowEnv::read(path), bytes);
}

void FileEncodingWindowTest::invalidUtf8IsOfferedACodePageRememberedForTheFile() {
    WindowEnv env;
    const QByteArray bytes("name,city\r\nCaf\xE9,M\xFCnchen\r\n");
    const QString path = env.write("latin1.csv", bytes);
    {
        auto form = env.form();
        form->OpenFile(path);
        QCOMPARE(form->encodingStatusText(), QStringLiteral("UTF-8"));
        QCOMPARE(form->encodingOfferText(), QStringLiteral("Reopen as windows-1252"));
        form->ReopenInEncoding({FileEncodingKind::CodePage, 1252});
        QCOMPARE(dump(*form->grid()->model()), (QStringList{"name|city", QStringLiteral("Caf\u00e9|M\u00fcnchen")}));
        QCOMPARE(form->encodingStatusText(), QStringLiteral("windows-1252"));
        QCOMPARE(form->encodingOfferText(), QString());
        // Nothing in the file changes: saved unchanged, it is the same bytes.
        form->document().markModified();
        form->SaveCommand();
        QCOMPARE(WindowEnv::read(path), bytes);
    }
    {
        // The next window reads the file in the code page chosen for it.
        auto form = env.form();
        form->OpenFile(path);
        QCOMPARE(dump(*form->grid()->model()), (QStringList{"name|city", QStringLiteral("Caf\u00e9|M\u00fcnchen")}));
        QCOMPARE(form->encodingOfferText(), QString());
        // Back to UTF-8: the choice is forgotten and the offer comes again.
        form->ReopenInEncoding({FileEncodingKind::Utf8});
        QCOMPARE(form->encodingStatusText(), QStringLiteral("UTF-8"));
        QCOMPARE(form->encodingOfferText(), QStringLiteral("Reopen as windows-1252"));
    }
}

void FileEncodingWindowTest::saveAsAnotherEncodingListsWhatItCannotHold() {
    WindowEnv env;
    const QString path = env.write("utf8.csv", "name,city\nZo\xC3\xAB,\xC5\x81\xC3\xB3" "d\xC5\xBA\n");
    auto form = env.form(path);
    const QString target = env.file("out.csv");
    form->fileDialogHook = [&](const QString&, const QString&) { return target; };
    QStringList offered;
    form->saveEncodingHook = [&](const QStringList& names, int current) {
        offered = names;
        Q_UNUSED(current);
        return int(names.indexOf("windows-1252"));
    };
    struct Case {
        QMessageBox::StandardButton answer;
        bool written;
    } cases[] = {{QMessageBox::No, false}, {QMessageBox::Yes, true}};
    for (const Case& c : cases) {
        ScopedMessageBoxAnswers boxes({c.answer});
        form->SaveAsCommand(LineEnd::Normal);
        QCOMPARE(offered.value(0), QStringLiteral("UTF-8"));  // the file's own comes first
        QCOMPARE(boxes.shown.size(), std::size_t(1));
        QVERIFY(boxes.texts()[0].startsWith("2 characters cannot be written in windows-1252"));
        QVERIFY(form->textForm()->text().contains(QStringLiteral("Row 2: column 2: '\u0141'")));
        QVERIFY(form->textForm()->text().contains(QStringLiteral("Row 2: column 2: '\u017a'")));
        QCOMPARE(QFileInfo::exists(target), c.written);
    }
    // ë and ó are in the code page, Ł and ź are not: they are written as "?".
    QCOMPARE(WindowEnv::read(target), QByteArray("name,city\r\nZo\xEB,?\xF3" "d?\r\n"));
    QCOMPARE(form->encodingStatusText(), QStringLiteral("windows-1252"));
}

QTEST_MAIN(FileEncodingWindowTest)
#include "file_encoding_window_test.moc"
