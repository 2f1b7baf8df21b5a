// The main window's settings: locating the settings file, applying the keys at
// start-up, writing them at exit, and the commands around them (Portable, the
// ini path, the special folders, font, character set, help).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include "files/locate_settings.h"
#include "ui/csv_list_view.h"
#include "ui/history_combo_box.h"
#include "ui/main_form.h"
#include "ui/message_boxes.h"
#include "ui/resources.h"

namespace rivel::ui {

// Builds the standard folder paths from the environment, replaces the program folder with this
// window's own, and lets LocateSettings choose the folder, ini file and history file for the
// requested mode. When a portable request is refused, a warning is shown but the returned location
// is still taken. ActPortable is then checked from the mode that was granted, not the one that was
// asked for.
void MainForm::locateSettings(bool portable) {
    SettingsPaths paths = SettingsPaths::fromEnvironment();
    paths.programFolder = programFolder_;
    const SettingsLocation location = LocateSettings(portable, paths);
    if (location.portableRefused)
        MessageBoxes::warning(this, QStringLiteral("You don't have rights to set Rivel in Portable Mode"),
                              QStringLiteral("Rivel"));
    portable_ = location.portable;
    iniFolder_ = location.folder;
    iniFile_ = location.file;
    historyFile_ = location.historyFile;
    portablePanel_->setText(QString::fromStdString(location.statusText));
    ActPortable->setChecked(portable_);
}

// Does nothing while creating_ is set. Otherwise it asks locateSettings for the opposite of the
// current mode, and locateSettings records whatever mode it actually gets.
void MainForm::togglePortable() {
    if (creating_)
        return;
    locateSettings(!portable_);
}

void MainForm::readWindowSettings() {
    const MainSettings& s = settings_;
    // Placement: a normal window takes its sizes; minimised or maximised is applied once shown.
    pendingWindowState_ = s.State;
    if (s.State == 1) {
        resize(std::max(s.Width, 860), s.Height);
        move(s.Left, s.Top);
    }
    // The second pane gets the rest of the saved width, but never less than 100 pixels: Width 1000
    // with splitter001 200 gives {200, 800}, and Width 250 gives {200, 100}. A first pane of 15 or
    // less counts as a hidden panel for the menu check.
    jumpSplitter_->setSizes({s.splitter001, std::max(100, s.Width - s.splitter001)});
    toolSplitter_->setSizes({s.splitter002, std::max(100, s.Width - s.splitter002)});
    ActShowColumnPanel->setChecked(s.splitter001 > 15);
    ActShowNavPanel->setChecked(s.splitter002 > 15);

    // Only tabpos 2 puts the tabs at the bottom; every other value gives North.
    pages_->setTabPosition(s.tabpos == 2 ? QTabWidget::South : QTabWidget::North);
    applyTabLook();
    timeLabel_->setVisible(s.tlabel);
    // A saved page index outside the current page count is ignored, and the page already shown
    // stays current.
    if (s.pcact >= 0 && s.pcact < pages_->count())
        pages_->setCurrentIndex(s.pcact);
    ActShowTabs->setChecked(s.zGroot);
    toolPanel_->setVisible(s.zGroot);
    plusButton_->setText(s.zGroot ? "+" : "-");

    applyGridLook();
    // The saved index is clamped into the box: with five entries, 9 becomes 4 and -1 becomes 0.
    // applyCharSet then stores the clamped index back into settings_.charset.
    charSetBox_->setCurrentIndex(std::clamp(s.charset, 0, charSetBox_->count() - 1));
    charSetBoxAction_->setVisible(!s.lCharSet);
    applyCharSet(charSetBox_->currentIndex());

    SelectSeparator(separatorFromSetting(s.sep));
    ActDetectSep->setChecked(s.lDetectSep);
    ActCellEdit->setChecked(s.lCellEdit);
    grid_->setCellEditMode(s.lCellEdit);
    setFileDialogFilters(s.cDialFilter);

    doc_.UseStartRowAsCaptions = s.firstrow;
    CBUseFirstRow->setChecked(s.firstrow);
    doc_.KeepStartRow = s.firstrowKV;
    CBKeepStartRow->setChecked(s.firstrowKV);
    // Without firstrowKV the start row falls back to 1; with it, a saved value of 0 or below is
    // raised to 1.
    doc_.StartRow = s.firstrowKV ? std::max(1, s.firstrowValue) : 1;
    SpinStartRow->setValue(doc_.StartRow);
    doc_.CaptionBase = s.Colstart;
    doc_.CaptionPrefix = s.cColNameIndex;
}

void MainForm::applyTabLook() {
    // 0 tabs, 1 buttons, 2 flat buttons; other values leave the look as it is.
    if (settings_.TStyle == 0)
        pages_->setDocumentMode(false);
    else if (settings_.TStyle == 1 || settings_.TStyle == 2)
        pages_->setDocumentMode(true);
}

// Builds the grid font from fontLV and fontLVH and sizes rows to the font height plus 4 pixels. It
// hands the model a bold copy of the font, the two row colours and the evenodd flag, then sets the
// grid lines and the background. Each colour key comes with its own fallback colour passed to
// colorFromSetting.
void MainForm::applyGridLook() {
    const MainSettings& s = settings_;
    QFont font(QString::fromStdString(s.fontLV));
    // fontLVH is used by its magnitude, so the negative heights that chooseFont stores work: -12
    // gives 12 pixels, 0 gives 11, and anything under 6 is raised to 6.
    font.setPixelSize(std::max(6, std::abs(s.fontLVH == 0 ? 11 : s.fontLVH)));
    grid_->setFont(font);
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    QFont bold = font;
    bold.setBold(true);
    CsvTableModel* model = grid_->csvModel();
    model->setBoldFont(bold);
    model->setColors({colorFromSetting(s.OColor, QColor(0xFF, 0xFF, 0xC1)),
                      colorFromSetting(s.EColor, QColor(0xFE, 0xFF, 0xE1)), s.evenodd});
    grid_->setShowGrid(s.GL);
    setGridBackground(colorFromSetting(s.BGColor, QColor(0xFF, 0xFF, 0xE1)));
}

// Reapplies the look after the grid settings change. The current charset index is applied again,
// so the display encoding and its panel follow as well.
void MainForm::ApplyGridSettings() {
    applyGridLook();
    charSetBoxAction_->setVisible(!settings_.lCharSet);
    applyCharSet(charSetBox_->currentIndex());
}

// Runs only in Browse. Every column gets the same width, colwidth, while the hourglass is shown.
void MainForm::ResetColumnWidths() {
    if (state_ != TUiState::Browse)
        return;
    BeginHourglass();
    for (int c = 0; c < grid_->csvModel()->columnCount(); ++c)
        grid_->setColumnWidth(c, settings_.colwidth);
    EndHourglass();
}

void MainForm::applyCharSet(int index) {
    settings_.charset = index;
    applyDisplayEncoding();
    updateEncodingPanel();
}

// Conversion follows whatever encoding the grid's model uses at the moment of the call.
QString MainForm::decode(std::string_view bytes) const { return grid_->csvModel()->decode(bytes); }
std::string MainForm::encode(const QString& text) const { return grid_->csvModel()->encode(text); }

void MainForm::chooseFont() {
    if (state_ != TUiState::Browse)
        return;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, grid_->font(), this);
    if (!ok)
        return;
    settings_.fontLV = chosen.family().toStdString();
    // A font given in points is converted at 96 pixels per inch and rounded: 9 pt gives 9 * 96 /
    // 72 = 12 pixels, and 10 pt gives 13.33 + 0.5, truncated to 13. The height is stored negative,
    // and applyGridLook takes its magnitude.
    const int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize() : int(chosen.pointSizeF() * 96.0 / 72.0 + 0.5);
    settings_.fontLVH = -pixels;
    applyGridLook();
}

