#pragma once
// Telling the kinds of file an author may hand the tool apart: a question file made by pack, a
// plain source, text in an encoding other than the one stated.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Offset of the first byte that is not part of a well-formed UTF-8 sequence.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view bytes);

// Whether `stored`, decoded as the program decodes it, gives records whose answer numbers are
// 1 to 4: at least one, and at least half of those in its first 64 KiB.
bool LooksScrambled(std::string_view stored);

// Whether `bytes`, read as a question source named `name` (see ReadSource), gives records whose
// answer numbers are 1 to 4, as LooksScrambled counts them.
bool LooksLikeSource(const std::string& name, std::string_view bytes);

// Whether text that is not UTF-8 reads unmistakably as Windows-1251 Cyrillic: every byte past
// ASCII a letter or one of the punctuation marks Russian text uses; at least 16 letters, nine in
// ten of them within words; and twice as many small letters as capitals (KOI8-R, the other
// single-byte Cyrillic, puts its small letters where Windows-1251 has its capitals).
bool LooksLikeCp1251(std::string_view bytes);
