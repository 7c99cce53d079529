#pragma once
// The About box: product name, version, author, terms of distribution, the author's addresses.

#include "forms/Forms.h"

class TAboutBox : public TForm {
public:
    TAboutBox();

    TPanel* Panel1;
    TImage* ProgramIcon;
    TLabel* ProductName;
    TLabel* Version;
    TLabel* Copyright;
    TLabel* Comments;
    TButton* OKButton;
    TLabel* Label1;
};

extern TAboutBox* AboutBox;

// Fixed when the program is built (AUTHOR_SITE_ADDRESS, AUTHOR_MAIL_ADDRESS).
extern const char* const AuthorSiteAddress;
extern const char* const AuthorMailAddress;
