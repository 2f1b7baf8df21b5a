#pragma once
// The "Export" window: how to export, the field definition window with its
// tools and templates, the spreadsheet page (written here: .xlsx, SpreadsheetML,
// HTML, CSV from the typed table) and the "and Others" page with its twelve
// output types. Modal; created by the main window's "Export ..." command.
#include <QDialog>
#include <QStringList>
#include <optional>
#include <vector>

#include "convert/export_run.h"
#include "files/ini_file.h"
#include "ui/file_dialogs.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace rivel::ui {

class MainForm;
class TExportFieldRow;
class THistoryComboBox;

// One output type of the "and Others" page.
struct OtherOutputType {
    const char* caption;
    const char* title;
    const char* extension;
    const char* nameKey;    // section "Files": the type's file name
    const char* folderKey;  // section "Files": the type's folder
    int fileKey;            // section "export": "LabelWordFilename" + fileKey
    const char* defaultFile;
    const char* filter;
    ExportFormat format;    // what is written in its place here
};
extern const OtherOutputType kOtherOutputTypes[12];

class ExportWindow : public QDialog {
    Q_OBJECT
public:
    explicit ExportWindow(MainForm& form);
    ~ExportWindow() override;

    // Answers the file dialogs instead of showing them (tests).
    FileDialogHook fileDialogHook;

    QTabWidget* pages = nullptr;
    QButtonGroup* sourceInput = nullptr;  // " Database or Listview input ": 0 Database, 1 Listview
    QGroupBox* sourceBox = nullptr;
    // page 1
    QWidget* fieldWindow = nullptr;  // the strips
    std::vector<TExportFieldRow*> fieldRows;
    QLabel* generatedLabel = nullptr;
    QComboBox* addType = nullptr;
    QSpinBox* addWidth = nullptr;
    QWidget* fieldTools = nullptr;
    // page 2
    QButtonGroup* excelOutputType = nullptr;
    THistoryComboBox* worksheetName = nullptr;
    QLineEdit* excelFileName = nullptr;
    QCheckBox* excelVisible = nullptr;
    QPushButton* excelExport = nullptr;
    // page 3
    QButtonGroup* otherOutputType = nullptr;
    QLineEdit* otherFileName = nullptr;
    QCheckBox* showAfterExport = nullptr;
    QCheckBox* selectedRowsOnly = nullptr;
    QButtonGroup* layoutOutput = nullptr;
    QComboBox* dbfVersion = nullptr;
    QComboBox* accessVersion = nullptr;
    THistoryComboBox* tableName = nullptr;
    QPushButton* otherExport = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* statusText = nullptr;
    QProgressBar* gauge = nullptr;

    void BuildFieldDefinitionWindow(std::size_t columns);
    // The field definitions of the rows, for the typed table.
    std::vector<FieldDefinition> fieldDefinitions() const;
    bool SaveExportTemplate(const QString& path);
    // Reads a template into the rows; more template rows than the window has
    // are reported and the rows read so far kept. False when it is no template.
    bool LoadExportTemplate(const QString& path);
    void ExportToExcelApp();
    void ExportToOtherFormat();
    // The "..." buttons and the template buttons.
    void chooseOtherFile();
    void chooseExcelFile();
    void saveTemplateDialog();
    void loadTemplateDialog();
    // The result of the last export (tests).
    std::optional<ExportResult> lastResult;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildHowToPage();
    QWidget* buildFieldPage();
    QWidget* buildExcelPage();
    QWidget* buildOthersPage();
    void readSettings();
    void writeSettings();
    void updateEnabled();
    void otherTypeChosen(int index);
    // Asks to create a missing folder: false when the user said No.
    bool folderReady(const QString& path);
    void openFolderOf(const QString& path);
    ExportResult runExport(ExportRequest request, bool typed);
    QString dialogFile(bool save, const QString& title, const QString& initial, const QString& filter,
                       const QString& suffix);

    MainForm& form_;
    IniFile ini_;
    IniFile history_;
    bool settingsWritten_ = false;
};

}  // namespace rivel::ui
