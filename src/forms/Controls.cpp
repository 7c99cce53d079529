#include "forms/Controls.h"

#include <QPalette>
#include <QWidget>

#include "forms/TForm.h"

void TControl::SetBounds(int left, int top, int width, int height) {
    Widget().setGeometry(left, top, width, height);
}

// setVisible on a child of a hidden form only records the wish; Qt shows it with the form.
void TControl::SetVisible(bool visible) { Widget().setVisible(visible); }

void TControl::SetFont(const TFont& font) {
    QWidget& w = Widget();
    w.setFont(ToQFont(font));
    QPalette p = w.palette();
    const QColor c = font.Color.Resolve(p);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w.setPalette(p);
}

void TControl::SetColor(TColor color) {
    QWidget& w = Widget();
    QPalette p = w.palette();
    p.setColor(QPalette::Window, color.Resolve(p));
    w.setPalette(p);
    w.setAutoFillBackground(true);
}

TForm* ParentForm(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* form = dynamic_cast<TForm*>(w)) return form;
    return nullptr;
}
