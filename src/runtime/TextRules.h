#pragma once
// The caption rule of buttons, labels and group boxes, and the error box's full stop. Texts are
// UTF-8 or Windows-1251: both rules look only at ASCII bytes.

#include <string>
#include <string_view>

// A caption as its control shows it: "&&" is one '&'; a single '&' is hidden (the control
// underlines the character after it instead), and so is one at the very end.
inline std::string ShownCaption(std::string_view caption) {
    std::string shown;
    shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
}

// Whether some '&' of the caption is not half of "&&", so that the control hides it.
inline bool HasSingleAmpersand(std::string_view caption) {
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// An error message as the error box shows it: a full stop is added unless the message is empty
// or its last character is one up to '.' in code (a blank, '!', '"', ')', ',', '.', a line break,
// ...). A non-ASCII last character ends in a byte above '.' in UTF-8 and in Windows-1251 alike,
// so it gets the full stop, as any letter does.
inline std::string WithFullStop(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}
