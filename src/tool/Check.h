#pragma once
// What the program will make of a stored question file, record by record.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

struct Finding {
    enum class Severity { Error, Warning };
    Severity severity;
    // Line of the text the author edits, from 1.
    std::size_t line;
    // In the user's language (see Text.h), UTF-8; texts of the file in it are converted from
    // Windows-1251.
    std::string message;
};

struct CheckReport {
    std::int32_t records = 0;
    // Sorted by line; on one line in the order found. Empty when the findings were streamed.
    std::vector<Finding> findings;
    std::size_t errors = 0;
    std::size_t warnings = 0;

    std::size_t Count(Finding::Severity severity) const;
};

// Gets every finding as it is found, in the order of CheckReport::findings.
using FindingSink = std::function<void(const Finding&)>;

// Maps a line of the plain text (from 0) to the line the author sees (from 1).
using LineNumbering = std::function<std::size_t(std::size_t plainLine)>;

// Decodes `stored` as the program does and checks every record. An error is something the program
// will stop on or a question that can never be answered right or asked; a warning, text the
// program never shows as written.
CheckReport CheckStoredFile(std::string_view stored, const LineNumbering& numbering);
// The same, passing the findings to `sink` instead of keeping them: memory in proportion to the
// file (decoded in place), not to its findings. `stored` is taken over. `fileSize` is the size of
// the whole file when `stored` holds it only up to its first byte 26 (ReadStoredFile).
CheckReport CheckStoredFile(std::string stored, const LineNumbering& numbering,
                            const FindingSink& sink, std::uint64_t fileSize = 0);

// "NAME:LINE: error: MESSAGE", with what a terminal would act on escaped.
void PrintFinding(std::ostream& out, const std::string& name, const Finding& finding);

// "NAME:LINE: error: MESSAGE" lines, in order.
void PrintFindings(std::ostream& out, const std::string& name, const CheckReport& report);
// "NAME: 152 records, 0 errors, 0 warnings", then a line that names the fonts the fit was
// measured with.
void PrintSummary(std::ostream& out, const std::string& name, const CheckReport& report);
