#include "tool/Text.h"

#include <clocale>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_map>

// gettext is the C library's on Linux; elsewhere (the Windows build) the tool speaks English.
#if defined(__linux__) && __has_include(<libintl.h>)
#include <libintl.h>
#define SLANGQUIZ_GETTEXT 1
#endif

#ifdef SLANGQUIZ_GETTEXT
namespace {
constexpr char kDomain[] = "slangquiz-file";
// Whether the messages locale is one a catalogue can be for: not C or POSIX, where gettext
// translates nothing.
bool translating = false;
// Each message is a literal, asked for again and again (a finding on every line of a file of
// millions): its translation, by its address, so that gettext is asked once.
std::unordered_map<const char*, const char*> translations;
}  // namespace

const char* Tr(const char* english) {
    if (!translating) return english;
    const auto [it, added] = translations.try_emplace(english, nullptr);
    if (added) it->second = dgettext(kDomain, english);
    return it->second;
}

const char* TrCounted(std::size_t n, const char* one, const char* many) {
    return dngettext(kDomain, one, many, static_cast<unsigned long>(n));
}

void UseLocaleLanguage() {
    // Messages only: the tool reads and writes UTF-8 and Windows-1251 by its own rules, whatever
    // the locale's character type, and writes its numbers as C does.
    const char* locale = std::setlocale(LC_MESSAGES, "");
    if (!locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) return;
    translating = true;
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return;
    // bin/slangquiz-file (or games/) beside share/locale, as installed; in the build tree the
    // catalogue is compiled to the same place relative to the executable.
    const std::filesystem::path catalogues = exe.parent_path().parent_path() / "share" / "locale";
    bindtextdomain(kDomain, catalogues.c_str());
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
    out.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size();) {
        const std::size_t brace = pattern.find('{', i);
        if (brace == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, brace - i));
        i = brace;
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9') {
            const auto place = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (place < count) {
                out += values[place];
                i += 3;
                continue;
            }
        }
        out += '{';
        ++i;
    }
    return out;
}
