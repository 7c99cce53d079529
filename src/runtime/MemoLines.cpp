#include "runtime/MemoLines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Sixteen bytes at a time where SSE2 is there (every x86-64): a line store scans every line of a
// text of up to tens of MiB when it takes the text.
std::size_t NextLineBreak(std::string_view text, std::size_t from) noexcept {
    const char* p = text.data();
    const std::size_t n = text.size();
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; from + 16 <= n; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (hits != 0) return from + static_cast<std::size_t>(__builtin_ctz(hits));
    }
#endif
    while (from < n && p[from] != '\r' && p[from] != '\n') ++from;
    return from;
}

std::size_t PastLineBreak(std::string_view text, std::size_t at) noexcept {
    return at + ((text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1);
}
