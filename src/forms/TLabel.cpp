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

std::string TLabel::Caption() const {
    return text().toStdString();
}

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

// Sized as the text is laid out: the widest line's advance (no side bearings) and one font height
// per line.
void TLabel::AdjustSize() {
    if (!autoSize_) return;
    const QFontMetrics metrics(font());
    if (wordWrap()) {
        const QRect r = metrics.boundingRect(QRect(0, 0, width(), 1 << 20),
                                             Qt::TextWordWrap | Qt::AlignLeft, text());
        resize(width(), std::max(r.height(), metrics.height()));
        return;
    }
    const QStringList lines = text().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    resize(widest, metrics.height() * static_cast<int>(lines.size()));
}
