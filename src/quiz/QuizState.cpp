#include "quiz/QuizState.h"

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Cp1251.h"
#include "runtime/Exception.h"
#include "runtime/Random.h"
#include "runtime/StrToInt.h"

QuizState::QuizState() : AskedQuestions(kMinSlots) {}

void QuizState::Attach(const QuestionLines& lines, QuestionView& view) {
    lines_ = &lines;
    view_ = &view;
}

void QuizState::SeedGenerator() {
    Randomize();
}

void QuizState::StartQuiz() {
    QuestionCount = RecordCount(lines_->LineCount());
    // One slot per record, so that a file of more than 1000 records still plays to its end.
    AskedQuestions.Grow(static_cast<std::size_t>(QuestionCount));

    // Counted first, so that the pool is allocated once at its final size.
    std::size_t drawable = 0;
    for (std::int32_t r = 0; r < QuestionCount; ++r) drawable += !lines_->LineAt(6 * r).empty();
    drawable_.clear();
    drawable_.reserve(drawable);
    for (std::int32_t r = 0; r < QuestionCount; ++r) {
        if (!lines_->LineAt(6 * r).empty()) drawable_.push_back(r);
    }
    // Like the slot table, the draw relies on StartQuiz running once, on the table as it is at
    // program start: empty.
    asked_.clear();

    view_->ClearQuestion();
    // The first question is drawn among all records, with no repeat check.
    CurrentLine = 6 * static_cast<std::int32_t>(Random(static_cast<std::uint32_t>(QuestionCount)));
    ShowCurrentRecord();
    AskedCount = 1;
    RecordAsked(lines_->LineAt(CurrentLine));
}

AnswerOutcome QuizState::AnswerQuestion(int K) {
    if (CorrectAnswer != K) return AnswerOutcome::Failed;
    if (AskedCount == QuestionCount) return AnswerOutcome::Passed;
    // Every record left has a question text already asked (or empty): nothing is left to ask, so
    // the right answer ends the quiz rather than redrawing for ever.
    const std::int32_t record = DrawUnasked();
    if (record < 0) return AnswerOutcome::Passed;

    view_->ClearQuestion();
    CurrentLine = 6 * record;
    ShowCurrentRecord();
    ++AskedCount;
    RecordAsked(lines_->LineAt(CurrentLine));
    return AnswerOutcome::Next;
}

std::int32_t QuizState::DrawUnasked() {
    while (!drawable_.empty()) {
        const std::uint32_t pick = Random(static_cast<std::uint32_t>(drawable_.size()));
        const std::int32_t record = drawable_[pick];
        if (asked_.count(lines_->LineAt(6 * record)) == 0) return record;
        drawable_[pick] = drawable_.back();
        drawable_.pop_back();
    }
    return -1;
}

void QuizState::ShowCurrentRecord() {
    view_->ShowQuestion(lines_->LineAt(CurrentLine));
    for (int k = 1; k <= 4; ++k) view_->SetAnswerCaption(k, lines_->LineAt(CurrentLine + k));
    // Raises EConvertError; the question stays on screen, and the caller's later steps (the count
    // and the slot) do not happen, so a record whose number fails is never marked as asked.
    // The number is read from the bytes themselves; only the message, which quotes the line and
    // is UTF-8 as all messages are, needs the line converted.
    const std::string_view number = lines_->LineAt(CurrentLine + 5);
    const std::optional<std::int32_t> value = TryStrToInt(number);
    if (!value) throw EConvertError(NotAnIntegerMessage(Cp1251ToUtf8(number)));
    CorrectAnswer = *value;
}

void QuizState::RecordAsked(std::string_view text) {
    AskedQuestions.Set(static_cast<std::size_t>(AskedCount - 1), std::string(text));
    asked_.insert(text);
}
