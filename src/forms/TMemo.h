#pragma once
// A multi-line text box. As the forms use it: read-only (text selectable and copyable, never
// changed by the user), no scroll bars, lines wrapped at its width unless WordWrap is off, every
// blank kept. Enter is taken by the box itself (it never reaches a default button); Tab moves the
// focus on.

#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"

class TMemo;

// The lines of a memo, UTF-8. A line is what lies between hard line breaks; wrapping at the box's
// width makes no new lines.
class TStrings {
public:
    explicit TStrings(TMemo& memo) : memo_(memo) {}
    void Clear();
    // Adds one line at the end; a text holding line breaks (CR LF, CR or LF) adds one line each.
    void Add(std::string_view line);
    // Replaces all lines.
    void Assign(const std::vector<std::string>& lines);
    int Count() const { return static_cast<int>(lines_.size()); }
    // Line i, 0 <= i < Count().
    const std::string& operator[](int i) const { return lines_.at(static_cast<std::size_t>(i)); }

private:
    // Calls `take` with each line of `text`, split at CR LF, CR or LF.
    static void ForEachLine(std::string_view text, const std::function<void(std::string)>& take);
    void AddOne(std::string line);
    TMemo& memo_;
    std::vector<std::string> lines_;
};

class TMemo : public QPlainTextEdit, public TControl {
public:
    explicit TMemo(QWidget* parent);

    TStrings* const Lines;

    void SetReadOnly(bool readOnly);
    void SetWordWrap(bool wrap);
    void SetFont(const TFont& font) override;
    QWidget& Widget() override { return *this; }

protected:
    void FillBackground(TColor color) override;  // the fill behind the text
    void keyPressEvent(QKeyEvent* event) override;

private:
    TStrings lines_;
};
