// The Win32 form layer in process: frame styles and system menus from the border settings, client
// sizes, the modal loop's results, and the two text rules.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <vector>

#include "forms/Forms.h"
#include "runtime/Exception.h"

namespace {

struct FrameCase {
    const char* name;
    TFormBorderStyle style;
    TBorderIcons icons;
    bool systemMenu, minimize, dialogFrame;
    std::vector<UINT> menu;  // the system menu's commands; 0 for a separator
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

class Win32Frames : public testing::TestWithParam<FrameCase> {};

TEST_P(Win32Frames, StyleAndSystemMenuFollowTheSettings) {
    const FrameCase& c = GetParam();
    // The border and size settings are all made before the handle is asked for, so what is read
    // from the window below reflects them.
    TForm form;
    form.SetBorderStyle(c.style);
    form.SetBorderIcons(c.icons);
    form.SetClientWidth(298);
    form.SetClientHeight(213);
    HWND h = form.Handle();
    const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    EXPECT_EQ((style & WS_SYSMENU) != 0, c.systemMenu);
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, c.minimize);
    // Holds for every row, even those whose icons include biMaximize.
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << "a fixed frame never resizes";
    EXPECT_EQ((ex & WS_EX_DLGMODALFRAME) != 0, c.dialogFrame);
    RECT client;
    GetClientRect(h, &client);
    // The client rectangle starts at 0,0, so right and bottom are its width and height.
    EXPECT_EQ(client.right, 298);
    EXPECT_EQ(client.bottom, 213);
    // Stays empty when the row expects no system menu, which matches the empty list in that row.
    std::vector<UINT> menu;
    if (HMENU m = c.systemMenu ? GetSystemMenu(h, FALSE) : nullptr)
        for (int i = 0; i < GetMenuItemCount(m); ++i) menu.push_back(GetMenuItemID(m, i) == UINT(-1) ? 0 : GetMenuItemID(m, i));
    EXPECT_EQ(menu, c.menu);
}

// AboutBox shows the style overruling the icons: it asks for biMinimize, but with bsDialog it gets
// no minimise box, no SC_MINIMIZE in the menu, and the dialog frame.
INSTANTIATE_TEST_SUITE_P(
    Settings, Win32Frames,
    testing::Values(
        FrameCase{"MainWindow", bsSingle, biSystemMenu | biMinimize, true, true, false,
                  {SC_MOVE, SC_MINIMIZE, 0, SC_CLOSE}},
        // Minimise and maximise belong to the system menu: without it, none of them.
        FrameCase{"InfoDialog", bsSingle, biMinimize | biMaximize, false, false, false, {}},
        FrameCase{"Congratulations", bsSingle, biMinimize, false, false, false, {}},
        FrameCase{"AboutBox", bsDialog, biSystemMenu | biMinimize | biMaximize, true, false, true,
                  {SC_MOVE, 0, SC_CLOSE}}),
    [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

class Win32Modal : public testing::Test {
protected:
    Win32Modal() : application("test") {}
    TApplication application;
};

TEST_F(Win32Modal, ButtonEnterAndCloseEndTheLoop) {
    TForm form;
    auto* ok = new TButton(&form);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&] { ++clicks; };
    auto* other = new TButton(&form);
    other->SetModalResult(7);

    // ShowModal does not return until the loop ends, so the message that ends it has to be queued
    // from the show handler. It is posted, not sent, so that the loop itself picks it up. The
    // values are captured by copy because the handler runs after this lambda has returned.
    const auto post = [&](UINT msg, WPARAM w, LPARAM l) {
        form.OnShow = [&form, msg, w, l] { PostMessageW(form.Handle(), msg, w, l); };
    };
    // A click as Windows reports it: the notification in the high word and the button's handle in
    // the last argument. The 7 comes back from that button's ModalResult.
    post(WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(other->Handle()));
    EXPECT_EQ(form.ShowModal(), 7);
    EXPECT_FALSE(form.Visible());
    post(WM_COMMAND, IDOK, 0);  // Enter where no button has the focus: the Default button
    EXPECT_EQ(form.ShowModal(), mrOk);
    // The Default button's handler ran as well as its result being used, and the earlier click on
    // the other button did not count.
    EXPECT_EQ(clicks, 1);
    post(WM_COMMAND, IDCANCEL, 0);  // Escape does nothing ...
    form.OnShow = [&form] {
        PostMessageW(form.Handle(), WM_COMMAND, IDCANCEL, 0);
        PostMessageW(form.Handle(), WM_CLOSE, 0, 0);  // ... the close box ends it
    };
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(Win32Modal, VisibleFormCannotBeMadeModal) {
    TForm form;
    form.Show();
    // The exception must come before the loop starts, since nothing here would end it.
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST(Win32Texts, TitleAndErrorBoxRules) {
    // The title runs from the last slash of either kind to the first dot after it, so quiz.tar.exe
    // gives quiz and the dot in the folder x.y does not count. A name all in capitals keeps just
    // its first one, in Cyrillic too; a lower-case name is unchanged.
    const struct {
        const char* path;
        const char* title;
    } titles[] = {
        {"C:\\Games\\SLANGQUIZ.EXE", "Slangquiz"},
        {"C:\\x.y\\ТЕСТ.exe", "Тест"},
        {"slangquiz.exe", "slangquiz"},
        {"D:/a/quiz.tar.exe", "quiz"},
    };
    for (const auto& t : titles) EXPECT_EQ(TitleFromExeName(t.path), t.title) << t.path;
    // A full stop is added after a letter, but not after an exclamation mark or to an empty text.
    EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
    EXPECT_EQ(ErrorBoxText("Готово!"), "Готово!");
    EXPECT_EQ(ErrorBoxText("Тест"), "Тест.");
    EXPECT_EQ(ErrorBoxText(""), "");
}

}  // namespace
