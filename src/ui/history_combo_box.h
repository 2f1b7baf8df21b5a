#pragma once
// THistoryComboBox: an editable combo box that remembers the texts entered in
// it, newest first, at most MaxHistoryLength of them, in a section of its own.
//
// Layout of the section (erased and rewritten whole at every save):
//   Count=n, DefaultText=<newest>, <Prefix>0 .. <Prefix>(n-1), newest first
// A box without a file keeps its history only in memory.
#include <QComboBox>
#include <QString>
#include <QStringList>

namespace rivel {
class IniFile;
}

namespace rivel::ui {

class THistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit THistoryComboBox(QWidget* parent = nullptr);

    int MaxHistoryLength = 9;
    QString SaveSection = "HistoryComboBox";
    QString Prefix = "Hist";
    bool ShowText = false;    // show the stored DefaultText after loading
    bool AutoSelect = false;  // set: the text shown after an add or load is not selected
    // The file that holds the history (not owned; it must outlive the box).
    IniFile* iniFile = nullptr;

    // Binds the box to a file, a section and a prefix in one go.
    void bind(IniFile* ini, const QString& section, const QString& prefix, int maxLength);

    QStringList history() const;

    // Puts `text` at the top; an equal later entry goes, the list is cut to MaxHistoryLength.
    void AddHistoryItem(const QString& text);
    // Deletes entry `index`; the box then shows the new first entry, if any.
    void DeleteHistoryItem(int index);
    void LoadHistory();
    // Adds the current text first, then writes the section and saves the file.
    void SaveHistory();

private:
    void showText(const QString& text);
    void setHistory(const QStringList& entries);
};

}  // namespace rivel::ui
