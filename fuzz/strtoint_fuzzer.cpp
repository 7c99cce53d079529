// TryStrToInt and StrToInt agree with each other and with a reference reading of the form.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "runtime/Exception.h"
#include "runtime/StrToInt.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// The accepted form as a regular expression; the value from strtoull on the digits with their
// leading zeros dropped, so that any run of zeros stays in range.
std::optional<std::int32_t> Reference(const std::string& text) {
    static const std::regex form(R"(^ *([+-]?)(?:([0-9]+)|(?:\$|x|X|0x|0X)([0-9A-Fa-f]+))$)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return std::nullopt;
    const bool negative = m[1] == "-";
    const bool hex = m[3].matched;
    std::string digits = hex ? m[3].str() : m[2].str();
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > (hex ? 8u : 10u)) return std::nullopt;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
    if (hex) {
        const auto bits = static_cast<std::uint32_t>(value);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    const long long signedValue =
        negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(signedValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64) return -1;  // longer texts only repeat what short ones show, slowly
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::optional<std::int32_t> got = TryStrToInt(text);
    Check(got == Reference(text));
    try {
        const std::int32_t value = StrToInt(text);
        Check(got && *got == value);
    } catch (const EConvertError& e) {
        Check(!got);
        Check(e.Message() == "'" + text + "' is not a valid integer value");
    }
    return 0;
}
