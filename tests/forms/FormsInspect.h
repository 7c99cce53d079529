#pragma once
// What the form-layer tests read off forms and controls.

#include <QFont>
#include <string>

#include "forms/Graphics.h"
#include "forms/TMemo.h"

// Every line of `lines` followed by "\n".
inline std::string LinesText(const TStrings& lines) {
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) (text += lines[i]) += '\n';
    return text;
}

// The form font ("MS Sans Serif" as substituted) at `pixelHeight` pixels.
inline QFont SansSerifFont(int pixelHeight, bool bold) {
    return ToQFont(TFont{"MS Sans Serif", -pixelHeight, bold ? fsBold : 0u, clWindowText});
}
