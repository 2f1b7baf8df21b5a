#pragma once
// Search and replace in the text form's editor, with the dialogs "Search Text"
// and "Replace text" and the search state kept for the program run: the last
// texts with up to 10 earlier ones each, and the options.
//
// The search itself is QScintilla's, plain or with regular expressions.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QsciScintilla;

namespace rivel::ui {

struct SearchOptions {
    bool caseSensitive = false;
    bool wholeWords = false;
    bool fromCaret = false;
    bool selectedOnly = false;
    bool regularExpression = false;
    bool backwards = false;
};

// What the dialog shows and gives back.
struct SearchRequest {
    bool replace = false;  // "Replace text" with its "&Replace with:" box
    QString searchText;
    QString replaceText;
    QStringList searchHistory;
    QStringList replaceHistory;
    SearchOptions options;
};

class TextSearch {
public:
    static constexpr int kHistorySize = 10;

    TextSearch(QsciScintilla& editor, QWidget& dialogParent);

    // "Search ..." / "Search and Replace ...": the dialog with the remembered
    // state; on OK the texts go to the top of their histories, the state is
    // remembered and, when the search text is not empty, the search runs.
    void openDialog(bool replace);
    // "Find Next" (always forwards) and "Find Previous" (always backwards), from the caret.
    void findNext();
    void findPrevious();
    bool hasSearchText() const { return !request_.searchText.isEmpty(); }
    const SearchRequest& state() const { return request_; }

    // `text` moves to the top of `history` (added when new); 10 entries are kept.
    static void remember(QStringList& history, const QString& text);

    // Answers the dialog in its place (tests): edits the request, false for Cancel.
    std::function<bool(SearchRequest&)> dialogHook;
    // Called after every search that ran, with whether it found anything (the caret label is refreshed).
    std::function<void()> searched;

private:
    enum class Answer { Yes, No, Cancel, All };
    // One search from the caret or from the text's start or end; true when found (it is then selected).
    bool findFirst(bool forwards, bool wholeText);
    void notFound(bool forwards);
    void replaceAll();
    Answer confirmReplace(const QString& found);
    bool runDialog(SearchRequest& request);

    QsciScintilla& editor_;
    QWidget& parent_;
    SearchRequest request_;
};

}  // namespace rivel::ui
