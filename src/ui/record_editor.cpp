/*
 * A modal dialog that shows one record as one text box per column and writes it back through
 * ApplyRecord in Edit, Insert or Add mode. Each loaded field is kept both as its bytes and as the
 * text decoded for its box; a box applied unchanged writes the original bytes, so bytes the
 * encoding cannot show survive. Any text change sets a flag that colours the indicator and enables
 * Apply, and the navigation buttons and Ready first offer to apply it through askSave. Rows per
 * box, auto-apply and the title are set on the first show, and the window's placement is kept in
 * the AEWindow section of the settings file.
 */
#include "ui/record_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "files/ini_file.h"
#include "ui/display_text.h"
#include "ui/message_boxes.h"
#include "ui/record_field_list.h"

namespace rivel::ui {

namespace {

// Section of the settings file that holds the window's geometry.
constexpr const char* kPlacement = "AEWindow";

}  // namespace

TEditAddForm::TEditAddForm(CsvDocument& doc, EditorMode mode, std::size_t currentIndex,
                           const EditorOptions& options, IniFile* ini, QWidget* parent)
    : QDialog(parent), doc_(doc), mode_(mode), index_(currentIndex), options_(options), ini_(ini) {
    setWindowTitle("edit form");
    setMinimumSize(550, 230);

    // Title strip: the mode's title and the cursor status.
    auto* strip = new QFrame;
    strip->setFrameShape(QFrame::StyledPanel);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    title_ = new QLabel;
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title_->setFont(bold);
    status_ = new QLabel;
    stripLayout->addWidget(title_);
    stripLayout->addStretch();
    stripLayout->addWidget(status_);

    // Boxes are made through makeBox, so each one gets the font, colours and event filters the
    // editor needs.
    fields_ = new RecordFieldList([this](QWidget* parent) { return makeBox(parent); });

    // Bottom strip.
    ChangeIndicator = new QFrame;
    ChangeIndicator->setFixedSize(14, 14);
    ChangeIndicator->setFrameShape(QFrame::Box);
    ChangeIndicator->setAutoFillBackground(true);
    // The accessible name is always set; the tooltip only when pop-up hints are on.
    auto navButton = [this](QStyle::StandardPixmap icon, const QString& hint) {
        auto* b = new QToolButton;
        b->setIcon(style()->standardIcon(icon));
        b->setAccessibleName(hint);
        if (options_.popupHints)
            b->setToolTip(hint);
        return b;
    };
    BtnFirst = navButton(QStyle::SP_MediaSkipBackward, "first");
    BtnPrevious = navButton(QStyle::SP_MediaSeekBackward, "previous");
    BtnNext = navButton(QStyle::SP_MediaSeekForward, "next");
    BtnLast = navButton(QStyle::SP_MediaSkipForward, "last");
    SpinRows = new QSpinBox;
    // The range 1 to 10 matches the clamps in showEvent and SpinRowsChange.
    SpinRows->setRange(1, 10);
    LabelRows = new QLabel;
    CBApplyAutomatic = new QCheckBox("Apply automatic");
    BtnApply = new QPushButton("Apply Changes");
    BtnReady = new QPushButton("Ready");
    BtnCancel = new QPushButton("Cancel");
    // Without auto-default, a push button does not become the dialog's default when it takes
    // focus, so Enter never presses one.
    for (QPushButton* b : {BtnApply, BtnReady, BtnCancel})
        b->setAutoDefault(false);
    if (options_.popupHints) {
        BtnReady->setToolTip("Close window and save changes");
        BtnCancel->setToolTip("Close window and discard changes");
    }
    // Two lines, so that nothing is clipped at the smallest width: the record
    // controls above, the closing buttons below.
    auto* controls = new QHBoxLayout;
    controls->addWidget(ChangeIndicator);
    for (QToolButton* b : {BtnFirst, BtnPrevious, BtnNext, BtnLast})
        controls->addWidget(b);
    controls->addSpacing(12);
    controls->addWidget(SpinRows);
    controls->addWidget(LabelRows);
    controls->addSpacing(12);
    controls->addWidget(CBApplyAutomatic);
    controls->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnApply);
    buttons->addWidget(BtnReady);
    buttons->addWidget(BtnCancel);
    auto* bottom = new QVBoxLayout;
    bottom->addLayout(controls);
    bottom->addLayout(buttons);
    // The label is as wide as its widest text, so the layout does not shift as the count changes.
    LabelRows->setMinimumWidth(LabelRows->fontMetrics().horizontalAdvance("Set rows: 10") + 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(strip);
    layout->addWidget(fields_, 1);
    layout->addLayout(bottom);

    connect(BtnFirst, &QToolButton::clicked, this, &TEditAddForm::BtnFirstClick);
    connect(BtnPrevious, &QToolButton::clicked, this, &TEditAddForm::BtnPreviousClick);
    connect(BtnNext, &QToolButton::clicked, this, &TEditAddForm::BtnNextClick);
    connect(BtnLast, &QToolButton::clicked, this, &TEditAddForm::BtnLastClick);
    connect(BtnApply, &QPushButton::clicked, this, &TEditAddForm::BtnApplyClick);
    connect(BtnReady, &QPushButton::clicked, this, &TEditAddForm::BtnReadyClick);
    // Cancel goes through reject and so through done, which saves the placement too.
    connect(BtnCancel, &QPushButton::clicked, this, &TEditAddForm::reject);
    connect(SpinRows, &QSpinBox::valueChanged, this, &TEditAddForm::SpinRowsChange);
    connect(CBApplyAutomatic, &QCheckBox::toggled, this, &TEditAddForm::CBApplyAutomaticClick);

    // Placement comes first, then the boxes sized to the column count, then the record at the
    // start index; setChanged(false) clears anything that loading flagged.
    readPlacement();
    buildBoxes();
    loadRecord(index_);
    setChanged(false);
}

TEditAddForm::~TEditAddForm() = default;

bool TEditAddForm::applyAutomatic() const { return CBApplyAutomatic->isChecked(); }
QString TEditAddForm::titleText() const { return title_->text(); }
QString TEditAddForm::statusText() const { return status_->text(); }

int TEditAddForm::fieldBoxCount() const { return fields_->count(); }
QPlainTextEdit* TEditAddForm::fieldBox(int column) const { return fields_->box(column); }

void TEditAddForm::buildBoxes() {
    // Captions past the end of ColumnCaptions stay empty. The loaded vectors get one slot per
    // column, and loadRecord takes its column count from them.
    std::vector<QString> captions(doc_.ColumnCount);
    for (std::size_t c = 0; c < captions.size() && c < doc_.ColumnCaptions.size(); ++c)
        captions[c] = decodeText(options_.encoding, doc_.ColumnCaptions[c]);
    fields_->setCaptions(std::move(captions));
    loadedBytes_.assign(doc_.ColumnCount, {});
    loadedTexts_.assign(doc_.ColumnCount, {});
}

QPlainTextEdit* TEditAddForm::makeBox(QWidget* parent) {
    QPalette boxPalette;
    boxPalette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    boxPalette.setColor(QPalette::Text, Qt::black);
    auto* box = new QPlainTextEdit(parent);
    box->setFont(options_.font);
    box->setPalette(boxPalette);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setTabChangesFocus(true);
    box->document()->setDocumentMargin(1);  // one line of text fits a 20-pixel box
    box->installEventFilter(this);
    // The viewport gets the filter too, as mouse events go to it rather than to the box.
    box->viewport()->installEventFilter(this);
    // Text set while loading_ is on does not count as a change.
    connect(box, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            setChanged(true);
    });
    return box;
}

