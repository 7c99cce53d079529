// The tool's entry on Windows: the arguments as UTF-8 from the wide command line, a console that
// shows UTF-8 output as such, and standard output and error in binary mode, so that the tool
// writes the same bytes as on Linux (lines end in LF; the console shows them as lines).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "runtime/Win32Text.h"
#include "tool/TopLevel.h"

int main() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    int argc = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunToolCatchingAll(argc, argv.data());
}
