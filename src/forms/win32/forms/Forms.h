#pragma once
// The form layer on Win32, for the program's units: the same classes and settings as the Qt form
// layer, made from the system's own windows and controls. Windows are created hidden when their
// object is made; geometry is in pixels of a 96 dpi display.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct HWND__;
struct HBITMAP__;
struct HICON__;
class Exception;

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// A colour: fixed red/green/blue or one of the system colours, which follow the desktop's scheme.
struct TColor {
    enum class Kind : std::uint8_t { Rgb, BtnFace, WindowText };
    Kind kind = Kind::Rgb;
    std::uint8_t r = 0, g = 0, b = 0;
    // As a COLORREF (0x00BBGGRR), system colours resolved now.
    std::uint32_t Resolve() const;
    friend bool operator==(const TColor&, const TColor&) = default;
};
inline constexpr TColor clBtnFace{TColor::Kind::BtnFace};
inline constexpr TColor clWindowText{TColor::Kind::WindowText};
inline constexpr TColor clSkyBlue{TColor::Kind::Rgb, 166, 202, 240};
inline constexpr TColor clBlack{TColor::Kind::Rgb, 0, 0, 0};

enum TFontStyle : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1 };
using TFontStyles = unsigned;

// Height is negative: minus the character height in pixels (-11 is 8 point at 96 dpi).
struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
};

// A picture from a BMP file or from the program's resources (":/NAME.bmp" is the bitmap
// resource NAME). One that cannot be read raises EInvalidOperation "Bitmap image is not valid".
class TBitmap {
public:
    TBitmap() = default;
    static TBitmap FromFile(const std::string& path);
    HBITMAP__* Handle() const { return handle_.get(); }

private:
    std::shared_ptr<HBITMAP__> handle_;
};

// A window icon from an .ico file or a resource (":/NAME.ico" is the icon resource NAME); an
// unreadable one raises EInvalidOperation "Icon image is not valid".
class TIcon {
public:
    TIcon() = default;
    static TIcon FromFile(const std::string& path);
    HICON__* Large() const { return large_.get(); }
    HICON__* Small() const { return small_.get(); }

private:
    std::shared_ptr<HICON__> large_, small_;
};

class TForm;
class TControl;

// Anything that is a window: forms, controls, and the containers controls lie on.
class TWinControl {
public:
    TWinControl() = default;
    virtual ~TWinControl();
    TWinControl(const TWinControl&) = delete;
    TWinControl& operator=(const TWinControl&) = delete;
    HWND__* Handle() const { return handle_; }
    // The fill behind the control's children and text.
    virtual TColor BackColor() const { return clBtnFace; }
    // The font children without a font of their own take.
    virtual const TFont& EffectiveFont() const = 0;

    // Window messages of the form layer's own window classes. Internal to the form layer.
    virtual std::intptr_t Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

protected:
    void Attach(HWND__* handle);
    std::vector<TControl*> children_;
    HWND__* handle_ = nullptr;
    friend class TControl;
};

class TControl : public TWinControl {
public:
    ~TControl() override;
    // Left, Top relative to the parent's client area; pixels.
    void SetBounds(int left, int top, int width, int height);
    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    int TabOrder() const { return tabOrder_; }
    virtual void SetFont(const TFont& font);
    void SetColor(TColor color);
    TColor BackColor() const override;
    const TFont& EffectiveFont() const override;
    TWinControl* Parent() const { return parent_; }
    TForm* Form() const;

    // Internal to the form layer: a notification from the control's own window, and its colours.
    virtual void Command(unsigned) {}
    virtual std::intptr_t ControlColor(void* dc);
    // The form applies fonts and tab order when it is first shown.
    void ApplyFont();
    void ApplyTabOrder();

protected:
    // `className` null: a window of the form layer's own container class.
    TControl(TWinControl* parent, const wchar_t* className, unsigned long style,
             unsigned long exStyle = 0);
    virtual void FontChanged() {}

    TWinControl* parent_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    int tabOrder_ = -1;
    bool ownFont_ = false;
    TFont font_;
    bool ownColor_ = false;
    TColor color_ = clBtnFace;
};

// The lines of a memo, UTF-8.
class TMemo;
class TStrings {
public:
    explicit TStrings(TMemo& memo) : memo_(memo) {}
    void Clear();
    // A text holding line breaks (CR LF, CR or LF) adds one line for each.
    void Add(std::string_view line);
    void Assign(const std::vector<std::string>& lines);
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int i) const { return lines_.at(static_cast<std::size_t>(i)); }
    // Every line followed by "\n".
    std::string Text() const;

private:
    void Update();
    TMemo& memo_;
    std::vector<std::string> lines_;
};

// A multi-line text box, read-only as the forms use it, without scroll bars.
class TMemo : public TControl {
public:
    explicit TMemo(TWinControl* parent);
    TStrings* const Lines;
    void SetReadOnly(bool readOnly);
    void SetWordWrap(bool wrap);
    std::intptr_t ControlColor(void* dc) override;

private:
    TStrings lines_;
    bool wordWrap_ = true;
};

class TButton : public TControl {
public:
    explicit TButton(TWinControl* parent);
    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    void SetWordWrap(bool wrap);
    void SetDefault(bool isDefault);
    bool Default() const { return default_; }
    void SetModalResult(int result) { modalResult_ = result; }
    int ModalResult() const { return modalResult_; }
    std::function<void()> OnClick;
    // Hands ModalResult to the form, then runs OnClick.
    void Click();
    void Command(unsigned code) override;

private:
    std::string caption_;
    bool default_ = false;
    int modalResult_ = mrNone;
};

