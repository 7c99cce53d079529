// A whole run on arbitrary bytes: decode, load, start, and answer until the quiz ends, checking the
// quiz's invariants after every step. Must end for every input.
//
// Input: 4 bytes of generator seed, 1 byte n, n answer bytes, then the stored question file.
// An answer byte with its top bit set presses the right button when one of 1..4 is right;
// otherwise it presses button (byte mod 4) + 1. When the answer bytes run out, the right button is
// pressed until the quiz ends or a bounded number of presses has gone by.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "quiz/QuizState.h"
#include "runtime/Exception.h"
#include "runtime/Random.h"
#include "support/Texts.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Counts the calls of the current step and checks their order: one clear, one question, then the
// captions 1..4.
class CheckingView : public QuestionView {
public:
    int calls = 0;
    void ClearQuestion() override { Check(calls++ == 0); }
    void ShowQuestion(std::string_view) override { Check(calls++ == 1); }
    void SetAnswerCaption(int K, std::string_view) override { Check(calls++ == 1 + K); }
};

struct Scalars {
    std::int32_t questionCount, currentLine, correctAnswer, askedCount;
    bool operator==(const Scalars&) const = default;
};

Scalars ScalarsOf(const QuizState& q) {
    return {q.QuestionCount, q.CurrentLine, q.CorrectAnswer, q.AskedCount};
}

// Slots 1 on hold distinct, non-empty texts different from slot 0; the rest are empty.
void CheckAllSlots(const QuizState& quiz) {
    Check(
        quiz.AskedQuestions.size() >=
        std::max<std::size_t>(kDesignedRecords, static_cast<std::size_t>(quiz.QuestionCount)));
    Check(quiz.AskedCount >= 0 && quiz.AskedCount <= quiz.QuestionCount);
    std::set<std::string> seen;
    for (std::size_t k = 0; k < quiz.AskedQuestions.size(); ++k) {
        const std::string& text = quiz.AskedQuestions[k];
        if (k >= static_cast<std::size_t>(quiz.AskedCount)) {
            Check(text.empty());
        } else if (k > 0) {
            Check(!text.empty());
            Check(seen.insert(text).second);
        } else {
            seen.insert(text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return -1;
    std::uint32_t seed;
    std::memcpy(&seed, data, 4);
    const std::size_t answerCount = std::min<std::size_t>(data[4], size - 5);
    const std::uint8_t* answers = data + 5;
    const std::string_view stored(reinterpret_cast<const char*>(data + 5 + answerCount),
                                  size - 5 - answerCount);

    QuestionLines lines;
    lines.SetText(DecodeBytes(stored));
    CheckingView view;
    QuizState quiz;
    quiz.Attach(lines, view);
    RandSeed(seed);

    bool started = true;
    try {
        quiz.StartQuiz();
    } catch (const EConvertError&) {
        started = false;
    }
    Check(view.calls == 6);
    Check(quiz.QuestionCount == RecordCount(lines.LineCount()));
    Check(quiz.CurrentLine % 6 == 0 && quiz.CurrentLine >= 0 &&
          quiz.CurrentLine < 6 * std::max(quiz.QuestionCount, 1));
    Check(started == (quiz.AskedCount == 1));
    CheckAllSlots(quiz);
    std::set<std::string> asked(quiz.AskedQuestions.begin(), quiz.AskedQuestions.end());

    // Presses beyond the input: each Next takes one more record out of the draw, so a quiz that
    // does not end within QuestionCount presses is one whose records left all fail to convert.
    const std::size_t maxPresses =
        answerCount + 2 * static_cast<std::size_t>(quiz.QuestionCount) + 4;
    for (std::size_t press = 0; press < maxPresses; ++press) {
        const bool right = quiz.CorrectAnswer >= 1 && quiz.CorrectAnswer <= 4;
        int K;
        if (press < answerCount) {
            K = (answers[press] & 0x80) && right ? quiz.CorrectAnswer : answers[press] % 4 + 1;
        } else {
            K = right ? quiz.CorrectAnswer : 1;
        }
        const Scalars before = ScalarsOf(quiz);
        view.calls = 0;
        AnswerOutcome outcome;
        try {
            outcome = quiz.AnswerQuestion(K);
        } catch (const EConvertError&) {
            // Shown, not counted or recorded: the right button stays the one just pressed.
            Check(view.calls == 6);
            Check(quiz.CorrectAnswer == K && quiz.AskedCount == before.askedCount);
            Check(quiz.AskedQuestions[static_cast<std::size_t>(quiz.AskedCount)].empty());
            continue;
        }
        if (outcome != AnswerOutcome::Next) {
            Check(view.calls == 0);
            Check(ScalarsOf(quiz) == before);
            Check((outcome == AnswerOutcome::Failed) == (K != before.correctAnswer));
            if (outcome == AnswerOutcome::Failed) continue;
            // Passed: no record with a text not yet asked is left.
            for (std::int32_t r = 0; r < quiz.QuestionCount; ++r) {
                Check(asked.count(std::string(lines.LineAt(6 * r))) == 1);
            }
            break;
        }
        Check(view.calls == 6);
        Check(quiz.AskedCount == before.askedCount + 1 && quiz.AskedCount <= quiz.QuestionCount);
        const std::string& text =
            quiz.AskedQuestions[static_cast<std::size_t>(quiz.AskedCount - 1)];
        Check(!text.empty() && text == lines.LineAt(quiz.CurrentLine));
        Check(asked.insert(text).second);
    }
    CheckAllSlots(quiz);
    return 0;
}