void TEditAddForm::loadRecord(std::size_t index) {
    loading_ = true;
    const std::size_t columns = loadedBytes_.size();
    if (mode_ == EditorMode::Edit) {
        // Exactly columns fields are requested, and each is kept as bytes and as decoded text, so
        // that boxFields can recognise an untouched box.
        auto fields = RecordFields(doc_, index, columns);
        for (std::size_t c = 0; c < columns; ++c) {
            loadedTexts_[c] = decodeText(options_.encoding, fields[c]);
            loadedBytes_[c] = std::move(fields[c]);
        }
        fields_->setTexts(loadedTexts_);
    } else {
        // Insert and Add start from empty boxes.
        loadedBytes_.assign(columns, {});
        loadedTexts_.assign(columns, {});
        fields_->clearTexts();
    }
    loading_ = false;
    setChanged(false);
}

void TEditAddForm::setChanged(bool on) {
    changed_ = on;
    BtnApply->setEnabled(on);
    QPalette p = ChangeIndicator->palette();
    // Red while changes are unapplied, green otherwise.
    p.setColor(QPalette::Window, on ? QColor(Qt::red) : QColor(0x00, 0xFF, 0x00));
    ChangeIndicator->setPalette(p);
}

void TEditAddForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show sets things up; later shows keep whatever the user set.
    if (!firstShow_)
        return;
    firstShow_ = false;
    rows_ = std::clamp(options_.rowsPerBox, 1, 10);
    {
        // The blocker keeps setValue from calling SpinRowsChange, and the direct call afterwards
        // applies the clamped value once: a stored 0 becomes 1 and a 15 becomes 10.
        QSignalBlocker block(SpinRows);
        SpinRows->setValue(rows_);
    }
    SpinRowsChange(rows_);
    // Edit keeps the record the constructor loaded; the other modes are cleared again.
    if (mode_ != EditorMode::Edit)
        loadRecord(index_);
    CBApplyAutomatic->setChecked(options_.applyAutomatic);
    // setChecked emits toggled only when the state changes, so the direct call makes the Apply
    // button match in every case.
    CBApplyAutomaticClick(options_.applyAutomatic);
    switch (mode_) {
    case EditorMode::Edit: title_->setText("Edit Record [" + QString::number(index_ + 1) + "]"); break;
    case EditorMode::Insert: title_->setText("Insert Record"); break;
    case EditorMode::Add: title_->setText("Add Record"); break;
    }
    if (fields_->count() > 0)
        fields_->focusField(0);
    setChanged(false);
}

