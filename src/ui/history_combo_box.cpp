/*
 * Keeps the combo's items as the history list, newest first. Every change rebuilds the items
 * through setHistory, which blocks signals and restores the edit text, so the items and the text
 * being edited stay independent. AddHistoryItem and DeleteHistoryItem change the list in memory;
 * LoadHistory and SaveHistory move it to and from the bound IniFile section and do nothing while
 * no file is bound. bind must come before LoadHistory for stored entries to be read.
 */
#include "ui/history_combo_box.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "files/ini_file.h"

namespace rivel::ui {

THistoryComboBox::THistoryComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);  // the history is kept by AddHistoryItem only
}

void THistoryComboBox::bind(IniFile* ini, const QString& section, const QString& prefix, int maxLength) {
    iniFile = ini;
    SaveSection = section;
    Prefix = prefix;
    MaxHistoryLength = maxLength;
}

QStringList THistoryComboBox::history() const {
    QStringList entries;
    for (int i = 0; i < count(); ++i)
        entries.append(itemText(i));
    return entries;
}

void THistoryComboBox::setHistory(const QStringList& entries) {
    const QString current = currentText();
    // Signals are blocked so clear and addItems report no index changes; the edit text is restored
    // because clear empties it.
    QSignalBlocker block(this);
    clear();
    addItems(entries);
    // No item is selected, so the item texts do not overwrite the edit text.
    setCurrentIndex(-1);
    setEditText(current);
}

void THistoryComboBox::showText(const QString& shown) {
    setEditText(shown);
    // With AutoSelect false the shown text is selected, so typing replaces it.
    if (!AutoSelect && lineEdit())
        lineEdit()->selectAll();
}

void THistoryComboBox::AddHistoryItem(const QString& entry) {
    // Empty text is never stored.
    if (entry.isEmpty())
        return;
    QStringList entries = history();
    // Example: history [b, a, c], adding "a" gives [a, b, c], and with MaxHistoryLength 2 it gives
    // [a, b].
    entries.removeAll(entry);
    entries.prepend(entry);
    while (entries.size() > MaxHistoryLength)
        entries.removeLast();
    setHistory(entries);
    showText(entries.front());
}

void THistoryComboBox::DeleteHistoryItem(int index) {
    if (index < 0 || index >= count())
        return;
    QStringList entries = history();
    entries.removeAt(index);
    setHistory(entries);  // keeps the text shown
    if (!entries.isEmpty())
        showText(entries.front());
}

void THistoryComboBox::LoadHistory() {
    if (!iniFile)
        return;
    const std::string section = SaveSection.toStdString();
    // Count defaults to MaxHistoryLength when absent; reading stops at the first empty or missing
    // entry, so a gap cuts the list there.
    const int stored = iniFile->readInteger(section, "Count", MaxHistoryLength);
    const QString defaultText = QString::fromStdString(iniFile->readString(section, "DefaultText"));
    QStringList loaded;
    for (int i = 0; i < stored; ++i) {
        const std::string entry = iniFile->readString(section, Prefix.toStdString() + std::to_string(i));
        if (entry.empty())
            break;
        loaded.append(QString::fromStdString(entry));
    }
    // Stored entries go on top, in their stored order; an entry the box already
    // holds takes its stored place.
    QStringList entries = loaded;
    for (const QString& existing : history())
        if (!entries.contains(existing))
            entries.append(existing);
    while (entries.size() > MaxHistoryLength)
        entries.removeLast();
    setHistory(entries);
    if (entries.isEmpty())
        return;
    // The stored DefaultText is shown only with ShowText set and a non-empty value; otherwise the
    // newest entry is shown.
    showText(ShowText && !defaultText.isEmpty() ? defaultText : entries.front());
}

void THistoryComboBox::SaveHistory() {
    if (!iniFile)
        return;
    // The current text goes in first, so text that was typed but never added is saved too and
    // becomes DefaultText.
    AddHistoryItem(currentText());
    const std::string section = SaveSection.toStdString();
    const QStringList entries = history();
    iniFile->refresh();  // others write the same file: keep what they wrote
    // Erasing first removes entries left over from an earlier, longer list beyond the new Count.
    iniFile->eraseSection(section);
    iniFile->writeInteger(section, "Count", int(entries.size()));
    iniFile->writeString(section, "DefaultText", entries.isEmpty() ? std::string() : entries.front().toStdString());
    for (qsizetype i = 0; i < entries.size(); ++i)
        iniFile->writeString(section, Prefix.toStdString() + std::to_string(i), entries[i].toStdString());
    iniFile->save();
}

}  // namespace rivel::ui
