#include "tool/Keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "quiz/RecordShape.h"
#include "runtime/Retry.h"
#include "tool/FatalSignals.h"

namespace {

// For the signal handlers, which may only call async-signal-safe functions.
termios g_saved;
termios g_raw;
volatile std::sig_atomic_t g_active = 0;

// An ESC not followed by another byte within this time is the Escape key alone.
constexpr int kEscapeSequenceGapMs = 50;

void RestoreTerminal() {
    if (g_active) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

// A stop from outside (kill -TSTP; the key itself is read as a byte): the shell gets its terminal
// back as it was, and the play its raw mode when it goes on.
extern "C" void StopWithTerminalRestored(int signal) {
    const int saved = errno;
    RestoreTerminal();
    struct sigaction stop {
    }, mine{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(signal, &stop, &mine);
    ::raise(signal);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::sigprocmask(SIG_UNBLOCK, &self, nullptr);  // stopped here until SIGCONT
    ::sigprocmask(SIG_BLOCK, &self, nullptr);
    ::sigaction(signal, &mine, nullptr);
    if (g_active) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_raw);
    errno = saved;
}

// -1 at the end of input or on a read error.
int ReadByte() {
    unsigned char byte;
    const ssize_t n = RetryOnInterrupt([&] { return ::read(STDIN_FILENO, &byte, 1); });
    return n == 1 ? byte : -1;
}

bool ByteFollowsSoon() {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return ::poll(&fd, 1, kEscapeSequenceGapMs) > 0;
}

// Reads the rest of a sequence that began with ESC: CSI (ESC [ params final), SS3 (ESC O x), or
// ESC with one more key (Alt+key).
void SkipEscapeSequence() {
    if (!ByteFollowsSoon()) return;
    const int introducer = ReadByte();
    if (introducer == '[') {
        // Parameter and intermediate bytes are 0x20..0x3F; the final byte is 0x40..0x7E.
        for (int b = ReadByte(); b >= 0x20 && b < 0x40; b = ReadByte()) {
        }
    } else if (introducer == 'O') {
        ReadByte();
    }
}

}  // namespace

RawKeyboard::RawKeyboard() {
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_saved = saved_;
    g_raw = raw;
    g_active = 1;
    restore_.emplace(RestoreTerminal);
    struct sigaction stop {};
    stop.sa_handler = StopWithTerminalRestored;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, nullptr, &previousStop_);
    if (previousStop_.sa_handler != SIG_IGN) ::sigaction(SIGTSTP, &stop, nullptr);
    stopHandled_ = true;
    active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

RawKeyboard::~RawKeyboard() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    g_active = 0;
    if (stopHandled_) ::sigaction(SIGTSTP, &previousStop_, nullptr);
}

int RawKeyboard::ReadAnswer() {
    for (;;) {
        const int b = ReadByte();
        if (b < 0 || b == 'q' || b == 'Q' || b == 0x04) return 0;
        if (b >= '1' && b < '1' + kAnswers) return b - '0';
        if (b == 0x03) {
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
            active_ = false;
            std::signal(SIGINT, SIG_DFL);
            std::raise(SIGINT);
        }
        if (b == 0x1B) SkipEscapeSequence();
    }
}
