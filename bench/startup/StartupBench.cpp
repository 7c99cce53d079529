// Start-up benchmark: how long a program takes from launch until a window of a given title is
// mapped on the X display, and its peak resident memory at that moment, measured for two programs
// in alternation so that both see the same machine state. Prints medians and their ratios.
//
//   startup_bench RUNS TITLE PROGRAM_A -- PROGRAM_B [ARGS...]
//
// Each program is started in the current directory with DISPLAY as set; it is killed once its
// window is mapped. Run it on a private Xvfb without a window manager, so that a map request is
// the client's own.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double milliseconds;
    long peakKib;
};

std::string WindowTitle(Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

long PeakKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// Starts argv, waits until a top-level window titled `title` is mapped; -1 ms on a 20 s timeout.
Sample Measure(Display* display, const std::vector<char*>& argv, const std::string& title) {
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Sample sample{-1, -1};
    const int fd = ConnectionNumber(display);
    while (Clock::now() - start < std::chrono::seconds(20)) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && WindowTitle(display, event.xmap.window) == title) {
                sample.milliseconds =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                sample.peakKib = PeakKib(pid);
                break;
            }
        }
        if (sample.milliseconds >= 0) break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XSelectInput(display, root, NoEventMask);
    return sample;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RUNS TITLE PROGRAM_A [ARGS] -- PROGRAM_B [ARGS]\n",
                     argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::string title = argv[2];
    std::vector<char*> a, b;
    int i = 3;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) a.push_back(argv[i]);
    for (++i; i < argc; ++i) b.push_back(argv[i]);
    if (a.empty() || b.empty() || runs < 1) {
        std::fprintf(stderr, "need two programs separated by --\n");
        return 2;
    }
    a.push_back(nullptr);
    b.push_back(nullptr);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    // One warm-up run of each: the first start pays for cold file caches.
    Measure(display, a, title);
    Measure(display, b, title);

    std::vector<double> timeA, timeB, rssA, rssB, timeRatio, rssRatio;
    for (int run = 0; run < runs; ++run) {
        const Sample sa = Measure(display, a, title);
        const Sample sb = Measure(display, b, title);
        if (sa.milliseconds < 0 || sb.milliseconds < 0) {
            std::fprintf(stderr, "run %d: a window titled \"%s\" did not come up\n", run,
                         title.c_str());
            return 1;
        }
        timeA.push_back(sa.milliseconds);
        timeB.push_back(sb.milliseconds);
        rssA.push_back(sa.peakKib);
        rssB.push_back(sb.peakKib);
        timeRatio.push_back(sa.milliseconds / sb.milliseconds);
        rssRatio.push_back(double(sa.peakKib) / double(sb.peakKib));
    }
    std::printf("runs: %d (alternating, after one warm-up each)\n", runs);
    std::printf("%-40s median %7.1f ms, peak RSS %7.0f KiB\n", a[0], Median(timeA), Median(rssA));
    std::printf("%-40s median %7.1f ms, peak RSS %7.0f KiB\n", b[0], Median(timeB), Median(rssB));
    // The program may take at most a tenth more than the minimal one, in time and in memory.
    const double time = Median(timeRatio), rss = Median(rssRatio);
    std::printf("time ratio (median of pairs): %.3f (goal at most 1.10: %s)\n", time,
                time <= 1.10 ? "met" : "NOT MET");
    std::printf("RSS ratio (median of pairs):  %.3f (goal at most 1.10: %s)\n", rss,
                rss <= 1.10 ? "met" : "NOT MET");
    XCloseDisplay(display);
    return 0;
}
