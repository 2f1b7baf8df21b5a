#pragma once
// Hangs the cell text commands on the main window: the "Modify", "Leading
// Zeros", "Proper" and "Fixed Length" pages, the " Global  Replace " group,
// the " Edit Date Format " group, and the Edit menu's remove-spaces and
// OEM/ANSI commands.
#include <QObject>

namespace rivel::ui {

class DateFormatGroup;
class FixedLengthPage;
class LeadingZerosPage;
class MainForm;
class ModifyPage;
class ProperPage;
class ReplaceGroup;

class CellPages : public QObject {
    Q_OBJECT
public:
    explicit CellPages(MainForm& form);

    ModifyPage* modify;
    LeadingZerosPage* leadingZeros;
    ProperPage* proper;
    ReplaceGroup* replace;
    DateFormatGroup* dateFormat;
    FixedLengthPage* fixedLength;

    void RemoveSpaces(int side);  // a TrimSide
    void ConvertOemAnsi(bool toAnsi);

private:
    MainForm& form_;
};

// Creates the cell pages on `form` (owned by it); the column pages must exist.
CellPages* installCellPages(MainForm& form);
CellPages* cellPagesOf(MainForm& form);

}  // namespace rivel::ui
