// Keyboard.h on a Windows console: key events read one at a time, no line editing and no echo.
#include <windows.h>

#include "quiz/RecordShape.h"
#include "tool/Keyboard.h"

namespace {

HANDLE Input() {
    return ::GetStdHandle(STD_INPUT_HANDLE);
}

}  // namespace

RawKeyboard::RawKeyboard() {
    DWORD mode = 0;
    if (!::GetConsoleMode(Input(), &mode)) return;
    savedMode_ = mode;
    // Without processed input Ctrl-C arrives as a key, so the mode is put back before the end.
    active_ = ::SetConsoleMode(Input(), mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                      ENABLE_PROCESSED_INPUT));
}

RawKeyboard::~RawKeyboard() {
    if (active_) ::SetConsoleMode(Input(), savedMode_);
}

int RawKeyboard::ReadAnswer() {
    for (;;) {
        INPUT_RECORD record{};
        DWORD n = 0;
        if (!::ReadConsoleInputW(Input(), &record, 1, &n) || n == 0) return 0;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        // Arrows, function keys and the like carry no character and are swallowed.
        const wchar_t c = record.Event.KeyEvent.uChar.UnicodeChar;
        const bool alt = record.Event.KeyEvent.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
        if (alt) continue;
        if (c == L'q' || c == L'Q' || c == 0x04 || c == 0x1A) return 0;
        if (c >= L'1' && c < L'1' + kAnswers) return c - L'0';
        if (c == 0x03) {
            ::SetConsoleMode(Input(), savedMode_);
            active_ = false;
            ::ExitProcess(STATUS_CONTROL_C_EXIT);
        }
    }
}
