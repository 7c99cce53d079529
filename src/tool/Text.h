#pragma once
// Messages of the tool: each is one whole literal with numbered places {1} to {9}, so that a
// grep for any part of its text finds it, and a translation can put the places in its own order.
// They are written in English and shown in the user's language from the catalogue po/ru.po
// (gettext, domain "slangquiz-file"). Format, Counted and Tr translate; a literal that reaches
// them other than as their own argument (from a table, from one side of a ?:) is marked N_ so
// that xgettext finds it.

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

// Marks a message for the catalogue where it is written; it is translated where it is used.
#define N_(english) english

// `english` in the user's language, or as it is when the catalogue has no translation.
const char* Tr(const char* english);
// The form of a message for the count `n`: `one` or `many` in English, the language's own forms
// in a translation.
const char* TrCounted(std::size_t n, const char* one, const char* many);

// Makes the catalogue of the locale the environment names (LC_ALL, LC_MESSAGES, LANG, LANGUAGE)
// the one Tr reads. Found beside the executable, in ../share/locale, as the package installs it.
void UseLocaleLanguage();

// `pattern`, translated, with {1} replaced by the first value, {2} by the second, and so on;
// "{{" is "{".
template <typename... Values>
std::string Format(const char* pattern, const Values&... values) {
    const std::string texts[] = {std::string(), text_detail::ToText(values)...};
    return text_detail::Fill(Tr(pattern), texts + 1, sizeof...(Values));
}

// The form of a message for the count `n`, translated: {1} is `n`, and the further values are
// {2} on.
template <typename... Values>
std::string Counted(std::size_t n, const char* one, const char* many, const Values&... values) {
    const std::string texts[] = {std::to_string(n), text_detail::ToText(values)...};
    return text_detail::Fill(TrCounted(n, one, many), texts, 1 + sizeof...(Values));
}
