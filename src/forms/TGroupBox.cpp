#include "forms/TGroupBox.h"

#include <QPainter>
#include <QStyle>

#include "runtime/TextRules.h"

TGroupBox::TGroupBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TGroupBox::SetCaption(const std::string& caption) {
    caption_ = caption;
    update();
}

// An etched frame (a shadow line with a light line below and right of it) whose top edge runs
// through the middle of the caption line; the caption sits 8 pixels in, on the parent's colour,
// interrupting the frame. Qt's own group box would draw the caption bold and the frame lower.
void TGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int top = metrics.height() / 2;
    const QRect frame(0, top, width() - 1, height() - top - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (caption_.empty()) return;
    const QString text = QString::fromStdString(caption_);
    const QString shown = QString::fromStdString(ShownCaption(caption_));
    QRect textRect(8, 0, metrics.horizontalAdvance(shown) + 2, metrics.height());
    painter.fillRect(textRect, palette().color(QPalette::Window));
    style()->drawItemText(&painter, textRect.adjusted(1, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text, QPalette::WindowText);
}
