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

    pool_.Build(*lines_, QuestionCount);

    view_->ClearQuestion();
    // The first question is drawn among all records, with no repeat check.
    CurrentLine = kLinesPerRecord *
                  static_cast<std::int32_t>(Random(static_cast<std::uint32_t>(QuestionCount)));
    ShowCurrentRecord();
    AskedCount = 1;
    RecordAsked(lines_->LineAt(CurrentLine));
}

AnswerOutcome QuizState::AnswerQuestion(int K) {
    if (CorrectAnswer != K) return AnswerOutcome::Failed;
    if (AskedCount == QuestionCount) return AnswerOutcome::Passed;
    // Every record left has a question text already asked (or empty): nothing is left to ask, so
    // the right answer ends the quiz rather than redrawing for ever.
    if (pool_.Count() == 0) return AnswerOutcome::Passed;

    view_->ClearQuestion();
    // Each record whose question text has not been asked is equally likely.
    CurrentLine = kLinesPerRecord * pool_.RecordAt(Random(pool_.Count()));
    ShowCurrentRecord();
    ++AskedCount;
    // A record whose number failed to convert (ShowCurrentRecord raised) stays in the pool, as
    // its text was not asked.
    RecordAsked(lines_->LineAt(CurrentLine));
    return AnswerOutcome::Next;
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
    pool_.TakeOut(text);
}
