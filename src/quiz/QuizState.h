#pragma once
// The state and rules of the one quiz a run plays.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/DrawPool.h"
#include "quiz/QuestionSlots.h"
#include "quiz/RecordShape.h"

class QuestionLines;

enum class AnswerOutcome { Next, Passed, Failed };

// What the quiz puts on screen. Texts are the question file's Windows-1251 bytes; converting them
// for display is the view's business.
class QuestionView {
public:
    virtual ~QuestionView() = default;
    virtual void ClearQuestion() = 0;
    virtual void ShowQuestion(std::string_view text) = 0;
    // K is 1..kAnswers.
    virtual void SetAnswerCaption(int K, std::string_view text) = 0;
};

class QuizState {
public:
    QuizState();

    std::int32_t QuestionCount = 0;
    // Question texts in the order asked; slots not yet filled hold the empty text.
    QuestionSlots AskedQuestions;
    // Index in the lines of the question text on screen: always kLinesPerRecord x a record number.
    std::int32_t CurrentLine = 0;
    // Number read from the record's sixth line; 0 until the first question is complete, so that
    // every answer fails.
    std::int32_t CorrectAnswer = 0;
    std::int32_t AskedCount = 0;

    // Neither is owned; both must outlive the quiz. Set before StartQuiz.
    void Attach(const QuestionLines& lines, QuestionView& view);

    // Seeds the process-wide generator from the clock.
    void SeedGenerator();
    // Raises EConvertError when the first record's answer number does not convert; what was put
    // on screen before then stays. Its message quotes the line in UTF-8, as all messages are.
    void StartQuiz();
    // K is the button pressed, 1..kAnswers. On the way to Next it can raise EConvertError, leaving
    // the new question on screen, CorrectAnswer and AskedCount as they were.
    AnswerOutcome AnswerQuestion(int K);

private:
    // Steps shared by StartQuiz and AnswerQuestion: show record CurrentLine / kLinesPerRecord and
    // read its answer number.
    void ShowCurrentRecord();
    // Puts `text` into slot AskedCount (counted from 1); from then on no record with that
    // question text passes the repeat check.
    void RecordAsked(std::string_view text);

    const QuestionLines* lines_ = nullptr;
    QuestionView* view_ = nullptr;

    // The records the draw of AnswerQuestion chooses from: those with a non-empty question text
    // not yet asked. Built by StartQuiz; it reads the question texts from the lines, which nothing
    // reloads during a quiz.
    DrawPool pool_;
};
