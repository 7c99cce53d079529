/*
 * Merges findings placed ahead of the walk with those reported during it into one stream ordered
 * by line. Placed ones are queued, sorted once when the first line is opened, and let out through
 * a cursor that only moves forward; all findings leave through Pass, which counts them and calls
 * the sink.
 */
#include "tool/FindingStream.h"

#include <algorithm>

void FindingStream::Pass(const Finding& f) {
    ++(f.severity == Finding::Severity::Error ? report_.errors : report_.warnings);
    sink_(f);
}

void FindingStream::Error(std::size_t plainLine, std::string message) {
    Pass({Finding::Severity::Error, Number(plainLine), std::move(message)});
}

void FindingStream::Warning(std::size_t plainLine, std::string message) {
    Pass({Finding::Severity::Warning, Number(plainLine), std::move(message)});
}

void FindingStream::Place(Order order, std::size_t plainLine, Finding::Severity severity,
                          std::string message) {
    placed_.push_back({plainLine, order, {severity, Number(plainLine), std::move(message)}});
}

void FindingStream::SortPlaced() {
    if (sorted_) return;
    // Stable, so findings with the same line and order keep the order of placing.
    std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
        return a.line != b.line ? a.line < b.line : a.order < b.order;
    });
    sorted_ = true;
}

void FindingStream::OpenLine(std::size_t i) {
    SortPlaced();
    while (next_ < placed_.size() && (placed_[next_].line < i || (placed_[next_].line == i &&
                                                                  placed_[next_].order == kBefore)))
        Pass(placed_[next_++].finding);
}

void FindingStream::CloseLine(std::size_t i) {
    SortPlaced();
    while (next_ < placed_.size() && placed_[next_].line <= i) Pass(placed_[next_++].finding);
}

void FindingStream::Finish() {
    SortPlaced();
    while (next_ < placed_.size()) Pass(placed_[next_++].finding);
}
