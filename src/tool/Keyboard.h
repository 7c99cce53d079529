#pragma once
// One key at a time from a terminal on standard input.

#ifndef _WIN32
#include <signal.h>
#include <termios.h>

#include <optional>

#include "tool/FatalSignals.h"
#endif

// Puts the terminal of standard input into non-canonical mode without echo for its lifetime. It
// is put back on every way out: a return, an exception, Ctrl-C, and every fatal signal from
// outside (INT, QUIT, TERM, HUP, ...); a stop (SIGTSTP) puts it back until the play goes on.
// Output processing stays on, so "\n" still starts a new line.
class RawKeyboard {
public:
    RawKeyboard();
    ~RawKeyboard();
    RawKeyboard(const RawKeyboard&) = delete;
    RawKeyboard& operator=(const RawKeyboard&) = delete;

    // Waits for a key: 1 to 4 for the digit keys, 0 for q, Q or Ctrl-D, or the end of input.
    // Every other key, and every key sent as an escape sequence (arrows, function keys, Alt with a
    // digit, the keypad in application mode), is swallowed whole, so that no digit inside such a
    // sequence counts as an answer. Ctrl-C restores the terminal and ends the process by SIGINT.
    int ReadAnswer();

private:
#ifdef _WIN32
    unsigned long savedMode_ = 0;  // the console input mode
    bool active_ = false;
#else
    termios saved_{};
    bool active_ = false;
    std::optional<FatalSignalGuard> restore_;
    struct sigaction previousStop_ {};
    bool stopHandled_ = false;
#endif
};
