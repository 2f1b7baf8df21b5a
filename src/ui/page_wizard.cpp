/*
 * Binds a TrvlWizard to a tab widget and its Back, Next and Finish buttons, then moves one page at
 * a time between FirstIndex and the last step. BeforeNext and BeforePrior can stop a move by
 * clearing the flag they are given. After each move, updateButtons sets all three buttons from the
 * tab widget's current page. The setters check for parts not yet bound, so they can be called in
 * any order. A click, though, expects the tab widget to be bound first.
 */
#include "ui/page_wizard.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace rivel::ui {

// Binding sets CurrIndex back to FirstIndex, so binding again starts from the first step.
void TrvlWizard::setPageCtrl(QTabWidget* pages) {
    pages_ = pages;
    CurrIndex = FirstIndex;
    pages_->setCurrentIndex(FirstIndex);
    pages_->tabBar()->setVisible(Designer);
    updateButtons();
}

void TrvlWizard::setPrior(QPushButton* button) {
    prior_ = button;
    prior_->setEnabled(false);
    connect(prior_, &QPushButton::clicked, this, [this] { PriorClick(); });
}

void TrvlWizard::setNext(QPushButton* button) {
    next_ = button;
    next_->setDefault(true);
    connect(next_, &QPushButton::clicked, this, [this] { NextClick(); });
}

void TrvlWizard::setFinish(QPushButton* button) {
    finish_ = button;
    finish_->setEnabled(false);
    connect(finish_, &QPushButton::clicked, this, [this] {
        if (OnFinishClick)
            OnFinishClick();
    });
}

// Jumps straight to the new first step without asking the Before callbacks. Next stays on unless
// that step is also the last; for example, a one-page widget has last step 0.
void TrvlWizard::setFirstIndex(int index) {
    FirstIndex = index;
    CurrIndex = index;
    if (pages_)
        pages_->setCurrentIndex(index);
    if (prior_)
        prior_->setEnabled(false);
    if (next_)
        next_->setEnabled(index != lastStep());
}

// Turning Designer off returns to FirstIndex, so a page picked through the visible tabs is
// dropped.
void TrvlWizard::setDesigner(bool on) {
    Designer = on;
    if (!pages_)
        return;
    pages_->tabBar()->setVisible(on);
    if (!on)
        setFirstIndex(FirstIndex);
}

// With LastIndex at -1, a four-page widget gives step 3; with no widget bound, the result is 0.
int TrvlWizard::lastStep() const {
    if (LastIndex >= 0)
        return LastIndex;
    return pages_ ? pages_->count() - 1 : 0;
}

void TrvlWizard::NextClick() {
    allowNext_ = true;  // a refusal holds for one click only
    if (BeforeNext)
        BeforeNext(pages_->currentIndex(), allowNext_);
    // If the move is refused or this is already the last step, the page stays put, and AfterNext
    // fires only on a real move.
    if (allowNext_ && CurrIndex < lastStep()) {
        ++CurrIndex;
        pages_->setCurrentIndex(CurrIndex);
        if (AfterNext)
            AfterNext(CurrIndex);
    }
    allowBack_ = true;
    updateButtons();
}

void TrvlWizard::PriorClick() {
    allowBack_ = true;
    if (BeforePrior)
        BeforePrior(pages_->currentIndex(), allowBack_);
    if (allowBack_ && CurrIndex > FirstIndex) {
        --CurrIndex;
        pages_->setCurrentIndex(CurrIndex);
        if (AfterPrior)
            AfterPrior(CurrIndex);
    }
    allowNext_ = true;
    updateButtons();
}

void TrvlWizard::updateButtons() {
    if (!pages_)
        return;
    // Reads the tab widget's own current index rather than CurrIndex.
    const bool last = pages_->currentIndex() == lastStep();
    if (finish_)
        finish_->setEnabled(last);
    if (next_)
        next_->setEnabled(!last);
    if (prior_)
        prior_->setEnabled(pages_->currentIndex() > FirstIndex);
}

}  // namespace rivel::ui
