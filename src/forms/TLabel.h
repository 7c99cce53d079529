#pragma once
// Static text drawn on its parent's colour, left-aligned from the top-left corner.
// AutoSize (on by default) sizes the label to its text: to the text's width and line height, or,
// with WordWrap, keeps the width and takes the height of the wrapped lines. With AutoSize off the
// text is clipped at the label's height.

#include <QLabel>
#include <string>

#include "forms/Controls.h"

class TLabel : public QLabel, public TControl {
public:
    explicit TLabel(QWidget* parent);

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    void SetAutoSize(bool autoSize);
    // Breaks the text at blanks to fit the width.
    void SetWordWrap(bool wrap);
    QWidget& Widget() override { return *this; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void AdjustSize();
    bool autoSize_ = true;
};