void MainForm::showIniPath() {
    MessageBoxes::information(this, QString::fromStdString(iniFolder_), QStringLiteral("Current Ini Path"));
}

void MainForm::showSpecialPaths() {
    const SettingsPaths paths = SettingsPaths::fromEnvironment();
    MessageBoxes::information(this, QStringLiteral("CSIDL_APPDATA: ") + QString::fromStdString(paths.roamingAppData) +
                                        "\r" + QStringLiteral("CSIDL_COMMON_APPDATA: ") +
                                        QString::fromStdString(paths.commonAppData) + "\r" +
                                        QStringLiteral("CSIDL_LOCAL_APPDATA: ") +
                                        QString::fromStdString(paths.localAppData));
}

void MainForm::showHelp() {
    // Beside the program in a build or a portable copy; in share/rivel/ when installed.
    const QString folder = QString::fromStdString(programFolder_);
    const QString path = folder + QStringLiteral("rivelhelp.html");
    const QString installed = folder + QStringLiteral("../share/rivel/rivelhelp.html");
    // The copy beside the program is preferred. programFolder_ is joined with no separator added,
    // so it must already end in one. When neither file exists, the message names only the first
    // path.
    const QString found = QFileInfo::exists(path) ? path : QFileInfo::exists(installed) ? installed : QString();
    if (found.isEmpty()) {
        MessageBoxes::information(this, QStringLiteral("Help File\r\n") + path + QStringLiteral("\r\ndoes not exist"));
        return;
    }
    // canonicalFilePath resolves the ../ step: a program folder of /opt/rivel/bin/ gives
    // /opt/rivel/share/rivel/rivelhelp.html.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(found).canonicalFilePath()));
}

