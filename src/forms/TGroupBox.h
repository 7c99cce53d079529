#pragma once
// A frame with a caption at its top-left; its children are placed relative to its top-left corner.
// It takes no focus itself.

#include <QWidget>
#include <string>

#include "forms/Controls.h"

class TGroupBox : public QWidget, public TControl {
public:
    explicit TGroupBox(QWidget* parent);

    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    QWidget& Widget() override { return *this; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string caption_;
};
