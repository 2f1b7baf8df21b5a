/*
 * Builds the single line of an empty delimited file and writes it, and provides a dialog that
 * collects a separator, a field count and a file name. The file name comes only from the Browse
 * button, which runs a save dialog and shows the choice, elided, in a label. OK accepts only when
 * both a name and a separator are present. The caller then reads separator(), fieldCount() and
 * fileName().
 */
#include "ui/new_file_window.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "files/ini_file.h"
#include "ui/message_boxes.h"

namespace rivel::ui {

// Joins fields - 1 copies of the separator: "," with 5 fields gives the single line ",,,,". One
// field or fewer gives an empty list, not an empty line.
RecordList NewFileLines(std::string_view separator, int fields) {
    RecordList lines;
    if (fields > 1) {
        std::string line;
        for (int i = 1; i < fields; ++i)
            line += separator;
        lines.push_back(line);
    }
    return lines;
}

WriteResult CreateNewFile(const std::string& path, std::string_view separator, int fields, int backups) {
    // A file of that name is backed up here, when the new one is written, and
    // not when the name is chosen: a Cancel after choosing leaves it in place.
    return writeLinesSafely(path, nullptr, NewFileLines(separator, fields), LineEnd::Normal, backups);
}

Tnew_file_form::Tnew_file_form(IniFile* ini, const QString& programFolder, QWidget* parent)
    : QDialog(parent), ini_(ini), programFolder_(programFolder) {
    setWindowTitle("Rivel");
    auto* header = new QLabel("create a new CSV file");
    QFont big = header->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    header->setFont(big);

    // Starts as a comma, and the line edit accepts at most one character.
    NewSep = new QLineEdit(",");
    NewSep->setMaxLength(1);
    // One printable ASCII character: the separator is one byte in every encoding.
    NewSep->setValidator(new QRegularExpressionValidator(QRegularExpression("[\\x20-\\x7e]?"), NewSep));
    NewSep->setFixedWidth(40);
    NewCount = new QSpinBox;
    // The field count runs from 1 to 1000 and starts at 5.
    NewCount->setRange(1, 1000);
    NewCount->setValue(5);
    NewCount->setFixedWidth(80);
    NewName = new QLabel;
    NewName->setFrameShape(QFrame::StyledPanel);
    NewName->setMinimumWidth(280);
    BtnBrowse = new QPushButton("...");
    BtnBrowse->setFixedWidth(32);
    BtnOK = new QPushButton("OK");
    BtnCancel = new QPushButton("Cancel");

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(NewName, 1);
    nameRow->addWidget(BtnBrowse);
    auto* form = new QFormLayout;
    form->addRow("Separator:", NewSep);
    form->addRow("Number of Fields:", NewCount);
    form->addRow("Filename:", nameRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addSpacing(6);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(BtnBrowse, &QPushButton::clicked, this, &Tnew_file_form::BtnBrowseClick);
    connect(BtnOK, &QPushButton::clicked, this, &Tnew_file_form::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &Tnew_file_form::reject);
}

std::string Tnew_file_form::separator() const { return NewSep->text().toStdString(); }
int Tnew_file_form::fieldCount() const { return NewCount->value(); }

// The full name is kept in fileName_ and in the tooltip. The label shows it elided in the middle
// to fit its current width less 8 pixels, so a long path keeps both its start and its file name.
void Tnew_file_form::setFileName(const QString& name) {
    fileName_ = name;
    NewName->setToolTip(name);
    NewName->setText(NewName->fontMetrics().elidedText(name, Qt::ElideMiddle, NewName->width() - 8));
}

void Tnew_file_form::BtnBrowseClick() {
    const QString title = "save the new CSV file as ...";
    QString chosen;
    // With a settings file, the dialog remembers its folder under kSaveDialogKeys. Without one, it
    // opens in the program folder with filter index 0, and the chosen filter is discarded.
    if (ini_) {
        chosen = runRememberedFileDialog(this, *ini_, true, title, kSaveDialogKeys, programFolder_, fileDialogHook);
    } else {
        int chosenFilter = 0;
        chosen = runFileDialog(this, true, title, programFolder_, 0, &chosenFilter, fileDialogHook);
    }
    // Cancel returns an empty string, which leaves any earlier name in place.
    if (!chosen.isEmpty())
        setFileName(chosen);
}

void Tnew_file_form::BtnOKClick() {
    // A missing name or separator shows "Nothing to do" with a single Yes button under the default
    // Information caption. The dialog then rejects, so the caller creates nothing.
    if (fileName_.isEmpty() || NewSep->text().isEmpty() || NewCount->value() == 0) {
        MessageBoxes::information(this, "Nothing to do", {}, QMessageBox::Yes);
        reject();
        return;
    }
    accept();
}

}  // namespace rivel::ui
