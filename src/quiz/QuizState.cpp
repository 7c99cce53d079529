#include "quiz/QuizState.h"

#include <algorithm>

#include "quiz/QuestionFile.h"
#include "quiz/QuestionLines.h"
#include "runtime/Cp1251.h"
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
    if (AskedQuestions.size() < static_cast<std::size_t>(QuestionCount)) {
        AskedQuestions.resize(static_cast<std::size_t>(QuestionCount));
    }

    drawable_.clear();
    drawableIndex_.assign(static_cast<std::size_t>(QuestionCount), -1);
    recordsByText_.clear();
    for (std::int32_t r = 0; r < QuestionCount; ++r) {
        const std::string_view text = lines_->LineAt(6 * r);
        if (text.empty()) continue;  // an empty slot would always match it
        recordsByText_[text].push_back(r);
        drawableIndex_[static_cast<std::size_t>(r)] = static_cast<std::int32_t>(drawable_.size());
        drawable_.push_back(r);
    }
    // Like the slot table, the draw relies on StartQuiz running once, on the table as it is at
    // program start: empty.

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
    if (drawable_.empty()) return AnswerOutcome::Passed;

    view_->ClearQuestion();
    const std::uint32_t pick = Random(static_cast<std::uint32_t>(drawable_.size()));
    CurrentLine = 6 * drawable_[pick];
    ShowCurrentRecord();
    ++AskedCount;
    RecordAsked(lines_->LineAt(CurrentLine));
    return AnswerOutcome::Next;
}

void QuizState::ShowCurrentRecord() {
    view_->ShowQuestion(lines_->LineAt(CurrentLine));
    for (int k = 1; k <= 4; ++k) view_->SetAnswerCaption(k, lines_->LineAt(CurrentLine + k));
    // Raises EConvertError; the question stays on screen, and the caller's later steps (the count
    // and the slot) do not happen, so a record whose number fails is never marked as asked.
    // The line is converted first because the error quotes it and messages are UTF-8; the
    // accepted form is ASCII, so the conversion changes no result.
    CorrectAnswer = StrToInt(Cp1251ToUtf8(lines_->LineAt(CurrentLine + 5)));
}

void QuizState::RecordAsked(std::string_view text) {
    AskedQuestions[static_cast<std::size_t>(AskedCount - 1)] = std::string(text);
    if (const auto it = recordsByText_.find(text); it != recordsByText_.end()) {
        for (const std::int32_t r : it->second) TakeOutOfDraw(r);
        recordsByText_.erase(it);
    }
}

void QuizState::TakeOutOfDraw(std::int32_t record) {
    std::int32_t& index = drawableIndex_[static_cast<std::size_t>(record)];
    if (index < 0) return;
    const std::int32_t last = drawable_.back();
    drawable_[static_cast<std::size_t>(index)] = last;
    drawableIndex_[static_cast<std::size_t>(last)] = index;
    drawable_.pop_back();
    index = -1;
}