std::vector<std::string> TEditAddForm::boxFields() const {
    std::vector<std::string> fields;
    fields.reserve(loadedBytes_.size());
    for (std::size_t c = 0; c < loadedBytes_.size(); ++c) {
        const QString text = fields_->text(int(c));
        // An untouched box gives back the bytes it was loaded from; an edited one is encoded.
        fields.push_back(text == loadedTexts_[c] ? loadedBytes_[c]
                                                  : encodeText(options_.encoding, text));
    }
    return fields;
}

void TEditAddForm::BtnApplyClick() {
    const auto fields = boxFields();
    const ApplyRecordResult written = ApplyRecord(doc_, mode_, index_, fields, options_.quote);
    if (applied)
        applied(mode_ != EditorMode::Add && written.row != index_ ? EditorMode::Add : mode_, written.row, fields);
    // The boxes now hold what was written.
    for (std::size_t c = 0; c < fields.size(); ++c) {
        // With the written fields as the new loaded bytes, a second Apply of unchanged boxes
        // writes the same bytes again.
        loadedBytes_[c] = fields[c];
        loadedTexts_[c] = fields_->text(int(c));
    }
    emit recordsChanged();
    setChanged(false);
}

void TEditAddForm::askSave() {
    // Acts only on unapplied changes: with auto-apply on it writes without asking, otherwise only
    // on Yes.
    if (changed_ && (CBApplyAutomatic->isChecked() ||
                     MessageBoxes::confirm(this, "Save changes") == QMessageBox::Yes))
        BtnApplyClick();
    // The flag is cleared even when the user declines, so the discarded edits are not offered
    // again; the next loadRecord replaces them.
    setChanged(false);
}

void TEditAddForm::navigateTo(std::size_t index) {
    index_ = index;
    loadRecord(index_);
    if (mode_ == EditorMode::Edit)
        title_->setText("Edit record [" + QString::number(index_ + 1) + "]");
}

void TEditAddForm::BtnNextClick() {
    askSave();
    const std::size_t size = doc_.Records.size();
    // Wraps to the first record: with 5 records, index 4 goes to 0.
    navigateTo(size == 0 || index_ + 1 >= size ? 0 : index_ + 1);
}

