// DecodeQuestionFile on a 1000-record question file, against a floor measured in the same run:
// writing the plain bytes to a file, reading them back and splitting them into lines. The decode
// does that and more (reading Data.txt, the locks, the identity checks, the erase); the goal is
// at most 1.5 times the floor. BM_DecodeAgainstFloor prints that ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "Goals.h"
#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "support/Texts.h"

namespace {

// Records with question texts of a realistic length (Windows-1251 bytes), about 100 KiB.
std::string PlainQuestions(int records) {
    std::string text;
    for (int r = 0; r < records; ++r) {
        text += "\xD7\xF2\xEE \xEE\xE7\xED\xE0\xF7\xE0\xE5\xF2 \xF1\xEB\xEE\xE2\xEE \xB9" +
                std::to_string(r) +
                " \xE2 \xF0\xE5\xF7\xE8 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE8\xF1\xF2\xEE\xE2?\r\n";
        for (int k = 1; k <= 4; ++k)
            text += "\xC2\xE0\xF0\xE8\xE0\xED\xF2 \xEE\xF2\xE2\xE5\xF2\xE0 " + std::to_string(k) +
                    "\r\n";
        text += std::to_string(1 + r % 4) + "\r\n";
    }
    return text;
}

// A scratch directory holding Data.txt, current while the benchmark runs.
class BenchDir {
public:
    explicit BenchDir(const std::string& plain) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "slangquiz-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        const std::string stored = EncodeBytes(plain);
        ok_ = WriteWhole(kQuestionFileName, stored);
    }
    ~BenchDir() {
        if (path_.empty()) return;
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    bool Ok() const { return ok_; }

    static bool WriteWhole(const char* name, const std::string& bytes) {
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ok = ::close(fd) == 0 && ok;
        return ok;
    }

private:
    std::string path_;
    std::filesystem::path previous_;
    bool ok_ = false;
};

// The floor: the plain text to a file and back, then into lines.
std::size_t WriteReadSplit(const std::string& plain, std::string& buffer) {
    // A new file each time, as the decode's copy is: writing over an old one costs more on some
    // file systems (ext4 flushes a file emptied and written again when it is closed).
    ::unlink("floor.txt");
    BenchDir::WriteWhole("floor.txt", plain);
    const int fd = ::open("floor.txt", O_RDONLY | O_CLOEXEC);
    std::size_t used = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer.data() + used, buffer.size() - used)) > 0) used += n;
    ::close(fd);
    return SplitLines(std::string_view(buffer.data(), used)).size();
}

constexpr int kRecords = 1000;

void BM_DecodeQuestionFile(benchmark::State& state) {
    const std::string plain = PlainQuestions(kRecords);
    BenchDir dir(plain);
    if (!dir.Ok()) return state.SkipWithError("cannot write Data.txt");
    for (auto _ : state) {
        QuestionLines lines;
        DecodeQuestionFile(lines);
        benchmark::DoNotOptimize(lines.LineCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}
BENCHMARK(BM_DecodeQuestionFile);

void BM_WriteReadSplitFloor(benchmark::State& state) {
    const std::string plain = PlainQuestions(kRecords);
    BenchDir dir(plain);
    std::string buffer(plain.size() + 1, '\0');
    for (auto _ : state) benchmark::DoNotOptimize(WriteReadSplit(plain, buffer));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}
BENCHMARK(BM_WriteReadSplitFloor);

// Decode and floor alternate within each iteration, so that both meet the same cache and
// file-system state; the ratio of their summed times is the figure to watch.
void BM_DecodeAgainstFloor(benchmark::State& state) {
    const std::string plain = PlainQuestions(kRecords);
    BenchDir dir(plain);
    if (!dir.Ok()) return state.SkipWithError("cannot write Data.txt");
    std::string buffer(plain.size() + 1, '\0');
    using Clock = std::chrono::steady_clock;
    Clock::duration decodeTime{}, floorTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            QuestionLines lines;
            DecodeQuestionFile(lines);
            if (lines.LineCount() != 6 * kRecords) state.SkipWithError("wrong line count");
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(WriteReadSplit(plain, buffer));
        const auto t2 = Clock::now();
        decodeTime += t1 - t0;
        floorTime += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(decodeTime).count() /
                         std::chrono::duration<double>(floorTime).count();
    state.counters["ratio_decode_to_floor"] = ratio;
    state.counters["goal_at_most"] = 1.5;
    RecordGoal("decode time against its floor", ratio, 1.5);
}
BENCHMARK(BM_DecodeAgainstFloor);

}  // namespace
