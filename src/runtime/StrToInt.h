#pragma once
// The runtime's text-to-integer conversion.
//
// Accepted form: any number of spaces (not tabs), at most one "+" or "-", then either decimal
// digits whose signed value fits in 32 bits, or one of the prefixes "$", "x", "X", "0x", "0X"
// followed by at least one hex digit, the value fitting in 32 bits and taken as the bit pattern of
// a signed 32-bit number (negated after a "-"); nothing after the last digit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Empty when the text is not of the accepted form.
std::optional<std::int32_t> TryStrToInt(std::string_view text) noexcept;

// "'TEXT' is not a valid integer value", the message of a failed conversion.
std::string NotAnIntegerMessage(std::string_view text);

// Raises EConvertError "'TEXT' is not a valid integer value", TEXT unchanged.
std::int32_t StrToInt(std::string_view text);
