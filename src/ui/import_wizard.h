#pragma once
// The "Import" window: turns a text file the editor cannot open directly into
// a delimited file, writes it to a target file and hands it to the main window
// as the open document. Page 1 picks the files and the kind; the second page is
// "select type of import" (kinds 0 to 2) or the crippled-file page (kind 3).
#include <QDialog>
#include <QString>

#include "convert/import_text.h"
#include "core/record_list.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QsciScintilla;

namespace rivel::ui {

class MainForm;
class TrvlWizard;

// A separator choice of the wizard: ", comma", "; semi colon", " tab" (where
// offered), "| pipe" and "other" with its character.
struct SeparatorChoice {
    QButtonGroup* group = nullptr;
    QLineEdit* other = nullptr;
};

class ImportWizard : public QDialog {
    Q_OBJECT
public:
    explicit ImportWizard(MainForm& form);
    ~ImportWizard() override;

    // Page 1.
    QLabel* EditSourceFile;
    QLabel* EditTargetFile;
    QPushButton* BtnSource;
    QPushButton* BtnTarget;
    QButtonGroup* rgWichFileType;
    QSpinBox* SpinRows;
    // "select type of import".
    QsciScintilla* preview;
    QLabel* pageHeader;
    QGroupBox* GBDelimiters;
    QLineEdit* EditStartDelimited;
    SeparatorChoice sepDelimited;
    QGroupBox* GBSpaces;
    QLineEdit* EditSpacesRow;
    QLineEdit* EditStartSpaces;
    QGroupBox* GBFixed;
    QTabWidget* fixedTabs;
    SeparatorChoice sepManual;
    QLineEdit* EditManualRow;
    QLineEdit* EditStartManual;
    SeparatorChoice sepTemplate;
    QLineEdit* EditPositions;
    QLineEdit* EditStartTemplate;
    QLineEdit* EditCursorPos;  // "Horizontal Cursor Position"
    QProgressBar* progress;
    // The crippled page.
    QPushButton* BtnOpenCrippled;
    QSpinBox* SpinRows2;
    QsciScintilla* SM;
    QLabel* LabelCrippledFile;
    QLabel* LabelSelectedRow;
    QLabel* LabelCountField;
    SeparatorChoice sepCrippled;
    // Buttons.
    QPushButton* BtnBack;
    QPushButton* BtnNext;
    QPushButton* BtnFinish;
    QPushButton* BtnCancel;
    TrvlWizard* wizard;

    void setSource(const QString& path);
    void setTarget(const QString& path);
    // Fills the import list with all lines of `file` and the preview with the first `rows`.
    void LoadImportPreview(const QString& file, int rows);
    void openCrippled();
    void FinishClick();
    // The caret moved in the preview (start rows, cursor position) or in the crippled preview (selected row).
    void previewCaretMoved();
    void crippledCaretMoved();
    const RecordList& importList() const { return lines_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createFirstPage();
    QWidget* createTypePage();
    QWidget* createCrippledPage();
    SeparatorChoice separatorChoice(QWidget* parent, bool withTab);
    std::string separatorOf(const SeparatorChoice& choice) const;
    void beforeNext(int page, bool& allow);
    void showTypeGroups();
    std::string previewLine(long long number) const;  // bytes of preview line `number` (from 1)
    void finishImport(ImportResult result);
    void readSettings();
    void writeSettings();

    MainForm& form_;
    RecordList lines_;          // the import list
    int crippledRow_ = -1;      // the selected row of the crippled page
    QWidget* typePage_;
    QWidget* crippledPage_;
};

}  // namespace rivel::ui
