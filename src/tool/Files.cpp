#include "tool/Files.h"

#include "tool/FileBlocks.h"
#include "tool/TerminalText.h"
#include "tool/Text.h"
#include "tool/ToolError.h"

void TooLarge(const std::string& path) {
    throw ToolError(
        Format("cannot read '{1}': larger than {2} bytes", Escaped(path), kMaxReadSize));
}

namespace {

[[noreturn]] void TooLargeBeforeEnd(const std::string& path) {
    throw ToolError(
        Format("cannot read '{1}': larger than {2} bytes before its first stored byte "
               "26, where the program stops reading",
               Escaped(path), kMaxReadSize));
}

}  // namespace

std::string ReadWholeFile(const std::string& path, InputFile* identity) {
    std::string bytes;
    ReadBlocks(path, identity, true, bytes, [&](std::string_view block) {
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + block.size() > kMaxReadSize) TooLarge(path);
        bytes += block;
        return true;
    });
    return bytes;
}

StoredFile ReadStoredFile(const std::string& path, InputFile* identity) {
    StoredFile stored;
    stored.size = ReadBlocks(path, identity, false, stored.bytes, [&](std::string_view block) {
        const std::size_t end = block.find(kStoredEnd);
        const std::size_t before = end == std::string_view::npos ? block.size() : end;
        if (stored.bytes.size() + before > kMaxReadSize) TooLargeBeforeEnd(path);
        stored.bytes += block.substr(0, end == std::string_view::npos ? before : before + 1);
        return end == std::string_view::npos;
    });
    // A file that grows while it is read is larger than it said.
    if (stored.size < stored.bytes.size()) stored.size = stored.bytes.size();
    return stored;
}

void WriteWholeFile(const std::string& path, std::string_view bytes, const InputFile* input) {
    WriteWholeFile(
        path, [bytes](const auto& put) { put(bytes); }, input);
}
