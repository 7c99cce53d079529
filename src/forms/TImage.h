#pragma once
// A picture. Unstretched it is drawn at its own size from the top-left corner; with Stretch it is
// scaled to the control's size, proportions not kept, with hard pixel edges (nearest pixel, no
// smoothing).

#include <QImage>
#include <QWidget>

#include "forms/Controls.h"

class TImage : public QWidget, public TControl {
public:
    explicit TImage(QWidget* parent);

    void SetPicture(const TBitmap& picture);
    void SetStretch(bool stretch);
    // What is on screen: the picture as drawn, at the control's size when stretched.
    QImage Drawn() const;
    QWidget& Widget() override { return *this; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    bool stretch_ = false;
};
