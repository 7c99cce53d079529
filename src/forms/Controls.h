#pragma once
// What every control has: a place inside its parent, visibility, a tab position, font and colour.
// Each control class derives from its Qt widget first and from TControl second.

#include <string>

#include "forms/Graphics.h"

class QWidget;

// Modal results: 0 keeps a modal form open; any other value ends it and ShowModal returns it.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TControl {
public:
    virtual ~TControl() = default;

    // Left, Top relative to the parent's top-left corner (form client area, group box or panel);
    // all in pixels.
    void SetBounds(int left, int top, int width, int height);
    void SetVisible(bool visible);
    // Position among the controls of the same parent; a control whose TabOrder was never set
    // keeps its place of creation. The form applies the order when it is first shown.
    void SetTabOrder(int order) { tabOrder_ = order; }
    int TabOrder() const { return tabOrder_; }
    // A control with a font of its own no longer follows its parent's font. Its text colour and
    // its fill meet in ApplyTextColor, whichever of the two is set first.
    virtual void SetFont(const TFont& font);
    void SetColor(TColor color);

    virtual QWidget& Widget() = 0;

protected:
    // Fills the control's background; a text box fills the area behind its text instead.
    virtual void FillBackground(TColor color);

private:
    int tabOrder_ = -1;
    TColor color_ = clBtnFace;
    TColor textColor_ = clWindowText;
};

// The form (TForm) that `w` lies on, or nullptr.
class TForm;
TForm* ParentForm(QWidget* w);
