/*
 * Runs search and replace in a QScintilla editor from a modal dialog or the Find Next and Find
 * Previous commands. The dialog edits a copy of request_, and only an OK stores the texts,
 * histories and options. The search then runs inside the selection or through findFirst, from the
 * caret or from the text's start or end. A found match is selected; a miss beeps and collapses the
 * selection. With replace, replaceAll walks the matches with findNext, asking per match until the
 * user answers Yes to all or cancels.
 */
#include "ui/text_search.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/message_boxes.h"

namespace rivel::ui {

namespace {

// Builds an editable combo box pre-filled with the history, showing `text` as the current entry.
QComboBox* historyBox(QWidget* parent, const QString& text, const QStringList& history) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(history);
    box->setCurrentText(text);
    box->setMinimumWidth(260);
    // NoInsert keeps typed text out of the list; remember() alone maintains the history.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

}  // namespace

TextSearch::TextSearch(QsciScintilla& editor, QWidget& dialogParent) : editor_(editor), parent_(dialogParent) {}

// Example: history [b, a] with text a becomes [b], then [a, b]; an eleventh entry drops the
// oldest. Empty text is never stored.
void TextSearch::remember(QStringList& history, const QString& text) {
    if (text.isEmpty())
        return;
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > kHistorySize)
        history.removeLast();
}

bool TextSearch::runDialog(SearchRequest& request) {
    if (dialogHook)
        return dialogHook(request);
    // The dialog lives on the stack, so its child widgets are freed when the method returns.
    QDialog dialog(&parent_);
    dialog.setWindowTitle(request.replace ? QStringLiteral("Replace text") : QStringLiteral("Search Text"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    QComboBox* search = historyBox(&dialog, request.searchText, request.searchHistory);
    form->addRow(QStringLiteral("&Search for:"), search);
    QComboBox* replace = nullptr;
    if (request.replace) {
        replace = historyBox(&dialog, request.replaceText, request.replaceHistory);
        form->addRow(QStringLiteral("&Replace with:"), replace);
    }
    layout->addLayout(form);

    auto* row = new QHBoxLayout;
    auto* options = new QGroupBox(QStringLiteral("Options"), &dialog);
    auto* optionsLayout = new QVBoxLayout(options);
    const SearchOptions& o = request.options;
    auto check = [&](const char* caption, bool on) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), options);
        box->setChecked(on);
        optionsLayout->addWidget(box);
        return box;
    };
    QCheckBox* cs = check("C&ase sensitivity", o.caseSensitive);
    QCheckBox* wo = check("&Whole words only", o.wholeWords);
    QCheckBox* caret = check("Search from &caret", o.fromCaret);
    QCheckBox* selected = check("&Selected text only", o.selectedOnly);
    QCheckBox* re = check("&Regular expression", o.regularExpression);
    row->addWidget(options);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), &dialog);
    auto* directionLayout = new QVBoxLayout(direction);
    auto* forward = new QRadioButton(QStringLiteral("&Forward"), direction);
    auto* backward = new QRadioButton(QStringLiteral("&Backward"), direction);
    (o.backwards ? backward : forward)->setChecked(true);
    directionLayout->addWidget(forward);
    directionLayout->addWidget(backward);
    directionLayout->addStretch();
    row->addWidget(direction, 0, Qt::AlignTop);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.searchText = search->currentText();
    if (replace)
        request.replaceText = replace->currentText();
    // The values follow SearchOptions' member order, with backwards last.
    request.options = {cs->isChecked(), wo->isChecked(), caret->isChecked(), selected->isChecked(),
                       re->isChecked(), backward->isChecked()};
    return true;
}

void TextSearch::openDialog(bool replace) {
    // Works on a copy so that Cancel leaves the stored texts, histories and options untouched.
    SearchRequest request = request_;
    request.replace = replace;
    if (!runDialog(request))
        return;
    remember(request.searchHistory, request.searchText);
    if (replace)
        remember(request.replaceHistory, request.replaceText);
    request_ = request;
    // An empty search text is kept as the state but runs no search.
    if (request_.searchText.isEmpty())
        return;
    const SearchOptions& o = request_.options;
    bool found;
    // The selection-only search applies only while text is selected; otherwise it falls back to a
    // normal search.
    if (o.selectedOnly && editor_.hasSelectedText())
        found = editor_.findFirstInSelection(request_.searchText, o.regularExpression, o.caseSensitive,
                                             o.wholeWords, !o.backwards);
    else
        found = findFirst(!o.backwards, !o.fromCaret);
    if (!found)
        notFound(!o.backwards);
    else if (replace)
        replaceAll();
    if (searched)
        searched();
}

