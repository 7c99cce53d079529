/*
 * Builds the Info dialog: a read-only memo holding the rules and one button that ends the dialog.
 * Nothing here reacts to a choice; the button's modal result closes the form, and the caller,
 * TForm1::FormShow, goes on whatever the result was. One form object is made by main before the
 * run and reached through Form2.
 */
#include "ui/Unit2.h"

#include <iterator>

TForm2* Form2 = nullptr;

// Every line but the last two ends in one blank, and the last begins with 38: the text box keeps
// both.
static const char* const kInfoLines[] = {
    "Есть такие люди, которые узнав значение пары слов ",
    "компьютерного сленга, думают и говорят о том, что ",
    "они все знают о компьютерном сленге и вообще им ",
    "равных нет. Итак, если Вы есть этот человек или ",
    "хотите просто проверить свои знания в сленге, ",
    "попробуйте ответить на все вопросы ни разу не ",
    "ошибившись. Если тест Вы пройдете до конца и без ",
    "ошибок - поздравляю Вас, Вы настоящий знаток ",
    "компьютерного сленга! Если у Вас ничего не ",
    "получается, поучитесь еще, почитайте умные книжки ",
    "и попробуйте снова.",
    "                                      Желаю удачи!",
};

TForm2::TForm2() {
    SetCaption("Инфо");
    SetLeft(285);
    SetTop(163);
    SetClientWidth(466);
    SetClientHeight(266);
    SetBorderIcons(biMinimize | biMaximize);
    SetBorderStyle(bsSingle);
    SetPosition(poDesigned);
    SetColor(clBtnFace);
    SetFont(TFont{"MS Sans Serif", -11, 0, clWindowText});
    SetIcon(TIcon::FromFile(":/MAINICON.ico"));

    Memo1 = new TMemo(this);
    Memo1->SetBounds(8, 8, 449, 201);
    Memo1->SetColor(clSkyBlue);
    Memo1->SetFont(TFont{"MS Sans Serif", -13, fsBold, clBlack});
    Memo1->SetReadOnly(true);
    Memo1->SetTabOrder(0);
    // The braces build a list from the iterator pair, so all twelve strings go in, one memo line
    // each.
    Memo1->Lines->Assign({std::begin(kInfoLines), std::end(kInfoLines)});

    Button1 = new TButton(this);
    Button1->SetBounds(144, 224, 161, 33);
    Button1->SetCaption("Я ГОТОВ(А) !!!");
    Button1->SetFont(TFont{"MS Sans Serif", -13, fsBold, clWindowText});
    // Closing the form needs no OnClick: a click hands this result to ShowModal.
    Button1->SetModalResult(mrOk);
    Button1->SetTabOrder(1);
}
