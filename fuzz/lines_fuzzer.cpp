// SplitLines and QuestionLines against a plain reading of the line rules, on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/QuestionLines.h"
#include "support/Texts.h"

namespace {

// The line rules, spelt out byte by byte with no cleverness.
std::vector<std::string> ReferenceLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    bool open = false;  // bytes or a break seen since the last line was closed
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') break;
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open) lines.push_back(current);
    return lines;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> expected = ReferenceLines(text);

    const std::vector<std::string_view> split = SplitLines(text);
    Check(split.size() == expected.size());
    for (std::size_t i = 0; i < split.size(); ++i) Check(split[i] == expected[i]);

    QuestionLines lines;
    lines.SetText(text);
    const std::int32_t count = lines.LineCount();
    Check(count >= 0 && static_cast<std::size_t>(count) == expected.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string_view line = lines.LineAt(i);
        Check(line == std::string_view(expected[static_cast<std::size_t>(i)])
                          .substr(0, QuestionLines::kMaxLineLength));
    }
    // A run of lines fetched in one scan, from every start (past the end included).
    for (std::int32_t first = 0; first <= count; ++first) {
        std::string_view run[7];
        lines.LinesAt(first, run, 7);
        for (std::int32_t k = 0; k < 7; ++k) Check(run[k] == lines.LineAt(first + k));
    }
    Check(lines.LineAt(count).empty());
    Check(lines.LineAt(count + 6).empty());
    Check(lines.LineAt(INT32_MAX).empty());
    return 0;
}
