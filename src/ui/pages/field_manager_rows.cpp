/*
 * Shows the FieldManager's rows through LazyRowArea, building widgets only per slot. Each slot is
 * one line widget with a check box, a right-aligned caption and a width spin box. makeSlot builds
 * a slot and wires its controls to write into whichever manager row the slot is bound to when a
 * signal fires. bindSlot loads a row's values and style into a slot, and placeSlot positions or
 * hides the line. keepSlot reports whether keyboard focus is inside the line. refresh resets the
 * row count from the manager.
 */
#include "ui/pages/field_manager_rows.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <memory>

#include "operations/fixed_length.h"

namespace rivel::ui {

namespace {

// Used both as the row spacing and as the height of each line's geometry, so rows and lines stay
// aligned.
constexpr int kRowHeight = 21;

QWidget* makeLine(QWidget* parent, FieldManagerRows::RowControls& controls) {
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(2, 0, 2, 0);
    controls = {new QCheckBox(line), new QLabel(line), new QSpinBox(line)};
    controls.caption->setFixedWidth(150);
    controls.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The upper limit matches the clamp in bindSlot.
    controls.width->setRange(1, 65534);
    layout->addWidget(controls.check);
    layout->addWidget(controls.caption);
    layout->addSpacing(8);
    layout->addWidget(new QLabel("Fixed Length:", line));
    layout->addWidget(controls.width);
    return line;
}

}  // namespace

FieldManagerRows::FieldManagerRows(FieldManager& manager, std::function<QString(int)> captionOf,
                                   std::function<QString(int)> styleOf, QWidget* parent)
    : LazyRowArea(parent), manager_(manager), captionOf_(std::move(captionOf)), styleOf_(std::move(styleOf)) {
    setRowSpacing(0, kRowHeight, 0);
    // At least as wide as a row, so that the caption and "Fixed Length:" never
    // run into each other.
    RowControls probeControls;
    // The probe line has no parent and is deleted when the constructor ends; only its minimum size
    // hint is read.
    const std::unique_ptr<QWidget> probe(makeLine(nullptr, probeControls));
    // Minimum width is the probe's width plus the vertical scroll bar's width plus the frame on
    // both sides.
    setMinimumWidth(probe->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
}

void FieldManagerRows::refresh() { setRowCount(int(manager_.rows().size())); }

std::vector<FieldManagerRows::RowControls> FieldManagerRows::controlsInView() const {
    // Unbound slots (row below 0) are skipped, and sorting the pairs by row makes the result
    // follow row order, whatever order the slots are in.
    std::vector<std::pair<int, int>> bound;  // row, slot
    for (int slot = 0; slot < slotCount(); ++slot)
        if (rowOfSlot(slot) >= 0)
            bound.emplace_back(rowOfSlot(slot), slot);
    std::sort(bound.begin(), bound.end());
    std::vector<RowControls> out;
    for (const auto& [row, slot] : bound)
        out.push_back(controls_[std::size_t(slot)]);
    return out;
}

void FieldManagerRows::makeSlot() {
    // The new slot's index is slotCount()-1, the position at which its line and controls are
    // appended below.
    const int slot = slotCount() - 1;
    RowControls controls;
    lines_.push_back(makeLine(viewport(), controls));
    controls_.push_back(controls);
    // The row is looked up when the signal fires, because a slot is rebound to other rows as the
    // view scrolls. A slot with no row ignores the change.
    connect(controls.check, &QCheckBox::toggled, this, [this, slot](bool on) {
        if (const int row = rowOfSlot(slot); row >= 0)
            manager_.rows()[std::size_t(row)].checked = on;
    });
    connect(controls.width, &QSpinBox::valueChanged, this, [this, slot](int width) {
        if (const int row = rowOfSlot(slot); row >= 0)
            manager_.rows()[std::size_t(row)].width = std::size_t(width);
    });
}

void FieldManagerRows::bindSlot(int slot, int row) {
    const FieldManager::Row& model = manager_.rows()[std::size_t(row)];
    const RowControls& controls = controls_[std::size_t(slot)];
    lines_[std::size_t(slot)]->setStyleSheet(styleOf_(row));
    // The blockers keep setChecked and setValue from firing the write-back lambdas, which would
    // otherwise copy the displayed, possibly clamped, values back into the model.
    const QSignalBlocker quietCheck(controls.check), quietWidth(controls.width);
    controls.check->setChecked(model.checked);
    controls.caption->setText(captionOf_(row));
    // Widths above 65534 are shown as 65534. The model keeps the larger value until the spin box
    // itself is changed.
    controls.width->setValue(int(std::min<std::size_t>(model.width, 65534)));
}

void FieldManagerRows::placeSlot(int slot, int y, bool visible) {
    QWidget* line = lines_[std::size_t(slot)];
    line->setVisible(visible);
    if (visible)
        line->setGeometry(0, y, viewport()->width(), kRowHeight);
}

bool FieldManagerRows::keepSlot(int slot) const {
    // True when the window's focus widget lies inside this line; with no focus widget,
    // isAncestorOf gives false.
    return lines_[std::size_t(slot)]->isAncestorOf(window()->focusWidget());
}

}  // namespace rivel::ui
