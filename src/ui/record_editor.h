#pragma once
// The record editor (TEditAddForm, "edit form"): one record as a column of
// labelled text boxes, one per grid column, written back into the records list.
// Its mode (edit, insert, add) is the window's state when it opens.
//
// The boxes show decoded text, but a record's bytes are kept: a box whose text
// the user did not change gives back the very bytes it was loaded from, so an
// edit of one field never changes the bytes of the others (stray bytes that
// are no valid text included).
#include <QDialog>
#include <QFont>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/document.h"
#include "core/encoding.h"
#include "core/quoting.h"
#include "operations/record_edit.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace rivel {
class IniFile;
}

namespace rivel::ui {

struct EditorOptions {
    int rowsPerBox = 1;           // erows
    bool applyAutomatic = false;  // AAuto
    bool popupHints = false;      // hintnormal and showhint both on
    QuoteSettings quote;
    QFont font;                   // the grid's font
    Encoding encoding;            // the display encoding of record bytes
};

class RecordFieldList;

class TEditAddForm : public QDialog {
    Q_OBJECT
public:
    // `currentIndex`: the grid's first selected row, or its top visible row.
    // `ini` (may be null) holds the window placement, section AEWindow.
    TEditAddForm(CsvDocument& doc, EditorMode mode, std::size_t currentIndex, const EditorOptions& options,
                 IniFile* ini, QWidget* parent = nullptr);
    ~TEditAddForm() override;

    EditorMode mode() const { return mode_; }
    std::size_t currentIndex() const { return index_; }
    int rowsPerBox() const { return rows_; }
    bool applyAutomatic() const;
    bool changed() const { return changed_; }
    QString titleText() const;
    QString statusText() const;
    int fieldBoxCount() const;
    // The box of `column`, scrolled into view (only the boxes in view exist).
    QPlainTextEdit* fieldBox(int column) const;

    // The controls, named as the window's handlers know them.
    QToolButton *BtnFirst, *BtnPrevious, *BtnNext, *BtnLast;
    QSpinBox* SpinRows;
    QLabel* LabelRows;
    QCheckBox* CBApplyAutomatic;
    QPushButton *BtnApply, *BtnReady, *BtnCancel;
    QFrame* ChangeIndicator;

    // Writes the boxes by mode (button "Apply Changes").
    void BtnApplyClick();
    void BtnFirstClick();
    void BtnPreviousClick();
    void BtnNextClick();
    void BtnLastClick();
    void BtnReadyClick();
    void SpinRowsChange(int rows);
    void CBApplyAutomaticClick(bool on);

    // Called after a record was written: how (Edit and Insert at a row past the
    // end append, so they come as Add), at which row and with which fields.
    std::function<void(EditorMode mode, std::size_t row, const std::vector<std::string>& fields)> applied;

signals:
    // A record was written: the window updates the grid's row count and the count label.
    void recordsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBoxes();
    void loadRecord(std::size_t index);
    void setChanged(bool on);
    // The save question; false never stops the caller.
    void askSave();
    void navigateTo(std::size_t index);
    std::vector<std::string> boxFields() const;
    QPlainTextEdit* makeBox(QWidget* parent);
    void showCursorStatus(QPlainTextEdit* box);
    void readPlacement();
    void writePlacement();

    CsvDocument& doc_;
    EditorMode mode_;
    std::size_t index_;
    EditorOptions options_;
    IniFile* ini_;
    int rows_ = 1;
    bool changed_ = false;
    bool loading_ = false;
    bool firstShow_ = true;

    QLabel* title_;
    QLabel* status_;
    RecordFieldList* fields_;
    // What each field was loaded with: its bytes and their decoded text.
    std::vector<std::string> loadedBytes_;
    std::vector<QString> loadedTexts_;
};

}  // namespace rivel::ui
