#pragma once
// Failures of the tool itself, as opposed to findings about a question file.

#include <stdexcept>
#include <string>

// A usage error or a file that cannot be read or written: the tool prints the message after its
// own name on standard error and exits with status 2.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A source that cannot be turned into a question file (a character Windows-1251 lacks, a broken
// CSV row). Line and column count from 1 as editors do; column 0 means the whole line. Exit 1.
class SourceError : public std::runtime_error {
public:
    SourceError(std::size_t line, std::size_t column, const std::string& message)
        : std::runtime_error(message), line_(line), column_(column) {}
    std::size_t Line() const noexcept { return line_; }
    std::size_t Column() const noexcept { return column_; }

private:
    std::size_t line_;
    std::size_t column_;
};
