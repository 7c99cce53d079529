#include "tool/Thresholds.h"

#include <sstream>
#include <vector>

#include "tool/ButtonFont.h"

namespace {

// The help's lines are at most this many characters (UTF-8 sequences count once).
constexpr std::size_t kHelpWidth = 100;

bool Replace(std::string& text, std::string_view name, int value) {
    const std::string place = "{" + std::string(name) + "}";
    const std::string by = std::to_string(value);
    bool replaced = false;
    for (std::size_t at = text.find(place); at != std::string::npos;
         at = text.find(place, at + by.size())) {
        text.replace(at, place.size(), by);
        replaced = true;
    }
    return replaced;
}

bool FillAll(std::string& text) {
    bool replaced = false;
    for (const Threshold* t : kThresholds) replaced |= Replace(text, t->name, t->value);
    replaced |= Replace(text, "answer-lines", kAnswerButtonFont.linesShown);
    return replaced;
}

std::size_t Width(std::string_view s) {
    std::size_t width = 0;
    for (const char c : s) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

// A list item: "  - " and the lines indented under it, as one text of words.
void Wrap(const std::string& words, std::string& out) {
    std::istringstream in(words);
    std::string line = "  -";
    for (std::string word; in >> word;) {
        if (Width(line) + 1 + Width(word) > kHelpWidth && line != "  -") {
            out += line + "\n";
            line = "   ";
        }
        line += " " + word;
    }
    out += line + "\n";
}

}  // namespace

std::string FillThresholds(std::string_view text) {
    // An item whose numbers are shorter than their names is wrapped again, so that its lines
    // keep the width of the others.
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string out;
    for (std::size_t i = 0; i < lines.size();) {
        std::string item = lines[i];
        std::size_t next = i + 1;
        if (item.rfind("  - ", 0) == 0) {
            while (next < lines.size() && lines[next].rfind("    ", 0) == 0)
                item += "\n" + lines[next++];
        }
        std::string filled = item;
        if (FillAll(filled) && item.rfind("  - ", 0) == 0) {
            Wrap(filled.substr(4), out);
        } else {
            out += filled + "\n";
        }
        i = next;
    }
    // The text's own ending: without a last line break, none is added.
    if (!text.empty() && text.back() != '\n' && !out.empty()) out.pop_back();
    return out;
}
