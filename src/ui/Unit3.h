#pragma once
// The congratulations dialog, shown when every question of the file has been answered right.

#include "forms/Forms.h"

class TForm3 : public TForm {
public:
    TForm3();

    TMemo* Memo1;
    TButton* Button1;
};

extern TForm3* Form3;
