#include "forms/TButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "forms/TApplication.h"
#include "forms/TForm.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    // Qt's auto-default makes whichever button has the focus the target of Enter; here only a
    // button set Default is, and a focused button takes Enter in keyPressEvent.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] { Pressed(); });
}

void TButton::SetCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
    update();
}

std::string TButton::Caption() const {
    return text().toStdString();
}

void TButton::SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    update();
}

QRect TButton::CaptionRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void TButton::SetDefault(bool isDefault) {
    setDefault(isDefault);
}

void TButton::Pressed() {
    if (modalResult_ != mrNone)
        if (TForm* form = ParentForm(this)) form->SetModalResult(modalResult_);
    if (OnClick && Application) Application->CallHandler(OnClick);
}

void TButton::paintEvent(QPaintEvent* event) {
    if (!wordWrap_) {
        QPushButton::paintEvent(event);
        return;
    }
    // The bevel without text, then the caption wrapped inside the contents rectangle.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(CaptionRect(), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                         palette(), isEnabled(), text(), QPalette::ButtonText);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // With Alt held, Space asks for the window's system menu; a window manager that does not take
    // it (jwm) hands it to the window, where it must press nothing.
    if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
