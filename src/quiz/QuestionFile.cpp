#include "quiz/QuestionFile.h"

#include <memory>

#include "quiz/QuestionLines.h"
#include "runtime/IoError.h"
#include "runtime/TextFile.h"

namespace {

void Decode(char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) + kScrambleOffset);
}

}  // namespace

void DecodeQuestionFile(QuestionLines& lines) {
    // Each step's result is tested at once; a failing step raises, and what the steps before it
    // did stays (open files are closed on the way out).
    TextFile stored;
    if (IoFailure f = stored.OpenForReading(kQuestionFileName, TextFile::Symlinks::Follow))
        RaiseInOutError(f);
    TextFile copy;
    if (IoFailure f = copy.Create(kDecodedFileName)) RaiseInOutError(f);
    const FileIdentity written = copy.Identity();

    const auto block = std::make_unique<char[]>(TextFile::kBlockSize);
    for (;;) {
        std::size_t got = 0;
        if (IoFailure f = stored.ReadText(block.get(), TextFile::kBlockSize, got))
            RaiseInOutError(f);
        if (got == 0) break;  // the last byte was read, or the next one is 26
        Decode(block.get(), got);
        if (IoFailure f = copy.Write(block.get(), got)) RaiseInOutError(f);
    }
    if (IoFailure f = copy.Close()) RaiseInOutError(f);
    if (IoFailure f = stored.Close()) RaiseInOutError(f);

    lines.LoadFile(kDecodedFileName, written);
    if (IoFailure f = EraseFile(kDecodedFileName, written)) RaiseInOutError(f);
}

std::string DecodeBytes(std::string_view stored) {
    std::string plain(stored.substr(0, stored.find(static_cast<char>(kStoredEndByte))));
    Decode(plain.data(), plain.size());
    return plain;
}

std::string EncodeBytes(std::string_view plain) {
    std::string stored(plain);
    for (char& c : stored) c = static_cast<char>(static_cast<unsigned char>(c) - kScrambleOffset);
    return stored;
}
