#include "runtime/Random.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/sysinfo.h>
#include <time.h>
#endif

namespace {

// A Weyl sequence (state advances by an odd constant, so every 32-bit state, 0 included, lies on
// one cycle of length 2^32) whose output goes through an invertible 32-bit mixer. The mixer
// constants are from Chris Wellons' hash-prospector "lowbias32".
std::uint32_t state = 0;

std::uint32_t Next() noexcept {
    state += 0x9E3779B9u;
    std::uint32_t x = state;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

void Randomize() {
#ifdef _WIN32
    // The performance counter's low 32 bits; the tick count (milliseconds) where it is missing.
    LARGE_INTEGER counter{};
    state = ::QueryPerformanceCounter(&counter) ? static_cast<std::uint32_t>(counter.QuadPart)
                                                : static_cast<std::uint32_t>(::GetTickCount());
#else
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) == 0) {
        const std::uint64_t ns = static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
                                 static_cast<std::uint64_t>(ts.tv_nsec);
        state = static_cast<std::uint32_t>(ns);
        return;
    }
    struct sysinfo info {};
    state = sysinfo(&info) == 0
                ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.uptime) * 1000u)
                : 0u;
#endif
}

void RandSeed(std::uint32_t newState) {
    state = newState;
}

std::uint32_t RandSeed() {
    return state;
}

std::uint32_t Random(std::uint32_t n) {
    // Multiply-and-shift maps a 32-bit draw onto 0..n-1; the low half of the product tells which
    // draws land in the short buckets, and those are redrawn (Lemire's method), so there is no
    // bias. For n = 0 the product is 0: the state still advances and the result is 0.
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * n;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t threshold = (0u - n) % n;  // 2^32 mod n
        while (low < threshold) {
            m = static_cast<std::uint64_t>(Next()) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}
