/*
 * Builds the main window and passes events between it and the quiz. The constructor creates the
 * controls and attaches Quiz to Memo2's question list and to the form itself; showing the form
 * then opens the Info dialog, decodes the questions into that list and starts the quiz. Answer
 * clicks go to Quiz, whose outcome decides whether the window closes, while question texts come
 * back through the QuestionView overrides. Form2, Form3 and AboutBox must exist before the
 * handlers that use them run.
 */
#include "ui/Unit1.h"

#include "quiz/QuestionFile.h"
#include "quiz/QuizTexts.h"
#include "runtime/Cp1251.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

TForm1* Form1 = nullptr;
QuizState Quiz;

namespace {

TFont BoldFont(int height) {
    TFont font;
    font.Height = height;
    font.Style = fsBold;
    return font;
}

}  // namespace

TForm1::TForm1() {
    SetCaption("DIMOR_k. Тест на знание компьютерного сленга. V1.0");
    SetLeft(255);
    SetTop(158);
    SetClientWidth(531);
    SetClientHeight(296);
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetColor(clBtnFace);
    SetFont(TFont{});
    SetIcon(TIcon::FromFile(":/MAINICON.ico"));
    OnShow = [this] { FormShow(); };

    Label1 = new TLabel(this);
    Label1->SetBounds(8, 8, 265, 13);
    Label1->SetCaption(kQuestionLabelText);

    Memo1 = new TMemo(this);
    Memo1->SetBounds(8, 24, 513, 129);
    Memo1->SetReadOnly(true);
    Memo1->SetColor(clSkyBlue);
    Memo1->SetFont(BoldFont(-13));
    Memo1->SetTabOrder(0);

    Label2 = new TLabel(this);
    Label2->SetBounds(8, 160, 188, 13);
    Label2->SetCaption(kAnswerLabelText);

    // Answer 1 top left, 2 top right, 3 bottom left, 4 bottom right.
    const struct {
        TButton** button;
        int left, top;
        const char* caption;
        void (TForm1::*click)();
    } answers[] = {
        {&Button1, 8, 184, kInitialAnswerCaptions[0], &TForm1::Button1Click},
        {&Button2, 272, 184, kInitialAnswerCaptions[1], &TForm1::Button2Click},
        {&Button3, 8, 224, kInitialAnswerCaptions[2], &TForm1::Button3Click},
        {&Button4, 272, 224, kInitialAnswerCaptions[3], &TForm1::Button4Click},
    };
    // Counts 1 to 4 for the answers, between Memo1 at 0 and Memo2 at 5.
    int tabOrder = 1;
    for (const auto& a : answers) {
        TButton* b = *a.button = new TButton(this);
        b->SetBounds(a.left, a.top, 249, 33);
        b->SetCaption(a.caption);
        b->SetFont(BoldFont(-11));
        b->SetWordWrap(true);
        b->SetTabOrder(tabOrder++);
        // The member pointer is copied into the handler: the table is local to the constructor and
        // is gone by the time a button is clicked.
        b->OnClick = [this, click = a.click] { (this->*click)(); };
    }

    Memo2 = new TQuestionMemo(this);
    Memo2->SetBounds(336, 8, 185, 89);
    Memo2->SetVisible(false);
    Memo2->SetReadOnly(true);
    Memo2->SetWordWrap(false);
    Memo2->SetTabOrder(5);

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetBounds(8, 264, 513, 25);
    GroupBox1->SetCaption("Инфо. О программе....");
    GroupBox1->SetTabOrder(6);

    Button5 = new TButton(GroupBox1);
    Button5->SetBounds(360, 0, 137, 17);
    Button5->SetCaption("О программе...");
    Button5->SetTabOrder(0);
    Button5->OnClick = [this] { Button5Click(); };

    Quiz.Attach(Memo2->Questions(), *this);
}

// The order matters: the dialog blocks until it is dismissed, and an exception while decoding
// leaves before StartQuiz, so no quiz starts on a list that was not read.
void TForm1::FormShow() {
    Quiz.SeedGenerator();
    Form2->ShowModal();
    DecodeQuestionFile(Memo2->Questions());
    Quiz.StartQuiz();
}

void TForm1::AnswerClick(int K) {
    switch (Quiz.AnswerQuestion(K)) {
        case AnswerOutcome::Next:
            break;
        case AnswerOutcome::Passed:
            // ShowModal returns only after the dialog is dismissed, so the main window stays
            // behind it until then.
            Form3->ShowModal();
            Close();
            break;
        case AnswerOutcome::Failed:
            ShowMessageInformation(kFailureMessage);
            Close();
            break;
    }
}

void TForm1::Button5Click() {
    AboutBox->ShowModal();
}

void TForm1::ClearQuestion() {
    Memo1->Lines->Clear();
}

void TForm1::ShowQuestion(std::string_view text) {
    Memo1->Lines->Add(Cp1251ToUtf8(text));
}

void TForm1::SetAnswerCaption(int K, std::string_view text) {
    // Ignores a K outside 1..4, for which AnswerButton gives null.
    if (TButton* button = AnswerButton(K)) button->SetCaption(Cp1251ToUtf8(text));
}

TButton* TForm1::AnswerButton(int K) const {
    switch (K) {
        case 1:
            return Button1;
        case 2:
            return Button2;
        case 3:
            return Button3;
        case 4:
            return Button4;
        default:
            return nullptr;
    }
}

// Replaces the slots with an empty set; main calls it once the windows are destroyed.
void FinalizeUnit1() {
    Quiz.AskedQuestions = QuestionSlots();
}
