#include "quiz/QuizState.h"

#include <algorithm>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Cp1251.h"
#include "runtime/Exception.h"
#include "runtime/Random.h"
#include "runtime/StrToInt.h"

QuizState::QuizState() : AskedQuestions(kDesignedRecords) {}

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

    // Room for every record, reserved at once: the pages of records never put in (empty question
    // texts) cost address space only, not memory.
    drawable_.clear();
    drawable_.reserve(static_cast<std::size_t>(QuestionCount));
    for (std::int32_t r = 0; r < QuestionCount; ++r) {
        if (!lines_->LineAt(kLinesPerRecord * r + kQuestionLine).empty()) drawable_.push_back(r);
    }
    // The draw's own record of asked texts starts afresh; it holds views into the lines, so it
    // relies on nothing reloading them while the quiz runs. The slot table is not emptied: a run
    // calls StartQuiz once, on the table as it is at program start.
    asked_.clear();
    asked_.reserve(static_cast<std::size_t>(std::min(QuestionCount, kDesignedRecords)));

    view_->ClearQuestion();
    // The first question is drawn among all records, with no repeat check.
    CurrentLine = kLinesPerRecord * static_cast<std::int32_t>(Random(static_cast<std::uint32_t>(QuestionCount)));
    ShowCurrentRecord();
    AskedCount = 1;
    RecordAsked(lines_->LineAt(CurrentLine));
}

AnswerOutcome QuizState::AnswerQuestion(int K) {
    if (CorrectAnswer != K) return AnswerOutcome::Failed;
    if (AskedCount == QuestionCount) return AnswerOutcome::Passed;
    // Every record left has a question text already asked (or empty): nothing is left to ask, so
    // the right answer ends the quiz rather than redrawing for ever.
    const std::size_t pick = DrawUnasked();
    if (pick == drawable_.size()) return AnswerOutcome::Passed;

    view_->ClearQuestion();
    CurrentLine = kLinesPerRecord * drawable_[pick];
    ShowCurrentRecord();
    ++AskedCount;
    RecordAsked(lines_->LineAt(CurrentLine));
    // Asked now, so it would only be dropped at a later draw; a record whose number failed to
    // convert (ShowCurrentRecord raised) stays, as it may be drawn again.
    TakeOutOfDraw(pick);
    return AnswerOutcome::Next;
}

std::size_t QuizState::DrawUnasked() {
    while (!drawable_.empty()) {
        const std::uint32_t pick = Random(static_cast<std::uint32_t>(drawable_.size()));
        if (asked_.count(lines_->LineAt(kLinesPerRecord * drawable_[pick] + kQuestionLine)) == 0) return pick;
        TakeOutOfDraw(pick);
    }
    return drawable_.size();
}

void QuizState::TakeOutOfDraw(std::size_t pick) {
    drawable_[pick] = drawable_.back();
    drawable_.pop_back();
}

void QuizState::ShowCurrentRecord() {
    std::string_view record[kLinesPerRecord];
    lines_->LinesAt(CurrentLine, record, kLinesPerRecord);
    view_->ShowQuestion(record[kQuestionLine]);
    for (int k = 1; k <= kAnswers; ++k) view_->SetAnswerCaption(k, record[AnswerLine(k)]);
    // Raises EConvertError; the question stays on screen, and the caller's later steps (the count
    // and the slot) do not happen, so a record whose number fails is never marked as asked.
    // The number is read from the bytes themselves; only the message, which quotes the line and
    // is UTF-8 as all messages are, needs the line converted.
    const std::string_view number = record[kAnswerNumberLine];
    const std::optional<std::int32_t> value = TryStrToInt(number);
    if (!value) throw EConvertError(NotAnIntegerMessage(Cp1251ToUtf8(number)));
    CorrectAnswer = *value;
}

void QuizState::RecordAsked(std::string_view text) {
    AskedQuestions.Set(static_cast<std::size_t>(AskedCount - 1), std::string(text));
    asked_.insert(text);
}
