#pragma once
// The one retry of a system call that a signal interrupted.

#include <cerrno>
#include <type_traits>

// Calls `call` (a system call returning a negative value with errno set on failure) again for as
// long as it fails with EINTR, and gives its last result; errno is then that call's.
// Not for close(): after EINTR the descriptor is gone on Linux, and a retry could close another.
template <typename Call>
auto RetryOnInterrupt(Call&& call) -> std::invoke_result_t<Call&> {
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR)) return result;
    }
}
