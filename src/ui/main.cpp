// The program's main block: the application object, the four windows, the run, the shutdown.

#include <csignal>
#include <exception>
#include <optional>

#include "forms/Forms.h"
#include "ui/LastResort.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

int main(int, char** argv) {
    // With a file-size limit the kernel would kill the process while it writes the decoded copy;
    // ignored, the write fails and is reported as a full disk.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    int exitCode = 0;
    {
        std::optional<TApplication> application;
        try {
            application.emplace(argv[0]);
            Application->CreateForm(Form1);
            Application->CreateForm(Form2);
            Application->CreateForm(Form3);
            Application->CreateForm(AboutBox);
            Application->Run();
        } catch (const std::exception& error) {
            ShowLastResortBox(LastResortText(error));
            exitCode = 1;
        }
    }  // the windows are hidden and destroyed in the reverse order of their creation
    FinalizeUnit1();
    return exitCode;
}
