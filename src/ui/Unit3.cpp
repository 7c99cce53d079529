/*
 * Fills a read-only memo with kCongratulationLines and adds one button that ends the dialog, after
 * which TForm1::AnswerClick closes the main window.
 */
#include "ui/Unit3.h"

#include <iterator>

#include "quiz/QuizTexts.h"

TForm3* Form3 = nullptr;

TForm3::TForm3() {
    SetCaption("МОИ ПОЗДРАЛЕНИЯ!!!");
    SetLeft(278);
    SetTop(178);
    SetClientWidth(490);
    SetClientHeight(195);
    SetBorderIcons(biMinimize);
    SetBorderStyle(bsSingle);
    SetPosition(poDesigned);
    SetColor(clBtnFace);
    SetFont(TFont{"MS Sans Serif", -11, 0, clWindowText});
    SetIcon(TIcon::FromFile(":/MAINICON.ico"));

    Memo1 = new TMemo(this);
    Memo1->SetBounds(8, 8, 473, 137);
    Memo1->SetColor(clSkyBlue);
    Memo1->SetFont(TFont{"MS Sans Serif", -13, fsBold, clWindowText});
    Memo1->SetReadOnly(true);
    Memo1->SetTabOrder(0);
    Memo1->Lines->Assign({std::begin(kCongratulationLines), std::end(kCongratulationLines)});

    Button1 = new TButton(this);
    Button1->SetBounds(152, 152, 161, 33);
    Button1->SetCaption("УРА!!!");
    Button1->SetFont(TFont{"MS Sans Serif", -13, fsBold, clWindowText});
    // A click puts mrOk into the form's ModalResult, which ends ShowModal without a handler of its
    // own.
    Button1->SetModalResult(mrOk);
    Button1->SetTabOrder(1);
}
