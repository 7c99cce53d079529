#pragma once
// A form: a top-level window that is either the application's main window or a dialog shown
// modally. A form is created hidden. Its settings are applied as they are set, except Left, Top
// and Position, which take effect when the form is first shown, and TabOrder. Every showing gives
// the focus to the first control in tab order that can take it. A form's size is fixed: it takes
// neither a maximised state (on either axis) nor a fullscreen one, from the program or from the
// window manager, and a form without a minimise box that a window manager minimises all the same
// comes straight back.

#include <QDialog>
#include <functional>
#include <string>

#include "forms/Controls.h"
#include "forms/Graphics.h"

class QEventLoop;

enum TFormBorderStyle {
    bsSingle,  // a caption bar and a thin fixed frame
    bsDialog,  // a dialog frame: at most a close box, no caption icon
};

enum TBorderIcon : unsigned { biSystemMenu = 1u << 0, biMinimize = 1u << 1, biMaximize = 1u << 2 };
using TBorderIcons = unsigned;  // an or of TBorderIcon values

enum TPosition {
    poDesigned,      // frame's top-left corner at Left, Top
    poScreenCenter,  // the first showing centres the window on the screen; after that, as
                     // poDesigned: later showings open where the window was last
};

class TForm : public QDialog {
public:
    TForm();
    ~TForm() override;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Screen position, in pixels, of the frame's top-left corner.
    void SetLeft(int left) { left_ = left; }
    void SetTop(int top) { top_ = top; }
    // Size of the client area in pixels; the user cannot resize the window.
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    void SetBorderStyle(TFormBorderStyle style);
    // Without biSystemMenu the caption bar shows the caption alone: no icon and no buttons at all,
    // as the minimise and maximise boxes belong to the system menu; Alt+F4 still closes the form.
    // A bsDialog frame keeps only the close box and shows no icon. A fixed frame never offers
    // maximise.
    void SetBorderIcons(TBorderIcons icons);
    void SetColor(TColor color);
    void SetFont(const TFont& font);
    // The form's icon. The window carries it only where its caption shows it (a bsSingle frame
    // with a system menu); other forms leave the window without an icon of its own.
    void SetIcon(const TIcon& icon);
    void SetPosition(TPosition position) { position_ = position; }

    // Runs when the form is about to be shown, before it is on the screen, through the
    // application's one catch: an error leaving it is shown and the form comes up all the same.
    std::function<void()> OnShow;

    void Show() { show(); }
    // Shows the form modally: every other window of the program takes no input until it ends, and
    // the call returns ModalResult: a button's non-zero ModalResult, or mrCancel (2) when the form
    // was closed (close box, Alt+F4, Close()) or the application is ending. Afterwards the window
    // that was active before is active again. A form that is already visible raises
    // EInvalidOperation "Cannot make a visible window modal".
    int ShowModal();
    // A modal form ends with mrCancel; the main form asks the application to end (it stays on the
    // screen until shutdown); any other form is hidden.
    void Close() { close(); }
    int ModalResult() const { return modalResult_; }
    // A non-zero value ends the form when it is shown modally.
    void SetModalResult(int result);

    void setVisible(bool visible) override;
    void done(int result) override;
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyWindowFlags();
    bool ShowsCaptionIcon() const;
    bool OffersMinimise() const;
    void ApplyTabOrder();
    void FocusFirstControl();
    void PlaceForFirstShowing();

    int left_ = 0, top_ = 0;
    TFormBorderStyle borderStyle_ = bsSingle;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = poDesigned;
    bool shownBefore_ = false;
    int modalResult_ = mrNone;
    bool modal_ = false;
    // Shown modally over the main form: a dialog-type window, since only those name their owner.
    bool owned_ = false;
    QEventLoop* modalLoop_ = nullptr;
    TColor color_ = clBtnFace;
    TColor textColor_ = clWindowText;
    QIcon icon_;
};
