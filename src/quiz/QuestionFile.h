#pragma once
// The stored question file: Data.txt in the current directory, every byte the plain byte minus
// kScrambleOffset (mod 256), ending at its last byte or before its first byte 26.

#include <cstdint>
#include <string>
#include <string_view>

#include "quiz/RecordShape.h"

class QuestionLines;

inline constexpr unsigned char kScrambleOffset = 230;
// The stored byte that ends the file; its plain form, (26 + 230) mod 256 = 0, is the NUL byte that
// ends the text anyway, so no printable character is lost to it.
inline constexpr unsigned char kStoredEndByte = 26;
inline constexpr char kQuestionFileName[] = "Data.txt";
inline constexpr char kDecodedFileName[] = "Data_Decoder.txt";

// Data.txt -> Data_Decoder.txt (plain) -> `lines` -> the copy erased. Raises EInOutError for the
// file steps, EFOpenError or EInvalidOperation for the load; what a failing step leaves behind
// stays (a partial or complete copy on disk; `lines` untouched unless only the erase failed).
// A plain text past QuestionLines::kCapacity stops the copy at most one block past it, with
// EInvalidOperation as the load would raise.
void DecodeQuestionFile(QuestionLines& lines);

// The plain text of stored bytes: up to the first byte 26, each byte plus kScrambleOffset,
// decoded where they stand.
std::string DecodeInPlace(std::string stored);
// The stored form of plain bytes. A plain NUL byte would store as 26 and end the file there.
std::string EncodeBytes(std::string_view plain);
