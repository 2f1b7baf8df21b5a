#pragma once
// The "XML" task page: the export's settings, "Export CSV to XML", "Execute
// XML File", and the XML source window that shows every line written.
#include <QWidget>

#include "convert/xml_export.h"
#include "files/ini_file.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

namespace rivel::ui {

class MainForm;
class THistoryComboBox;

class XmlPage : public QWidget {
    Q_OBJECT
public:
    explicit XmlPage(MainForm& form);

    QLineEdit* LabelXMLFilename;
    QPushButton* BtnSelectXMLFile;
    QLineEdit* EditRoot;
    QLineEdit* EditRecord;
    QCheckBox* CBWithDTD;
    QCheckBox* CBUseColNames;
    QCheckBox* CBUseSelCharset;
    THistoryComboBox* CBxmlCharset;
    QCheckBox* cbTranslateChars;
    QCheckBox* cbLongRow;
    QCheckBox* cbValuesAttribute;
    QCheckBox* cbXMLActive;
    QPushButton* BtnToXML;
    QPushButton* BtnExecuteXMLFile;
    QPushButton* BtnCleanWindow;
    QLabel* caretLabel;
    QsciScintilla* xmlSource;

    XmlExportOptions options() const;
    void BtnToXMLClick();
    void BtnSelectXMLFileClick();
    void BtnExecuteXMLFileClick();
    void BtnCleanWindowClick();

private:
    void readSettings();
    void writeSettings(IniFile& ini);
    void showCaret();
    void setSourceActive(bool on);

    MainForm& form_;
};

XmlPage* installXmlPage(MainForm& form);

}  // namespace rivel::ui
