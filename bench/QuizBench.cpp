// A whole quiz, answered right to the end, for 100 and for 1000 questions. The draw takes records
// out of a pool rather than redrawing on repeats, so ten times the questions should cost about ten
// times the time; the goal is at most twelve. BM_QuizScaling prints that ratio, measured in the
// same run; the per_question counters of BM_WholeQuiz show the same from the other side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "Goals.h"
#include "quiz/QuestionLines.h"
#include "quiz/QuizState.h"
#include "runtime/Random.h"

namespace {

class NullView : public QuestionView {
public:
    void ClearQuestion() override {}
    void ShowQuestion(std::string_view) override {}
    void SetAnswerCaption(int, std::string_view) override {}
};

// Records with distinct question texts of a realistic length (Windows-1251 bytes, about 60).
std::string QuizText(int records) {
    std::string text;
    for (int r = 0; r < records; ++r) {
        text += "\xD7\xF2\xEE \xEE\xE7\xED\xE0\xF7\xE0\xE5\xF2 \xF1\xEB\xEE\xE2\xEE \xB9" +
                std::to_string(r) +
                " \xE2 \xF0\xE5\xF7\xE8 \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE8\xF1\xF2\xEE\xE2?\r\n";
        for (int k = 1; k <= 4; ++k)
            text += "\xC2\xE0\xF0\xE8\xE0\xED\xF2 " + std::to_string(k) + "\r\n";
        text += std::to_string(1 + r % 4) + "\r\n";
    }
    return text;
}

// Plays one quiz from StartQuiz to Passed; returns the questions asked.
int PlayWholeQuiz(const QuestionLines& lines, NullView& view) {
    QuizState quiz;
    quiz.Attach(lines, view);
    quiz.StartQuiz();
    while (quiz.AnswerQuestion(quiz.CorrectAnswer) == AnswerOutcome::Next) {
    }
    return quiz.AskedCount;
}

void BM_WholeQuiz(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    QuestionLines lines;
    lines.SetText(QuizText(records));
    NullView view;
    RandSeed(1);
    for (auto _ : state) {
        const int asked = PlayWholeQuiz(lines, view);
        if (asked != records) state.SkipWithError("the quiz did not ask every question");
        benchmark::DoNotOptimize(asked);
    }
    state.counters["per_question"] = benchmark::Counter(
        records, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeQuiz)->Arg(100)->Arg(1000);

// Each iteration plays ten 100-question quizzes in a row, then one 1000-question quiz, timing both
// parts; run back to back, each part finds the caches as warm as a run of its own would.
void BM_QuizScaling(benchmark::State& state) {
    QuestionLines small, large;
    small.SetText(QuizText(100));
    large.SetText(QuizText(1000));
    NullView view;
    RandSeed(1);
    using Clock = std::chrono::steady_clock;
    Clock::duration smallTime{}, largeTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(PlayWholeQuiz(small, view));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PlayWholeQuiz(large, view));
        const auto t2 = Clock::now();
        smallTime += (t1 - t0) / 10;
        largeTime += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(largeTime).count() /
                         std::chrono::duration<double>(smallTime).count();
    state.counters["ratio_1000_to_100"] = ratio;
    state.counters["goal_at_most"] = 12;
    RecordGoal("1000-question quiz against a 100-question one", ratio, 12);
}
BENCHMARK(BM_QuizScaling);

}  // namespace
