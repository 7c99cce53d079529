#pragma once
// A push button. Its caption marks a mnemonic with "&" ("&&" shows one "&"). Pressing it - a click,
// Space (Alt+Space is the system menu's key, never a press) or Enter while it has the focus, or
// Enter anywhere on the form when it is the Default button - first hands its ModalResult to its form (ending a modal form when non-zero) and then
// runs OnClick.

#include <QPushButton>
#include <functional>
#include <string>

#include "forms/Controls.h"

class TButton : public QPushButton, public TControl {
public:
    explicit TButton(QWidget* parent);

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // The caption wraps at blanks to fit the button's width, centred both ways.
    void SetWordWrap(bool wrap);
    // Where a wrapped caption is drawn: the contents rectangle the style gives the button.
    QRect CaptionRect() const;
    void SetDefault(bool isDefault);
    void SetModalResult(int result) { modalResult_ = result; }
    int ModalResult() const { return modalResult_; }
    QWidget& Widget() override { return *this; }

    // Runs through the application's one catch (TApplication::CallHandler).
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Pressed();
    bool wordWrap_ = false;
    int modalResult_ = mrNone;
};
