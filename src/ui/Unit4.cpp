/*
 * Builds the About box and defines the two address strings it prints. The icon and the labels are
 * children of Panel1, so their positions count from the panel's corner, while OKButton belongs to
 * the form and sits below the panel. The box has no handlers: OKButton's modal result ends the
 * ShowModal call made by TForm1::Button5Click.
 */
#include "ui/Unit4.h"

#include <string>

TAboutBox* AboutBox = nullptr;

// Both macros must be defined by the build as string constants, or this does not compile.
const char* const AuthorSiteAddress = AUTHOR_SITE_ADDRESS;
const char* const AuthorMailAddress = AUTHOR_MAIL_ADDRESS;

TAboutBox::TAboutBox() {
    SetCaption("О программе...");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    SetPosition(poScreenCenter);
    SetLeft(367);
    SetTop(184);
    SetClientWidth(298);
    SetClientHeight(213);
    SetColor(clBtnFace);
    SetFont(TFont{"MS Sans Serif", -11, 0, clWindowText});
    SetIcon(TIcon::FromFile(":/MAINICON.ico"));

    Panel1 = new TPanel(this);
    Panel1->SetBounds(8, 8, 281, 161);
    Panel1->SetBevelInner(bvRaised);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetParentColor(true);
    Panel1->SetTabOrder(0);

    ProgramIcon = new TImage(Panel1);
    ProgramIcon->SetBounds(8, 8, 65, 57);
    ProgramIcon->SetPicture(TBitmap::FromFile(":/ProgramIcon.bmp"));
    ProgramIcon->SetStretch(true);

    ProductName = new TLabel(Panel1);
    ProductName->SetBounds(88, 16, 158, 13);
    ProductName->SetCaption("Имя продукта: DIMOR_k. Тест.");

    Version = new TLabel(Panel1);
    Version->SetBounds(88, 40, 58, 13);
    Version->SetCaption("Версия: 1.0");

    // Copyright names the author and Label1 the terms of distribution (the program's licence is
    // MIT, as in LICENSE). Their places fill the free space between Version and Comments; Label1
    // shows two lines at most, as Comments does.
    Copyright = new TLabel(Panel1);
    // The width 0 is only a start: the label sizes itself to its caption.
    Copyright->SetBounds(88, 64, 0, 13);
    Copyright->SetCaption("Автор: DIMOR_k");

    Comments = new TLabel(Panel1);
    Comments->SetBounds(8, 120, 265, 33);
    Comments->SetAutoSize(false);
    Comments->SetWordWrap(true);
    // std::string comes first because two char pointers cannot be added; the eighteen blanks set
    // the addresses apart.
    Comments->SetCaption(std::string("Сайт автора: ") + AuthorSiteAddress + std::string(18, ' ') +
                         "E-Mail автора: " + AuthorMailAddress);

    OKButton = new TButton(this);
    OKButton->SetBounds(111, 180, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    OKButton->SetTabOrder(1);

    Label1 = new TLabel(Panel1);
    Label1->SetBounds(8, 88, 265, 33);
    Label1->SetAutoSize(false);
    Label1->SetWordWrap(true);
    Label1->SetCaption(
        "Лицензия MIT: программу можно свободно использовать, изменять и распространять.");
}
