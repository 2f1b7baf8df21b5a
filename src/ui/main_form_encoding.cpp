// The file's encoding in the main window: the status bar panel that names it and
// reopens the file in a code page, the offer made for a file that is not valid
// UTF-8, the display encoding of the grid, and the encoding a "Save as" writes.
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include "files/unmappable.h"
#include "ui/csv_list_view.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/record_commands.h"
#include "ui/recent_files_list.h"
#include "ui/resources.h"
#include "ui/text_form.h"

namespace rivel::ui {

namespace {

// The code page offered first for a file that is not valid UTF-8.
const FileEncoding kCommonCodePage{FileEncodingKind::CodePage, 1252};

// What the reopen menu offers: UTF-8 and the code pages of the save list.
std::vector<FileEncoding> reopenEncodings() {
    std::vector<FileEncoding> list{{FileEncodingKind::Utf8}};
    for (const FileEncoding& e : SaveEncodings())
        if (e.kind == FileEncodingKind::CodePage)
            list.push_back(e);
    return list;
}

QString nameOf(const FileEncoding& encoding) { return QString::fromStdString(EncodingName(encoding)); }

// The most unmappable characters listed before the user decides.
constexpr std::size_t kListedUnmappable = 1000;

}  // namespace

void MainForm::createEncodingPanel() {
    encodingPanel_ = new QToolButton(statusBar());
    encodingPanel_->setObjectName("EncodingPanel");
    encodingPanel_->setAutoRaise(true);
    encodingPanel_->setPopupMode(QToolButton::InstantPopup);
    encodingPanel_->setToolTip(QStringLiteral("The file's encoding: read the file again in another one"));
    auto* menu = new QMenu(encodingPanel_);
    for (const FileEncoding& e : reopenEncodings())
        menu->addAction(QStringLiteral("Reopen as ") + nameOf(e), this, [this, e] { ReopenInEncoding(e); });
    encodingPanel_->setMenu(menu);
    encodingOffer_ = new QPushButton(statusBar());
    encodingOffer_->setObjectName("EncodingOffer");
    encodingOffer_->setToolTip(QStringLiteral("This file is not valid UTF-8: read it in a code page "
                                              "(the status bar's encoding offers others)"));
    encodingOffer_->hide();
    connect(encodingOffer_, &QPushButton::clicked, this, [this] { ReopenInEncoding(kCommonCodePage); });
    fileLoaded.push_back([this] {
        applyDisplayEncoding();
        updateEncodingPanel();
        offerCodePageIfInvalid();
    });
    fileClosed.push_back([this] {
        encodingOffer_->hide();
        updateEncodingPanel();
    });
}

void MainForm::applyDisplayEncoding() {
    // Records of a decoded file (a Unicode form with its mark, or a code page chosen
    // for the file) are UTF-8 whatever the character set says.
    const bool decoded = doc_.SourceEncoding.converts();
    grid_->csvModel()->setEncoding(decoded ? Encoding::utf8()
                                           : Encoding::forCharset(settings_.lCharSet,
                                                                  charSetValue(charSetBox_->itemText(settings_.charset))));
    grid_->csvModel()->rowsChanged();
    emit grid_->csvModel()->headerDataChanged(Qt::Horizontal, 0, std::max(0, int(doc_.ColumnCount) - 1));
}

void MainForm::updateEncodingPanel() {
    const bool open = doc_.isOpen() && doc_.LoadSucceeded;
    QString text;
    if (open) {
        if (doc_.SourceEncoding.converts())
            text = nameOf(doc_.SourceEncoding);
        else if (grid_->csvModel()->encoding().codePage() == 65001)
            text = QStringLiteral("UTF-8");
        else
            text = nameOf({FileEncodingKind::CodePage, grid_->csvModel()->encoding().codePage()});
    }
    encodingPanel_->setText(text);
    // A file known by its byte-order mark is read in its Unicode form, never in a code page.
    encodingPanel_->setEnabled(open && !doc_.SourceEncoding.isWide());
}

QString MainForm::encodingStatusText() const { return encodingPanel_->text(); }

QString MainForm::encodingOfferText() const { return encodingOffer_->isHidden() ? QString() : encodingOffer_->text(); }

void MainForm::offerCodePageIfInvalid() {
    encodingOffer_->hide();
    const std::optional<bool> found = std::exchange(loadedUtf8Valid_, std::nullopt);  // by the load itself
    if (doc_.SourceEncoding.converts() || grid_->csvModel()->encoding().codePage() != 65001)
        return;
    bool valid = found.value_or(true);
    if (!found) {  // a load that did not look: every line read again
        for (std::size_t i = 0; valid && i < doc_.HeadLines.size(); ++i)
            valid = IsValidUtf8(doc_.HeadLines[i]);
        for (std::size_t i = 0; valid && i < doc_.Records.size(); ++i)
            valid = IsValidUtf8(doc_.Records[i]);
    }
    if (valid)
        return;
    SetStatusText(QStringLiteral(" This file is not valid UTF-8: its stray bytes are shown as they are"));
    encodingOffer_->setText(QStringLiteral("Reopen as ") + nameOf(kCommonCodePage));
    encodingOffer_->show();
}

std::optional<FileEncoding> MainForm::rememberedEncoding(const QString& path) const {
    if (!records_)
        return std::nullopt;
    const QString name = records_->mru().fileEncoding(path);
    if (name.isEmpty())
        return std::nullopt;
    return EncodingFromName(name.toStdString());
}

void MainForm::ReopenInEncoding(const FileEncoding& encoding) {
    if (state_ != TUiState::Browse || !doc_.isOpen())
        return;
    AskSaveChanges();
    const QString path = QString::fromStdString(doc_.FileName);
    TrvlMRU& mru = records_->mru();
    if (!mru.files().contains(path))
        mru.AddFile(path);
    // UTF-8 is what a file without a choice is read in: choosing it forgets the choice.
    mru.setFileEncoding(path, encoding.kind == FileEncodingKind::Utf8 ? QString() : nameOf(encoding));
    encodingOffer_->hide();
    RefreshCommand(false);
}

bool MainForm::confirmSaveEncoding(const FileEncoding& target) {
    if (target == doc_.SourceEncoding || !target.converts())
        return true;
    std::size_t total = 0;
    const auto list = FindUnmappable(doc_, target, kListedUnmappable, &total);
    if (total == 0)
        return true;
    QString text;
    for (const auto& u : list)
        text += QString::fromStdString(UnmappableLine(u)) + '\n';
    if (total > list.size())
        text += QStringLiteral("... and %1 more\n").arg(total - list.size());
    const QString title = QStringLiteral("%1 characters cannot be written in %2").arg(total).arg(nameOf(target));
    textForm()->showText(title, text);
    return MessageBoxes::confirm(this, title + QStringLiteral(" (listed in the text form).\r\n\r\n"
                                                              "Yes: write them as \"?\"\r\nNo: do not save")) ==
           QMessageBox::Yes;
}

}  // namespace rivel::ui