bool TextSearch::findFirst(bool forwards, bool wholeText) {
    const SearchOptions& o = request_.options;
    // The whole text from its start or end; from the caret: past the selection
    // going forwards, before it going backwards (so the text just found is not found again).
    long from = 0;
    // SCI_GETLENGTH is the position after the last character, so a backward search covers the
    // whole text.
    if (wholeText)
        from = forwards ? 0 : editor_.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    else
        from = editor_.SendScintilla(forwards ? QsciScintillaBase::SCI_GETSELECTIONEND
                                              : QsciScintillaBase::SCI_GETSELECTIONSTART);
    int line = 0, index = 0;
    // QScintilla's findFirst takes a line and index, so the document position is converted first.
    editor_.lineIndexFromPosition(int(from), &line, &index);
    // Wrap is off, so a search ends at the text's end or start and reports a miss instead of
    // starting over.
    return editor_.findFirst(request_.searchText, o.regularExpression, o.caseSensitive, o.wholeWords,
                             /*wrap=*/false, forwards, line, index);
}

void TextSearch::notFound(bool forwards) {
    QApplication::beep();
    const long pos = editor_.SendScintilla(forwards ? QsciScintillaBase::SCI_GETSELECTIONEND
                                                    : QsciScintillaBase::SCI_GETSELECTIONSTART);
    // Collapses the selection to its end going forwards, or its start going backwards, leaving the
    // caret where the search began.
    editor_.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(pos));
}

void TextSearch::replaceAll() {
    bool all = false;
    bool found = true;
    // Each findNext continues the search set up by the last findFirst or findFirstInSelection,
    // with the same options.
    while (found) {
        const QString text = editor_.selectedText();
        // A match that already equals the replacement is skipped without asking.
        if (text != request_.replaceText) {
            // After Yes to all, every further match is replaced without a question.
            const Answer answer = all ? Answer::All : confirmReplace(text);
            if (answer == Answer::Cancel)
                break;
            all = answer == Answer::All;
            // No leaves this match and moves on; Cancel above stops the loop before any further
            // replacement.
            if (answer != Answer::No)
                editor_.replace(request_.replaceText);
        }
        found = editor_.findNext();
    }
}

TextSearch::Answer TextSearch::confirmReplace(const QString& found) {
    const QString text = QStringLiteral("Replace this occurence of \"%1\"?").arg(found);
    const QString caption = QStringLiteral("Confirm replace");
    const auto buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll;
    QMessageBox::StandardButton answer;
    // When message boxes are hooked, the hook answers in place of the box.
    if (MessageBoxes::hooked()) {
        answer = MessageBoxes::show(MessageBoxes::Kind::Confirmation, &parent_, text, caption, buttons);
    } else {
        QMessageBox box(QMessageBox::Question, caption, text, buttons, &parent_);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
        box.button(QMessageBox::YesToAll)->setText(QStringLiteral("Yes to &all"));
        // Near the found text, below its line.
        const long pos = editor_.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        const int x = int(editor_.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
        const int y = int(editor_.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
        // Places the box two text lines below the point where the match ends, converted from
        // viewport to screen coordinates.
        box.move(editor_.viewport()->mapToGlobal(QPoint(x, y + 2 * editor_.fontMetrics().height())));
        answer = QMessageBox::StandardButton(box.exec());
    }
    switch (answer) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::YesToAll: return Answer::All;
    // Closing the box without a button, like any other answer, counts as Cancel.
    default: return Answer::Cancel;
    }
}

void TextSearch::findNext() {
    if (!hasSearchText())
        return;
    // The search runs from the end of the current selection, so the match just found is not found
    // again.
    if (!findFirst(true, false))
        notFound(true);
    if (searched)
        searched();
}

void TextSearch::findPrevious() {
    if (!hasSearchText())
        return;
    if (!findFirst(false, false))
        notFound(false);
    if (searched)
        searched();
}

}  // namespace rivel::ui
