#pragma once
// Messages of the tool: each is one whole literal with numbered places {1} to {9}, so that a
// grep for any part of its text finds it, and a translation can put the places in its own order.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace text_detail {
inline std::string ToText(std::string_view s) {
    return std::string(s);
}
inline std::string ToText(const char* s) {
    return std::string(s);
}
inline std::string ToText(const std::string& s) {
    return s;
}
template <typename N>
requires std::is_integral_v<N> std::string ToText(N n) {
    return std::to_string(n);
}
std::string Fill(std::string_view pattern, const std::string* values, std::size_t count);
}  // namespace text_detail

// `pattern` with {1} replaced by the first value, {2} by the second, and so on; "{{" is "{".
template <typename... Values>
std::string Format(std::string_view pattern, const Values&... values) {
    const std::string texts[] = {std::string(), text_detail::ToText(values)...};
    return text_detail::Fill(pattern, texts + 1, sizeof...(Values));
}

// The form of a message for the count `n`: `one` for 1, `many` otherwise; {1} is `n`, and the
// further values are {2} on.
template <typename... Values>
std::string Counted(std::size_t n, std::string_view one, std::string_view many,
                    const Values&... values) {
    return Format(n == 1 ? one : many, n, values...);
}
