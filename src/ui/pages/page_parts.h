#pragma once
// Small builders the task pages share: a group box with its navigation tag and
// a grid, choice boxes and buttons with their hints, a column of controls.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <initializer_list>

class QComboBox;
class QPushButton;

namespace rivel::ui {

// A group with `caption`, its navigation group number `tag` and an empty grid.
QGroupBox* pageGroup(QWidget* parent, const char* caption, int tag);
inline QGridLayout* gridOf(QGroupBox* box) { return static_cast<QGridLayout*>(box->layout()); }
QComboBox* choiceBox(QWidget* parent, const char* hint = nullptr);
QPushButton* hintedButton(QWidget* parent, const char* caption, const char* hint = nullptr);
// Puts `widgets` one below the other in the group's grid (from row 0), with the stretch below them.
void stack(QGroupBox* box, std::initializer_list<QWidget*> widgets);
// A label in `box`.
inline QLabel* label(QGroupBox* box, const char* text) { return new QLabel(text, box); }

}  // namespace rivel::ui
