#include "tool/StandardStreams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "runtime/Retry.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

namespace {

// A buffer of its own rather than a put area: every piece passes xsputn or overflow, where the
// other stream's pending bytes are written first.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}
    void Pair(DescriptorBuffer* other) { other_ = other; }

    // Writes out what is pending; false once a write has failed.
    bool Drain() noexcept {
        std::size_t done = 0;
        while (done < used_ && error_ == 0) {
            const ssize_t n =
                RetryOnInterrupt([&] { return ::write(fd_, buffer_ + done, used_ - done); });
            if (n <= 0) {
                error_ = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        used_ = 0;
        return error_ == 0;
    }
    int Error() const noexcept { return error_; }
    bool Pending() const noexcept { return used_ != 0; }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Before();
        for (std::streamsize left = n; left > 0;) {
            if (used_ == sizeof buffer_) Drain();
            const std::size_t room = sizeof buffer_ - used_;
            const std::size_t take =
                static_cast<std::size_t>(left) < room ? static_cast<std::size_t>(left) : room;
            if (error_ == 0) std::memcpy(buffer_ + used_, s, take);
            used_ = error_ == 0 ? used_ + take : 0;
            s += take;
            left -= static_cast<std::streamsize>(take);
        }
        // A stream that failed takes no more, but its writer goes on: the failure is reported
        // once, at the end.
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char one = traits_type::to_char_type(c);
        xsputn(&one, 1);
        return c;
    }
    int sync() override {
        if (other_) other_->Drain();
        Drain();
        return 0;
    }

private:
    void Before() {
        if (other_ && other_->Pending()) other_->Drain();
    }

    int fd_;
    DescriptorBuffer* other_ = nullptr;
    char buffer_[65536];
    std::size_t used_ = 0;
    int error_ = 0;
};

DescriptorBuffer g_out(STDOUT_FILENO);
DescriptorBuffer g_err(STDERR_FILENO);
std::streambuf* g_previousOut = nullptr;
std::streambuf* g_previousErr = nullptr;
std::ostream* g_previousTie = nullptr;

// Straight to descriptor 2, piece by piece; nothing to report if that fails too.
void WriteError(const char* text) noexcept {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t n = RetryOnInterrupt([&] { return ::write(STDERR_FILENO, text, left); });
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::string StreamFailure(bool output, const char* reason) {
    return output ? Format("cannot write standard output: {1}", reason)
                  : Format("cannot write standard error: {1}", reason);
}

}  // namespace

StandardStreams::StandardStreams() {
    g_out.Pair(&g_err);
    g_err.Pair(&g_out);
    g_previousOut = std::cout.rdbuf(&g_out);
    g_previousErr = std::cerr.rdbuf(&g_err);
    std::cerr.unsetf(std::ios::unitbuf);
    // The buffers keep the order themselves; tied, every piece on std::cerr would flush both.
    g_previousTie = std::cerr.tie(nullptr);
}

StandardStreams::~StandardStreams() {
    g_out.Drain();
    g_err.Drain();
    std::cout.rdbuf(g_previousOut);
    std::cerr.rdbuf(g_previousErr);
    std::cerr.setf(std::ios::unitbuf);
    std::cerr.tie(g_previousTie);
}

int StandardStreams::Finish(int status) noexcept {
    g_out.Drain();
    g_err.Drain();
    const int outError = g_out.Error();
    const int errError = g_err.Error();
    if (outError == 0 && errError == 0) return status;
    const char* const reason = std::strerror(outError != 0 ? outError : errError);
    try {
        WriteError(("slangquiz-file: " + StreamFailure(outError != 0, reason) + "\n").c_str());
    } catch (...) {
        // No memory for the message: in English, piece by piece.
        WriteError(outError != 0 ? "slangquiz-file: cannot write standard output: "
                                 : "slangquiz-file: cannot write standard error: ");
        WriteError(reason);
        WriteError("\n");
    }
    return 2;
}

void RequireStandardStreams() {
    std::cout.flush();
    if (g_out.Error() != 0) throw ToolError(StreamFailure(true, std::strerror(g_out.Error())));
    if (g_err.Error() != 0) throw ToolError(StreamFailure(false, std::strerror(g_err.Error())));
}

void ReportLastWords(const char* message) noexcept {
    g_out.Drain();
    g_err.Drain();
    WriteError("slangquiz-file: ");
    WriteError(message);
    WriteError("\n");
}
