#pragma once
// The modal "Options" window: program-wide settings on six pages reached through
// a navigation tree, the file-dialog filters, the XML encodings, and the desktop
// entries (association, "Open with Rivel", a launcher on the desktop).
//
// Controls start from the main window's current state, not from the settings
// file. Some changes show at once (hints, time label, colours, grid lines, tab
// look, column-width switches, the filter list); the rest is taken over by OK.
// Cancel puts back what showed at once, except what is listed as kept (the
// even/odd switch, the column-width switches, grid lines, an applied width and
// the filter list).
#include <QColor>
#include <QDialog>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "files/desktop_integration.h"
#include "files/option_lists.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace rivel::ui {

class MainForm;

// The filter rows: a press and a move of two pixels drag a row; a drop on another
// row hands both rows to the window, which rebuilds the list from its rules. The
// Delete key deletes the selected row.
class FilterListView : public QTreeWidget {
public:
    explicit FilterListView(QWidget* parent = nullptr);
    std::function<void(int from, int to)> dropped;
    std::function<void()> deletePressed;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPoint pressPos_;
};

class TOptionForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptionForm(MainForm& form);
    ~TOptionForm() override;

    // Where the desktop entries go (tests point them at a temporary folder).
    DesktopPaths desktopPaths = DesktopPaths::fromEnvironment();
    // The program the desktop entries start.
    QString programPath;

    // --- pages and controls, named as their captions say ---
    QTreeWidget* navigation = nullptr;
    QStackedWidget* pages = nullptr;
    // misc
    QCheckBox* CBShowHints = nullptr;
    QRadioButton* RBHintPopup = nullptr;
    QRadioButton* RBHintStatusbar = nullptr;
    QCheckBox* CBLastUsedFile = nullptr;
    QCheckBox* CBTrim = nullptr;
    QCheckBox* CBTimeLabel = nullptr;
    QSpinBox* SpinRecentFiles = nullptr;
    QCheckBox* CBCharsetAuto = nullptr;
    QCheckBox* CBColumnSort = nullptr;
    QRadioButton* RBSortLeft = nullptr;
    QRadioButton* RBSortRight = nullptr;
    QCheckBox* CBCaseSens = nullptr;
    QCheckBox* CBShowErrors = nullptr;
    QSpinBox* SpinBackups = nullptr;
    QCheckBox* CBTaskbarName = nullptr;
    QCheckBox* CBTaskbarFullPath = nullptr;
    QRadioButton* RBColStartOne = nullptr;
    QRadioButton* RBColStartZero = nullptr;
    QCheckBox* CBActionLog = nullptr;
    QLineEdit* EditScriptFolder = nullptr;
    QPushButton* BtnScriptFolder = nullptr;
    // double quotes
    QCheckBox* CBDQ = nullptr;
    QRadioButton* RBDQAlphaNumeric = nullptr;
    QRadioButton* RBDQAlpha = nullptr;
    QCheckBox* CBDQEmpty = nullptr;
    // filters
    FilterListView* filterList = nullptr;
    QLineEdit* EditFilterName = nullptr;
    QLineEdit* EditFilter = nullptr;
    QPushButton* BtnFilterAdd = nullptr;
    QPushButton* BtnFilterReplace = nullptr;
    QPushButton* BtnFilterDelete = nullptr;
    // file ext / shortcut
    QLineEdit* EditExtension = nullptr;
    QLineEdit* EditFileType = nullptr;
    QLineEdit* EditDescription = nullptr;
    QPushButton* BtnAssociate = nullptr;
    QPushButton* BtnRemoveAssociation = nullptr;
    QPushButton* BtnAddOpenWith = nullptr;
    QPushButton* BtnRemoveOpenWith = nullptr;
    QLineEdit* EditShortcut = nullptr;
    QPushButton* BtnShortcut = nullptr;
    QLabel* LSystemInfo = nullptr;
    // listview
    QLabel* SwatchOdd = nullptr;
    QLabel* SwatchEven = nullptr;
    QLabel* SwatchBackground = nullptr;
    QPushButton* BtnOddColor = nullptr;
    QPushButton* BtnEvenColor = nullptr;
    QPushButton* BtnBackgroundColor = nullptr;
    QPushButton* BtnDefaultColors = nullptr;
    QCheckBox* CBEvenOdd = nullptr;
    QCheckBox* CBBackgroundIsEven = nullptr;
    QCheckBox* CBSaveWidths = nullptr;
    QCheckBox* CBMinWidth = nullptr;
    QSpinBox* SpinMinWidth = nullptr;
    QSpinBox* SpinColumnWidth = nullptr;
    QPushButton* BtnApplyWidth = nullptr;
    QCheckBox* CBGridLines = nullptr;
    QRadioButton* RBTabs = nullptr;
    QRadioButton* RBButtons = nullptr;
    QRadioButton* RBFlatButtons = nullptr;
    QRadioButton* RBTabTop = nullptr;
    QRadioButton* RBTabBottom = nullptr;
    QCheckBox* CBCellEdit = nullptr;
    // XML encodings
    QListWidget* encodingList = nullptr;
    QLabel* LEncodingCount = nullptr;
    QLineEdit* EditEncoding = nullptr;
    QPushButton* BtnEncodingAdd = nullptr;
    QPushButton* BtnEncodingReplace = nullptr;
    QPushButton* BtnEncodingDelete = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    // The colour dialog, or a test's answer in its place (invalid for Cancel).
    std::function<QColor(const QColor& current)> chooseColor;
    // The folder dialog, or a test's answer in its place (empty for Cancel).
    std::function<QString(const QString& current)> chooseFolder;

    // The rules behind the buttons, for the buttons and for tests.
    void ShowPage(int page);
    void OkClick();
    void CancelClick();
    void SetOddColor(const QColor& color);
    void SetEvenColor(const QColor& color);
    void SetBackgroundColor(const QColor& color);
    void DefaultColorsClick();
    void FilterAddClick();
    void FilterReplaceClick();
    void FilterDeleteClick(bool ask = true);
    void FilterDropped(int from, int to);
    void EncodingAddClick();
    void EncodingReplaceClick();
    void EncodingDeleteClick();
    void AssociateClick();
    void RemoveAssociationClick();
    void AddOpenWithClick();
    void RemoveOpenWithClick();
    void CreateShortcutClick();
    const std::vector<DialogFilter>& filters() const { return filters_; }
    const EncodingList& encodings() const { return encodings_; }
    // The system information as shown: distribution, version and kernel release.
    static QString SystemInformation();

    void reject() override;

private:
    QWidget* miscPage();
    QWidget* quotesPage();
    QWidget* filtersPage();
    QWidget* systemPage();
    QWidget* listviewPage();
    QWidget* encodingPage();
    void buildNavigation();
    void showState();
    void fillFilterList();
    void filtersChanged();
    void fillEncodingList();
    void applyColors();
    void applyTabSettings();
    void pickColor(QColor current, void (TOptionForm::*set)(const QColor&));
    void writeWindowSettings();
    bool desktopResult(const DesktopResult& result);

    MainForm& form_;
    std::vector<DialogFilter> filters_;
    EncodingList encodings_;
    int lastClickedEncoding_ = -1;
    QColor odd_, even_, background_;
    QColor savedOdd_, savedEven_, savedBackground_;
    bool closed_ = false;
};

}  // namespace rivel::ui
