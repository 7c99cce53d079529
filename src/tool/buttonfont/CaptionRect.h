#pragma once
// Where a push button draws its caption: the rectangle its style gives for the contents, which
// TButton's wrapping paint uses too.

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

// Reaches QPushButton's protected initStyleOption for any push button.
struct CaptionRectOf : QPushButton {
    static QRect Of(const QPushButton& button) {
        QStyleOptionButton option;
        (button.*(&CaptionRectOf::initStyleOption))(&option);
        return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    }
};
