// Start-up time of a window program: starts COMMAND, waits until a visible top-level window titled
// TITLE exists, prints the milliseconds that took, and ends the program.
//   startwatch.exe TITLE COMMAND...
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    std::wstring command;
    for (int i = 2; i < argc; ++i) {
        if (i > 2) command += L' ';
        command += L'"';
        command += argv[i];
        command += L'"';
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 2;
    int status = 1;
    for (;;) {
        HWND w = FindWindowW(nullptr, argv[1]);
        QueryPerformanceCounter(&now);
        const double ms = 1000.0 * double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
        if (w && IsWindowVisible(w)) {
            std::printf("%.1f\n", ms);
            status = 0;
            break;
        }
        if (ms > 20000 || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 5000);
    return status;
}
