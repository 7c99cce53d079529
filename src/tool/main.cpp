#include <csignal>

#include "tool/Text.h"
#include "tool/TopLevel.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write then fails with EFBIG, reported, instead of killing the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    UseLocaleLanguage();
    return RunToolCatchingAll(argc, argv);
}
