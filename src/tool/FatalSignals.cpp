#include "tool/FatalSignals.h"

#include <signal.h>

#include <atomic>
#include <cstddef>
#include <iterator>
#include <stdexcept>

namespace {

// Every signal whose default action ends the process and that a handler can catch, but the
// real-time ones, which nothing sends to this tool.
constexpr int kFatalSignals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,  SIGSYS,
};
constexpr std::size_t kSignalCount = std::size(kFatalSignals);

// Two at once at most (a play never writes a file), with room to spare.
constexpr std::size_t kSlots = 4;
std::atomic<SignalCleanup> g_cleanups[kSlots];
static_assert(std::atomic<SignalCleanup>::is_always_lock_free);

int g_guards = 0;
struct sigaction g_previous[kSignalCount];

extern "C" void CleanUpAndDie(int signal) {
    // Last made, first undone: a write's file goes before the terminal is given back.
    for (std::size_t i = kSlots; i-- > 0;) {
        if (const SignalCleanup cleanup = g_cleanups[i].load()) cleanup();
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    // Delivered again as soon as it is unblocked, now with its default action.
    ::raise(signal);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, signal);
    ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
}

void Install() {
    struct sigaction action {};
    action.sa_handler = CleanUpAndDie;
    // One clean-up at a time, even when a second signal comes during the first.
    sigemptyset(&action.sa_mask);
    for (const int s : kFatalSignals) sigaddset(&action.sa_mask, s);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        ::sigaction(kFatalSignals[i], nullptr, &g_previous[i]);
        // Ignored by whoever started the tool (nohup, a background job): it stays so.
        if (g_previous[i].sa_handler == SIG_IGN && !(g_previous[i].sa_flags & SA_SIGINFO)) continue;
        ::sigaction(kFatalSignals[i], &action, nullptr);
    }
}

void Uninstall() {
    for (std::size_t i = 0; i < kSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &g_previous[i], nullptr);
}

}  // namespace

FatalSignalGuard::FatalSignalGuard(SignalCleanup cleanup) : slot_(-1) {
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (g_cleanups[i].load() == nullptr) {
            slot_ = static_cast<int>(i);
            break;
        }
    }
    if (slot_ < 0) throw std::logic_error("too many clean-ups for fatal signals");
    if (g_guards++ == 0) Install();
    g_cleanups[static_cast<std::size_t>(slot_)].store(cleanup);
}

FatalSignalGuard::~FatalSignalGuard() {
    g_cleanups[static_cast<std::size_t>(slot_)].store(nullptr);
    if (--g_guards == 0) Uninstall();
}
