#pragma once
// Clean-ups that must run however the process ends, a fatal signal included: the temporary file
// of a write, the terminal of a play.

// Runs in a signal handler: it may call only async-signal-safe functions.
using SignalCleanup = void (*)();

// While one exists, a signal that would end the process (from outside, such as INT, TERM, HUP,
// QUIT, PIPE, ALRM, USR1; or of a crash, such as SEGV, ABRT) first runs its clean-up and then
// ends the process by that same signal. A signal that was ignored when the guard was made stays
// ignored. Only SIGKILL (and a power cut) skip the clean-up. Guards nest; the last one gone puts
// the handlers back as they were.
class FatalSignalGuard {
public:
    explicit FatalSignalGuard(SignalCleanup cleanup);
    ~FatalSignalGuard();
    FatalSignalGuard(const FatalSignalGuard&) = delete;
    FatalSignalGuard& operator=(const FatalSignalGuard&) = delete;

private:
    int slot_;
};
