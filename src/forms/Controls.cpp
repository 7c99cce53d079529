#include "forms/Controls.h"

#include <QWidget>

#include "forms/TForm.h"

void TControl::SetBounds(int left, int top, int width, int height) {
    Widget().setGeometry(left, top, width, height);
}

// setVisible on a child of a hidden form only records the wish; Qt shows it with the form.
void TControl::SetVisible(bool visible) {
    Widget().setVisible(visible);
}

void TControl::SetFont(const TFont& font) {
    textColor_ = font.Color;
    ApplyFont(Widget(), font, color_);
}

void TControl::SetColor(TColor color) {
    color_ = color;
    FillBackground(color);
    ApplyTextColor(Widget(), textColor_, color_);
}

void TControl::FillBackground(TColor color) {
    ApplyColor(Widget(), color);
}

TForm* ParentForm(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* form = dynamic_cast<TForm*>(w)) return form;
    return nullptr;
}
