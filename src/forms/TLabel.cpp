#include "forms/TLabel.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(const std::string& caption) {
    setText(QString::fromStdString(caption));
    AdjustSize();
}

std::string TLabel::Caption() const { return text().toStdString(); }

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetWordWrap(bool wrap) {
    setWordWrap(wrap);
    AdjustSize();
}

void TLabel::changeEvent(QEvent* event) {
    // A font inherited from the form arrives after the caption was set.
    if (event->type() == QEvent::FontChange) AdjustSize();
    QLabel::changeEvent(event);
}

void TLabel::AdjustSize() {
    if (!autoSize_) return;
    const QFontMetrics metrics(font());
    if (wordWrap()) {
        const QRect r = metrics.boundingRect(QRect(0, 0, width(), 1 << 20),
                                             Qt::TextWordWrap | Qt::AlignLeft, text());
        resize(width(), std::max(r.height(), metrics.height()));
    } else {
        const QRect r = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft, text());
        resize(r.width(), std::max(r.height(), metrics.height()));
    }
}
