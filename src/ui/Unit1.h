#pragma once
// The main window: one question in the question box, four answer buttons, the About button. It
// leads the run: its show handler opens the Info dialog, loads the question file and starts the
// quiz; an answer that ends the test shows the congratulations or the failure message and closes
// the window, which ends the program.

#include "forms/Forms.h"
#include "quiz/QuestionLines.h"
#include "quiz/QuizState.h"

// Memo2's kind: an invisible memo that holds the lines of the question file as the file's bytes.
class TQuestionMemo : public TMemo {
public:
    using TMemo::TMemo;
    QuestionLines& Questions() { return questions_; }

private:
    QuestionLines questions_;
};

class TForm1 : public TForm, public QuestionView {
public:
    TForm1();

    TLabel* Label1;
    TMemo* Memo1;
    TLabel* Label2;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
    TButton* Button4;
    TQuestionMemo* Memo2;
    TGroupBox* GroupBox1;
    TButton* Button5;

    void FormShow();
    void Button1Click() { AnswerClick(1); }
    void Button2Click() { AnswerClick(2); }
    void Button3Click() { AnswerClick(3); }
    void Button4Click() { AnswerClick(4); }
    void Button5Click();

    // QuestionView: the texts arrive as the question file's Windows-1251 bytes.
    void ClearQuestion() override;
    void ShowQuestion(std::string_view text) override;
    void SetAnswerCaption(int K, std::string_view text) override;

private:
    // The one handler behind the four answer buttons; K is 1..4.
    void AnswerClick(int K);
    TButton* AnswerButton(int K) const;
};

extern TForm1* Form1;

// The one quiz of the run. It lives for the whole run; FinalizeUnit1 releases its slots at the end.
extern QuizState Quiz;

void FinalizeUnit1();
