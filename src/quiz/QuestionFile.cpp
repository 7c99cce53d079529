#include "quiz/QuestionFile.h"

#include <algorithm>
#include <memory>

#include "quiz/QuestionLines.h"
#include "runtime/Exception.h"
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
    // Data.txt may be a link to the copy's name: that file is open here for reading, and is refused
    // as one held by another process would be (code 32).
    if (IoFailure f = copy.Create(kDecodedFileName, stored.Identity())) RaiseInOutError(f);
    const FileIdentity written = copy.Identity();

    // Not zeroed: only the bytes read into it are used.
    const auto block = std::make_unique_for_overwrite<char[]>(TextFile::kBlockSize);
    std::size_t copied = 0;
    for (;;) {
        std::size_t got = 0;
        if (IoFailure f = stored.ReadText(block.get(), TextFile::kBlockSize, got))
            RaiseInOutError(f);
        if (got == 0) break;  // the last byte was read, or the next one is 26
        Decode(block.get(), got);
        if (IoFailure f = copy.Write(block.get(), got)) RaiseInOutError(f);
        copied += got;
        if (copied > QuestionLines::kCapacity) {
            // The load would refuse this copy anyway. Stopping here, with at most one block past
            // the capacity on disk, keeps a huge (or sparse) Data.txt from filling the disk; the
            // copy that stays is then not complete.
            if (IoFailure f = copy.Close()) RaiseInOutError(f);
            throw EInvalidOperation(kMemoCapacityMessage);
        }
    }
    if (IoFailure f = copy.Close()) RaiseInOutError(f);
    if (IoFailure f = stored.Close()) RaiseInOutError(f);

    lines.LoadFile(kDecodedFileName, written);
    if (IoFailure f = EraseFile(kDecodedFileName, written)) RaiseInOutError(f);
}

std::string DecodeInPlace(std::string stored) {
    stored.resize(std::min(stored.find(static_cast<char>(kStoredEndByte)), stored.size()));
    Decode(stored.data(), stored.size());
    return stored;
}

std::string EncodeBytes(std::string_view plain) {
    std::string stored(plain);
    for (char& c : stored) c = static_cast<char>(static_cast<unsigned char>(c) - kScrambleOffset);
    return stored;
}
