#pragma once
// The order in which findings reach their reader: by line, and on one line in the order found,
// although some are known before the lines are walked and the rest only as each line is.
//
// Findings are passed on as they are found, so that nothing per finding (or per line) is kept. A
// check that knows its line only in the walk reports it with Error or Warning while that line is
// open. One whose line is fixed before the walk (the end of the text, the lines after the last
// record, the cues, the record count) is placed: it waits and joins the stream at its line,
// kBefore ahead of that line's own findings, kAfter behind them.

#include <cstddef>
#include <string>
#include <vector>

#include "tool/Check.h"

class FindingStream {
public:
    enum Order { kBefore, kAfter };

    // Counts what it passes on into `report`'s errors and warnings.
    FindingStream(const LineNumbering& numbering, const FindingSink& sink, CheckReport& report)
        : numbering_(numbering), sink_(sink), report_(report) {}

    // The line the author sees for plain line `plainLine`.
    std::size_t Number(std::size_t plainLine) const { return numbering_(plainLine); }

    // Passed on at once: for the line that is open, or before any line has been opened.
    void Error(std::size_t plainLine, std::string message);
    void Warning(std::size_t plainLine, std::string message);

    // Waits for its line. Every placed finding comes before the first OpenLine.
    void Place(Order order, std::size_t plainLine, Finding::Severity severity, std::string message);

    // Line `i` begins: the placed findings of earlier lines and kBefore ones of this line go out.
    // Lines are opened in increasing order, each closed before the next is opened.
    void OpenLine(std::size_t i);
    // Line `i` ends: its kAfter findings go out.
    void CloseLine(std::size_t i);
    // After the last line: every placed finding still waiting.
    void Finish();

private:
    struct Placed {
        std::size_t line;
        Order order;
        Finding finding;
    };

    void Pass(const Finding& f);
    void SortPlaced();

    const LineNumbering& numbering_;
    const FindingSink& sink_;
    CheckReport& report_;
    std::vector<Placed> placed_;
    bool sorted_ = false;
    std::size_t next_ = 0;  // the first of placed_ not yet passed on
};
