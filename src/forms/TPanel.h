#pragma once
// A plain container with up to two one-pixel bevels along its edge: the outer one at the edge, the
// inner one a pixel inside it. It has no caption, takes no focus and, with ParentColor (the
// default), shows its parent's colour.

#include <QWidget>

#include "forms/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public QWidget, public TControl {
public:
    explicit TPanel(QWidget* parent);

    void SetBevelInner(TBevelCut cut);
    void SetBevelOuter(TBevelCut cut);
    void SetParentColor(bool parentColor);
    QWidget& Widget() override { return *this; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelCut inner_ = bvNone;
    TBevelCut outer_ = bvRaised;
};
