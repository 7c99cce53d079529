/*
 * Shows a picture on a widget: the setters store their value and ask for a repaint, and painting
 * draws what Drawn() returns, which is scaled afresh at each call while stretching is on.
 */
#include "forms/TImage.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TImage::SetPicture(const TBitmap& picture) {
    picture_ = picture.Image();
    update();
}

void TImage::SetStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

QImage TImage::Drawn() const {
    if (!stretch_ || picture_.isNull()) return picture_;
    // Nearest pixel: the small picture keeps its hard edges when blown up.
    return picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, Drawn());
}