void MainForm::WriteSettingsNow() {
    // The history boxes of the window go to the history file first.
    for (THistoryComboBox* box : findChildren<THistoryComboBox*>())
        if (box->iniFile)
            box->SaveHistory();
    IniFile ini(iniFile_);  // other windows keep their keys in the same file
    // Each hook in writingSettings writes its own keys into this IniFile before the main window's
    // keys are written, and everything reaches disk in the single save at the end.
    for (auto& hook : writingSettings)
        hook(ini);
    // The settings are refreshed from the widgets here, because the controls may have changed
    // since readWindowSettings applied them.
    MainSettings& s = settings_;
    s.sep = separatorForSetting(ReadSeparator());
    s.lDetectSep = ActDetectSep->isChecked();
    s.LastUsedFile = doc_.FileName;
    s.firstrow = CBUseFirstRow->isChecked();
    s.firstrowKV = CBKeepStartRow->isChecked();
    s.firstrowValue = SpinStartRow->value();
    s.cColNameIndex = CBColName->currentText().toStdString();
    switch (pages_->tabPosition()) {
    case QTabWidget::North: s.tabpos = 1; break;
    case QTabWidget::South: s.tabpos = 2; break;
    case QTabWidget::West: s.tabpos = 3; break;
    case QTabWidget::East: s.tabpos = 4; break;
    }
    s.pcact = pages_->currentIndex();
    s.zGroot = ActShowTabs->isChecked();
    s.charset = charSetBox_->currentIndex();
    s.lCellEdit = ActCellEdit->isChecked();
    // Position and size are stored only for a normal window. A window closed minimised (2) or
    // maximised (3) therefore keeps the last normal geometry for its next restore.
    if (isMinimized())
        s.State = 2;
    else if (isMaximized())
        s.State = 3;
    else {
        s.State = 1;
        s.Width = width();
        s.Height = height();
        s.Top = y();
        s.Left = x();
    }
    // value(0) yields 0 when a splitter reports no sizes.
    s.splitter001 = jumpSplitter_->sizes().value(0);
    s.splitter002 = toolSplitter_->sizes().value(0);
    // Column widths are captured and written only when lcolwidth is on and the grid is in Browse;
    // otherwise WriteSettings is told to leave them out.
    const bool widths = s.lcolwidth && state_ == TUiState::Browse;
    if (widths)
        s.widths = grid_->columnWidths();
    WriteSettings(ini, s, widths);
    ini.save();
}

// Writes only the column widths, immediately, in its own save of the ini file. With tell set and
// lcolwidth off, the user is pointed to the menu option that also includes widths when the
// settings are written.
void MainForm::SaveColumnWidths(bool tell) {
    if (state_ != TUiState::Browse)
        return;
    settings_.widths = grid_->columnWidths();
    IniFile ini(iniFile_);
    WriteColumnWidths(ini, settings_);
    ini.save();
    if (tell && !settings_.lcolwidth)
        MessageBoxes::information(this, QStringLiteral("Please enable [save column widths] in menu [options][view]"));
}

}  // namespace rivel::ui
