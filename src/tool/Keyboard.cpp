#include "tool/Keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// For the signal handler, which may only restore and re-raise.
termios g_saved;
volatile std::sig_atomic_t g_active = 0;

// An ESC not followed by another byte within this time is the Escape key alone.
constexpr int kEscapeSequenceGapMs = 50;

void RestoreAndReraise(int signal) {
    if (g_active) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// -1 at the end of input or on a read error.
int ReadByte() {
    unsigned char byte;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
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
    g_active = 1;
    std::signal(SIGTERM, RestoreAndReraise);
    std::signal(SIGHUP, RestoreAndReraise);
    active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

RawKeyboard::~RawKeyboard() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    g_active = 0;
}

int RawKeyboard::ReadAnswer() {
    for (;;) {
        const int b = ReadByte();
        if (b < 0 || b == 'q' || b == 'Q' || b == 0x04) return 0;
        if (b >= '1' && b <= '4') return b - '0';
        if (b == 0x03) {
            ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
            active_ = false;
            std::signal(SIGINT, SIG_DFL);
            std::raise(SIGINT);
        }
        if (b == 0x1B) SkipEscapeSequence();
    }
}
