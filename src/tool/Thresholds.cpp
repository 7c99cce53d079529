#include "tool/Thresholds.h"

#include "tool/ButtonFont.h"

namespace {

void Replace(std::string& text, std::string_view name, int value) {
    const std::string place = "{" + std::string(name) + "}";
    const std::string by = std::to_string(value);
    for (std::size_t at = text.find(place); at != std::string::npos;
         at = text.find(place, at + by.size()))
        text.replace(at, place.size(), by);
}

}  // namespace

std::string FillThresholds(std::string_view text) {
    std::string filled(text);
    for (const Threshold* t : kThresholds) Replace(filled, t->name, t->value);
    Replace(filled, "answer-lines", kAnswerButtonFont.linesShown);
    return filled;
}
