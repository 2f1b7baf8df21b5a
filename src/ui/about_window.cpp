/*
 * Builds the about dialog with two tabs and an OK button that accepts it. One tab shows the
 * program's name, drawn large with a drop shadow, and the version three times from kVersion; the
 * other lists the free libraries.
 */
#include "ui/about_window.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rivel::ui {

namespace {

// Shown as is in a word-wrapped label on the second tab, where the blank lines split it into
// paragraphs.
const char* const kFreeware =
    "Rivel is built with these free libraries and tools:\n\n"
    "Qt 6 - windows, controls, printing (LGPL)\n"
    "QScintilla - the text editor (GPL)\n"
    "libxlsxwriter - spreadsheet files (BSD)\n"
    "shapelib - dBASE files (MIT / LGPL)\n"
    "libzip - zip containers (BSD)\n"
    "SQLite - database files (public domain)\n"
    "GoogleTest and Google Benchmark - tests and measurements (BSD)\n\n"
    "Thanks to everyone who wrote and keeps them.";

}  // namespace

TAboutBoxForm::TAboutBoxForm(bool popupHints, QWidget* parent) : QDialog(parent) {
    setWindowTitle("  about Rivel");

    auto* about = new QWidget;
    auto* name = new QLabel("Rivel");
    QFont big = name->font();
    big.setPointSize(36);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    // The shadow is created as a child of the label, and setGraphicsEffect gives the label
    // ownership of it. An offset of 3,3 and an alpha of 140 of 255 make it soft and dark.
    auto* shadow = new QGraphicsDropShadowEffect(name);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(4);
    shadow->setColor(QColor(0, 0, 0, 140));
    name->setGraphicsEffect(shadow);
    auto* version = new QLabel(kVersion);
    version->setAlignment(Qt::AlignCenter);
    auto* product = new QLabel(QString("productname: Rivel ") + kVersion);
    auto* versionLine = new QLabel(QString("version: ") + kVersion);
    auto* aboutLayout = new QVBoxLayout(about);
    aboutLayout->addStretch();
    aboutLayout->addWidget(name);
    aboutLayout->addWidget(version);
    aboutLayout->addSpacing(16);
    aboutLayout->addWidget(product);
    aboutLayout->addWidget(versionLine);
    aboutLayout->addStretch();

    auto* freeware = new QLabel(kFreeware);
    freeware->setWordWrap(true);
    freeware->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    freeware->setMargin(8);

    // The two pages are created without a parent and are owned by the tab widget once added; the
    // tab widget is owned by the dialog through the layout.
    pages_ = new QTabWidget;
    pages_->addTab(about, "about ...");
    pages_->addTab(freeware, "used freeware");

    BtnOK = new QPushButton("OK");
    // As the default button, OK is triggered by Enter.
    BtnOK->setDefault(true);
    // Without popupHints the button has no tool tip.
    if (popupHints)
        BtnOK->setToolTip("close");
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    resize(420, 340);
}

void TAboutBoxForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The base class handles every change first. Each time the dialog becomes the active window,
    // its title is set again to the constructor's text.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setWindowTitle("  about Rivel");
}

}  // namespace rivel::ui
