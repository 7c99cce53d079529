#pragma once
// The Info dialog: the rules of the test, shown once at start before the question file is read.

#include "forms/Forms.h"

class TForm2 : public TForm {
public:
    TForm2();

    TMemo* Memo1;
    TButton* Button1;
};

extern TForm2* Form2;
