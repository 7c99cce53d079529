#pragma once
// The state and rules of the one quiz a run plays.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QuestionLines;

enum class AnswerOutcome { Next, Passed, Failed };

// What the quiz puts on screen. Texts are the question file's Windows-1251 bytes; converting them
// for display is the view's business.
class QuestionView {
public:
    virtual ~QuestionView() = default;
    virtual void ClearQuestion() = 0;
    virtual void ShowQuestion(std::string_view text) = 0;
    // K is 1..4.
    virtual void SetAnswerCaption(int K, std::string_view text) = 0;
};

class QuizState {
public:
    // The table of asked questions has at least this many slots, and one per record beyond.
    static constexpr std::int32_t kMinSlots = 1000;

    QuizState();

    std::int32_t QuestionCount = 0;
    // Question texts in the order asked; slots not yet filled hold the empty text.
    std::vector<std::string> AskedQuestions;
    // Index in the lines of the question text on screen: always 6 x a record number.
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
    // K is the button pressed, 1..4. On the way to Next it can raise EConvertError, leaving the new
    // question on screen, CorrectAnswer and AskedCount as they were.
    AnswerOutcome AnswerQuestion(int K);

private:
    // Steps shared by StartQuiz and AnswerQuestion: show record CurrentLine / 6 and read its
    // answer number.
    void ShowCurrentRecord();
    // Puts `text` into slot AskedCount (counted from 1) and takes every record with that question
    // text out of the draw.
    void RecordAsked(std::string_view text);
    void TakeOutOfDraw(std::int32_t record);

    const QuestionLines* lines_ = nullptr;
    QuestionView* view_ = nullptr;

    // The records the next draw chooses from: those whose question text is not empty and in no
    // slot. Drawing from this pool is the same as drawing over all records and redrawing on a
    // repeat, without the redraws. Built by StartQuiz; the views point into the lines, which
    // nothing reloads during a quiz.
    std::vector<std::int32_t> drawable_;
    // Per record: its index in drawable_, or -1 once taken out.
    std::vector<std::int32_t> drawableIndex_;
    // Question text -> the records that carry it.
    std::unordered_map<std::string_view, std::vector<std::int32_t>> recordsByText_;
};
