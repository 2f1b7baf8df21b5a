#pragma once
// The rows of the Fixed Field Length Manager: per column a check mark, the
// caption and the width, in the grid's odd and even row colours. Only the
// rows in view have widgets (a file of 100,000 columns costs a screenful);
// the values live in the FieldManager, and every change in a row goes
// straight to it.
#include <QString>
#include <functional>
#include <vector>

#include "ui/lazy_row_area.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace rivel {
class FieldManager;
}

namespace rivel::ui {

class FieldManagerRows : public LazyRowArea {
public:
    struct RowControls {
        QCheckBox* check;
        QLabel* caption;
        QSpinBox* width;
    };
    // `captionOf` and `styleOf` give a row's caption text and style sheet.
    FieldManagerRows(FieldManager& manager, std::function<QString(int)> captionOf,
                     std::function<QString(int)> styleOf, QWidget* parent = nullptr);

    // Shows the manager's rows again after they changed.
    void refresh();
    // The controls of the rows in view, in row order.
    std::vector<RowControls> controlsInView() const;

protected:
    void makeSlot() override;
    void bindSlot(int slot, int row) override;
    void releaseSlot(int, int) override {}
    void placeSlot(int slot, int y, bool visible) override;
    bool keepSlot(int slot) const override;

private:
    FieldManager& manager_;
    std::function<QString(int)> captionOf_, styleOf_;
    std::vector<QWidget*> lines_;  // by slot
    std::vector<RowControls> controls_;
};

}  // namespace rivel::ui
