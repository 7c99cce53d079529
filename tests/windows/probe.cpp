// What the end-to-end test reads off the screen's windows: every visible top-level window of the
// desktop with its caption, frame, client size and styles, and the texts and places
// of its controls. UTF-8, one window or control per line, tab-separated:
//   W  CAPTION  LEFT TOP WIDTH HEIGHT  CLIENTWIDTH CLIENTHEIGHT  STYLE EXSTYLE  FOCUS
//   C  CLASS  TEXT  LEFT TOP WIDTH HEIGHT (screen)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* w) {
    char buffer[4096];
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, buffer, sizeof buffer, nullptr, nullptr);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n - 1)) : std::string();
}

std::string TextOf(HWND h) {
    wchar_t text[2048] = L"";
    // WM_GETTEXT reaches into another process's controls, where GetWindowText does not.
    DWORD_PTR got = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        &got);
    std::string s = Utf8(text);
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
}

FILE* out;

BOOL CALLBACK Child(HWND h, LPARAM) {
    if (!IsWindowVisible(h)) return TRUE;
    wchar_t cls[64];
    GetClassNameW(h, cls, 64);
    RECT r;
    GetWindowRect(h, &r);
    std::fprintf(out, "C\t%s\t%s\t%ld %ld %ld %ld\n", Utf8(cls).c_str(), TextOf(h).c_str(), r.left,
                 r.top, r.right - r.left, r.bottom - r.top);
    return TRUE;
}

BOOL CALLBACK TopLevel(HWND h, LPARAM) {
    if (!IsWindowVisible(h)) return TRUE;
    wchar_t cls[64];
    GetClassNameW(h, cls, 64);
    // The desktop's own windows: the taskbar-less shell and its helpers.
    if (Utf8(cls) == "Shell_TrayWnd" || Utf8(cls) == "Progman") return TRUE;
    RECT r, c;
    GetWindowRect(h, &r);
    GetClientRect(h, &c);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    std::string focus;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(h, nullptr), &gui) && gui.hwndFocus &&
        IsChild(h, gui.hwndFocus))
        focus = TextOf(gui.hwndFocus);
    std::fprintf(out, "W\t%s\t%ld %ld %ld %ld\t%ld %ld\t%08lX %08lX\t%s\n", TextOf(h).c_str(),
                 r.left, r.top, r.right - r.left, r.bottom - r.top, c.right, c.bottom,
                 static_cast<unsigned long>(GetWindowLongW(h, GWL_STYLE)),
                 static_cast<unsigned long>(GetWindowLongW(h, GWL_EXSTYLE)),
                 focus.empty() ? "-" : focus.c_str());
    EnumChildWindows(h, Child, 0);
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    out = argc > 1 ? _wfopen(argv[1], L"wb") : stdout;
    if (!out) return 2;
    EnumWindows(TopLevel, 0);
    std::fclose(out);
    return 0;
}
