// The start-up baseline: the least a Win32 program does to show a dialog like the Info dialog (a
// caption, a read-only text box with text, a button), built like slangquiz.exe.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"Minimal";
    RegisterClassW(&wc);
    HWND form = CreateWindowExW(0, L"Minimal", L"\u0418\u043d\u0444\u043e", WS_CAPTION, 285, 163,
                                472, 291, nullptr, nullptr, instance, nullptr);
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             L"MS Sans Serif");
    HWND memo = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT",
                                L"\u0415\u0441\u0442\u044c \u0442\u0430\u043a\u0438\u0435 "
                                L"\u043b\u044e\u0434\u0438",
                                WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 8, 8, 449, 201,
                                form, nullptr, instance, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 144,
                                  224, 161, 33, form, nullptr, instance, nullptr);
    SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ShowWindow(form, SW_SHOW);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
