#pragma once
// TrvlWizard: steps through the pages of a tab widget with Back, Next and
// Finish buttons. Next and Back ask BeforeNext / BeforePrior (which may refuse
// by clearing the allow flag), move one page and tell AfterNext / AfterPrior.
// After every step Finish is enabled exactly on the last step, Next exactly
// when Finish is not, and Back exactly after the first step.
#include <QObject>
#include <functional>

class QPushButton;
class QTabWidget;

namespace rivel::ui {

class TrvlWizard : public QObject {
    Q_OBJECT
public:
    explicit TrvlWizard(QObject* parent = nullptr) : QObject(parent) {}

    // Binding selects FirstIndex and hides the tabs unless Designer is set.
    void setPageCtrl(QTabWidget* pages);
    void setPrior(QPushButton* button);  // disabled, clicks go to PriorClick
    void setNext(QPushButton* button);   // the default button, clicks go to NextClick
    void setFinish(QPushButton* button); // disabled, clicks go to OnFinishClick
    void setFirstIndex(int index);
    void setDesigner(bool on);

    int FirstIndex = 0;
    int LastIndex = -1;  // -1: the last page
    int CurrIndex = 0;
    bool Designer = false;

    std::function<void(int page, bool& allow)> BeforeNext, BeforePrior;
    std::function<void(int page)> AfterNext, AfterPrior;
    std::function<void()> OnFinishClick;

    void NextClick();
    void PriorClick();
    // Enables the three buttons for the active page.
    void updateButtons();

private:
    int lastStep() const;
    QTabWidget* pages_ = nullptr;
    QPushButton *prior_ = nullptr, *next_ = nullptr, *finish_ = nullptr;
    bool allowNext_ = true, allowBack_ = true;
};

}  // namespace rivel::ui
