#include "tool/Text.h"

#include <clocale>
#include <filesystem>
#include <system_error>

// gettext is the C library's on Linux; elsewhere (the Windows build) the tool speaks English.
#if defined(__linux__) && __has_include(<libintl.h>)
#include <libintl.h>
#define SLANGQUIZ_GETTEXT 1
#endif

#ifdef SLANGQUIZ_GETTEXT
namespace {
constexpr char kDomain[] = "slangquiz-file";
}  // namespace

const char* Tr(const char* english) {
    return dgettext(kDomain, english);
}

const char* TrCounted(std::size_t n, const char* one, const char* many) {
    return dngettext(kDomain, one, many, static_cast<unsigned long>(n));
}

void UseLocaleLanguage() {
    // Messages only: the tool reads and writes UTF-8 and Windows-1251 by its own rules, whatever
    // the locale's character type, and writes its numbers as C does.
    if (!std::setlocale(LC_MESSAGES, "")) return;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return;
    // bin/slangquiz-file (or games/) beside share/locale, as installed; in the build tree the
    // catalogue is compiled to the same place relative to the executable.
    const std::filesystem::path locale = exe.parent_path().parent_path() / "share" / "locale";
    bindtextdomain(kDomain, locale.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
}
#else
const char* Tr(const char* english) {
    return english;
}

const char* TrCounted(std::size_t n, const char* one, const char* many) {
    return n == 1 ? one : many;
}

void UseLocaleLanguage() {}
#endif

std::string text_detail::Fill(std::string_view pattern, const std::string* values,
                              std::size_t count) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const auto place = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (place < count) {
                out += values[place];
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}