class TLabel : public TControl {
public:
    explicit TLabel(TWinControl* parent);
    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    void SetAutoSize(bool autoSize);
    void SetWordWrap(bool wrap);
    std::intptr_t ControlColor(void* dc) override;

private:
    void FontChanged() override { AdjustSize(); }
    void AdjustSize();
    std::string caption_;
    bool autoSize_ = true;
    bool wordWrap_ = false;
};

class TGroupBox : public TControl {
public:
    explicit TGroupBox(TWinControl* parent);
    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    std::intptr_t Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void FontChanged() override;
    std::string caption_;
    HWND__* frame_ = nullptr;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
public:
    explicit TPanel(TWinControl* parent);
    void SetBevelInner(TBevelCut cut);
    void SetBevelOuter(TBevelCut cut);
    void SetParentColor(bool parentColor);
    std::intptr_t Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    TBevelCut inner_ = bvNone;
    TBevelCut outer_ = bvRaised;
};

// A picture; with Stretch scaled to the control's size with hard pixel edges.
class TImage : public TControl {
public:
    explicit TImage(TWinControl* parent);
    void SetPicture(const TBitmap& picture);
    void SetStretch(bool stretch);
    std::intptr_t Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    TBitmap picture_;
    bool stretch_ = false;
};

enum TFormBorderStyle { bsSingle, bsDialog };
enum TBorderIcon : unsigned { biSystemMenu = 1u << 0, biMinimize = 1u << 1, biMaximize = 1u << 2 };
using TBorderIcons = unsigned;
enum TPosition { poDesigned, poScreenCenter };

// A top-level window: the application's main window or a dialog shown modally. Its size is fixed.
class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    void SetLeft(int left) { left_ = left; }
    void SetTop(int top) { top_ = top; }
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    // bsSingle: caption and thin frame; bsDialog: dialog frame, no caption icon, and a system
    // menu cut to Move and Close.
    void SetBorderStyle(TFormBorderStyle style);
    // Without biSystemMenu the caption bar holds the caption alone. A fixed frame never offers
    // maximise; a bsDialog frame no minimise either.
    void SetBorderIcons(TBorderIcons icons);
    void SetColor(TColor color);
    void SetFont(const TFont& font);
    void SetIcon(const TIcon& icon);
    void SetPosition(TPosition position) { position_ = position; }
    TColor BackColor() const override { return color_; }
    const TFont& EffectiveFont() const override { return font_; }

    // Runs before the form reaches the screen, through the application's one catch.
    std::function<void()> OnShow;
    void Show();
    void Hide();
    bool Visible() const;
    // Every other window of the program takes no input until the form ends; returns the
    // button's ModalResult, or mrCancel when the form was closed or the application is ending.
    // A visible form raises EInvalidOperation "Cannot make a visible window modal".
    int ShowModal();
    // A modal form ends with mrCancel; the main form asks the application to end; any other form
    // is hidden.
    void Close();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);

    std::intptr_t Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void ApplyStyle();
    void ApplyIcon();
    void ApplySize();
    void PlaceForFirstShowing();
    void FocusFirstControl();
    TButton* DefaultButton() const;

    std::string caption_;
    int left_ = 0, top_ = 0, clientWidth_ = 0, clientHeight_ = 0;
    TFormBorderStyle borderStyle_ = bsSingle;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = poDesigned;
    bool shownBefore_ = false;
    int modalResult_ = mrNone;
    bool modal_ = false;
    TColor color_ = clBtnFace;
    TFont font_;
    TIcon icon_;
};

class TApplication {
public:
    // `programName` is not used: the title comes from the executable's own file name.
    explicit TApplication(const char* programName);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const { return title_; }

    template <class F>
    void CreateForm(F*& ref) {
        std::unique_ptr<F> form = std::make_unique<F>();
        ref = form.get();
        Adopt(std::unique_ptr<TForm>(form.release()));
    }
    TForm* MainForm() const { return mainForm_; }
    const std::vector<std::unique_ptr<TForm>>& Forms() const { return forms_; }

    void Run();
    // Posts the end request; the handler that asked runs on to its end.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Internal to the form layer: the message loop took the end request.
    void NoteTerminated() { terminated_ = true; }

    // THE catch for event handlers: an error leaving `handler` is shown by HandleException.
    void CallHandler(const std::function<void()>& handler) noexcept;
    void HandleException(const Exception& error);
    // Caption Title(), the stop icon, one OK button, text ErrorBoxText(message).
    void ShowException(const Exception& error);

private:
    void Adopt(std::unique_ptr<TForm> form);
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

// The title for an executable path (UTF-8): the folder removed ("\\" and "/"), then everything
// from the first "." on, then every character after the first lower-cased.
std::string TitleFromExeName(const std::string& path);
// A "." is appended when the message is not empty and its last character's code is above "."'s.
std::string ErrorBoxText(const std::string& message);

// Caption "Information", the information icon, one OK button; modal to the whole program.
void ShowMessageInformation(const std::string& text);
// Caption "Application Error", the stop icon, one OK button, no owner window.
void ShowLastResortBox(const std::string& text);
