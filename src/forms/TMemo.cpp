#include "forms/TMemo.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>

#include "runtime/MemoLines.h"

void TStrings::Clear() {
    lines_.clear();
    memo_.clear();
}

void TStrings::Add(std::string_view text) {
    ForEachLine(text, [this](std::string line) { AddOne(std::move(line)); });
}

void TStrings::ForEachLine(std::string_view text, const std::function<void(std::string)>& take) {
    // Unlike a whole text, an added text that is empty is one (empty) line.
    for (std::size_t begin = 0;;) {
        const std::size_t end = NextLineBreak(text, begin);
        take(std::string(text.substr(begin, end - begin)));
        if (end == text.size()) return;
        begin = PastLineBreak(text, end);
        // "a\n" is one line "a": a break at the very end begins no further line.
        if (begin == text.size()) return;
    }
}

void TStrings::AddOne(std::string line) {
    const QString qline = QString::fromStdString(line);
    if (lines_.empty()) {
        memo_.setPlainText(qline);
    } else {
        // An empty first line leaves the document looking empty, so the new line goes into a
        // block of its own explicitly rather than through appendPlainText.
        QTextCursor cursor(memo_.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(qline);
    }
    lines_.push_back(std::move(line));
}

// The document is filled once: line by line, a hidden form's text box would be laid out again for
// every line, which showed in the program's start-up time.
void TStrings::Assign(const std::vector<std::string>& lines) {
    lines_.clear();
    for (const std::string& line : lines)
        ForEachLine(line, [this](std::string one) { lines_.push_back(std::move(one)); });
    if (lines_.empty()) {
        memo_.clear();
        return;
    }
    QStringList text;
    for (const std::string& line : lines_) text << QString::fromStdString(line);
    memo_.setPlainText(text.join(QLatin1Char('\n')));
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), Lines(&lines_), lines_(*this) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(2);
    setFocusPolicy(Qt::StrongFocus);
}

void TMemo::SetReadOnly(bool readOnly) {
    setReadOnly(readOnly);
    // Read-only Qt text boxes are selectable by mouse only; the keyboard should select too.
    if (readOnly) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetWordWrap(bool wrap) {
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::FillBackground(TColor color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color.Resolve(p));
    setPalette(p);
}

void TMemo::SetFont(const TFont& font) {
    TControl::SetFont(font);
    // The document keeps its own copy of the font for layout.
    document()->setDefaultFont(this->font());
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // The box keeps Enter for itself: in a read-only box it does nothing, and it must not travel
    // on to the form and press a default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isReadOnly()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