void TEditAddForm::BtnPreviousClick() {
    askSave();
    const std::size_t size = doc_.Records.size();
    // Wraps to the last record: with 5 records, index 0 goes to 4, and an index past the end also
    // goes to 4.
    navigateTo(size == 0 ? 0 : index_ == 0 || index_ >= size ? size - 1 : index_ - 1);
}

void TEditAddForm::BtnFirstClick() {
    // Already on the first record: no question is asked and nothing is reloaded.
    if (index_ == 0)
        return;
    askSave();
    navigateTo(0);
}

void TEditAddForm::BtnLastClick() {
    const std::size_t size = doc_.Records.size();
    // On an empty document or the last record it does nothing, without asking.
    if (size == 0 || index_ == size - 1)
        return;
    askSave();
    // The size is read again, since the apply that askSave may run can change the record count.
    navigateTo(doc_.Records.size() - 1);
}

void TEditAddForm::BtnReadyClick() {
    askSave();
    accept();
}

void TEditAddForm::SpinRowsChange(int rows) {
    // Clamped as well, since showEvent calls this directly.
    rows_ = std::clamp(rows, 1, 10);
    fields_->setRowsPerBox(rows_);
    LabelRows->setText("Set rows: " + QString::number(rows_));
}

// Apply is hidden while changes are applied automatically.
void TEditAddForm::CBApplyAutomaticClick(bool on) { BtnApply->setVisible(!on); }

void TEditAddForm::showCursorStatus(QPlainTextEdit* box) {
    const QTextCursor cursor = box->textCursor();
    const QTextBlock block = cursor.block();
    // firstLineNumber counts the wrapped lines of earlier blocks; the line within this block is
    // added and the column is taken from that line's start. In a block wrapped after 25
    // characters, position 30 gives the block's second line and column index 5, shown as Column:
    // 6.
    int row = block.firstLineNumber(), column = cursor.positionInBlock();
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
        if (line.isValid()) {
            row += line.lineNumber();
            column -= line.textStart();
        }
    }
    status_->setText("Row: " + QString::number(row + 1) + ", Column: " + QString::number(column + 1) +
                     ", Length: " + QString::number(box->toPlainText().size() + 1));
}

bool TEditAddForm::eventFilter(QObject* watched, QEvent* event) {
    QPlainTextEdit* box = qobject_cast<QPlainTextEdit*>(watched);
    // For the viewport, the box is its parent.
    if (!box && watched->parent())
        box = qobject_cast<QPlainTextEdit*>(watched->parent());  // the box's viewport
    if (box) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Swallowing the key keeps the text on a single line.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;  // a field takes no line break
        } else if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease) {
            // On release the cursor has already moved, so the status shows where it is now.
            showCursorStatus(box);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEditAddForm::readPlacement() {
    int left = 10, top = 10, width = 550, height = 420;
    if (ini_) {
        left = ini_->readInteger(kPlacement, "Left", left);
        top = ini_->readInteger(kPlacement, "Top", top);
        width = ini_->readInteger(kPlacement, "Width", width);
        height = ini_->readInteger(kPlacement, "Height", height);
    }
    // Stored sizes below the dialog's minimum are raised to 550 by 230; the position is used as
    // stored.
    setGeometry(left, top, std::max(width, 550), std::max(height, 230));
}

void TEditAddForm::writePlacement() {
    if (!ini_)
        return;
    const QRect g = geometry();
    ini_->refresh();  // others write the same file: keep what they wrote
    ini_->writeInteger(kPlacement, "Top", g.top());
    ini_->writeInteger(kPlacement, "Left", g.left());
    ini_->writeInteger(kPlacement, "Width", g.width());
    ini_->writeInteger(kPlacement, "Height", g.height());
    // Written out at once, so the next editor finds the placement.
    ini_->save();
}

void TEditAddForm::done(int result) {
    // done is reached by accept and by reject, so Ready, Cancel and Esc all save the placement.
    writePlacement();
    QDialog::done(result);
}

}  // namespace rivel::ui
