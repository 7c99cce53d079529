#include "forms/TPanel.h"

#include <QPainter>

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::SetBevelInner(TBevelCut cut) {
    inner_ = cut;
    update();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
    outer_ = cut;
    update();
}

// Without a colour of its own the panel fills nothing and shows its parent's background.
void TPanel::SetParentColor(bool parentColor) {
    setAutoFillBackground(!parentColor);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // One bevel: top and left edge in one colour, bottom and right in the other; a raised bevel
    // is lit from the top-left, a lowered one from the bottom-right.
    auto bevel = [&](QRect r, TBevelCut cut) {
        if (cut == bvNone) return;
        const QColor& topLeft = cut == bvRaised ? light : shadow;
        const QColor& bottomRight = cut == bvRaised ? shadow : light;
        painter.setPen(topLeft);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    QRect r = rect();
    bevel(r, outer_);
    if (outer_ != bvNone) r.adjust(1, 1, -1, -1);
    bevel(r, inner_);
}
