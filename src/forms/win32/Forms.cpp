// The form layer on Win32.
#include "forms/Forms.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <new>
#include <tuple>

#include "runtime/Exception.h"
#include "runtime/Win32Text.h"

// Null until a TApplication is constructed and again once that object is destroyed, so the code
// below tests it before each use; forms can be shown without one.
TApplication* Application = nullptr;

namespace {

constexpr wchar_t kFormClass[] = L"SlangquizForm";
// The window class of controls this layer paints itself; TControl picks it when it is given no
// class name.
constexpr wchar_t kContainerClass[] = L"SlangquizContainer";
// Control identifiers start above IDOK (1) and IDCANCEL (2), which the dialog keys send.
int g_nextId = 100;

HINSTANCE Instance() {
    return ::GetModuleHandleW(nullptr);
}

// The window's user data slot holds the pointer, stored as a TWinControl*. A window whose slot was
// not filled, such as the button that draws a group box's frame, gives null.
TWinControl* ObjectOf(HWND h) {
    return reinterpret_cast<TWinControl*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
}

// Routes the messages of both window classes to the object behind the window. WM_NCCREATE stores
// the creation parameter in the window. Until the constructor has called Attach the object has no
// handle, so messages sent during CreateWindowExW get the default treatment and do not reach a
// half-built object.
LRESULT CALLBACK WindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        // The parameter passed through as a void pointer is read back as a TWinControl*, so
        // TWinControl must stay at the very start of forms and controls.
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    TWinControl* object = ObjectOf(h);
    if (!object || !object->Handle()) return ::DefWindowProcW(h, msg, wParam, lParam);
    return object->Message(msg, wParam, lParam);
}

// Called by the form and the control constructor before they create a window; after the first call
// it does nothing.
void RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // The background brush stays null, which leaves erasing to TWinControl::Message, where the
    // fill uses the control's current colour.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kFormClass;
    wc.style = CS_DBLCLKS;
    ::RegisterClassExW(&wc);
    // The second class differs from the first in its name alone.
    wc.lpszClassName = kContainerClass;
    ::RegisterClassExW(&wc);
}

// Fonts live for the whole run; every control of one font shares one handle.
HFONT FontHandle(const TFont& font) {
    static std::map<std::tuple<std::string, int, unsigned>, HFONT> fonts;
    // The colour is no part of the key: fonts that differ in colour alone share a handle, and
    // ControlColor sets the text colour at drawing time.
    const auto key = std::make_tuple(font.Name, font.Height, font.Style);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::wstring name = WideFromUtf8(font.Name);
    // The height goes to the system unchanged: a negative one means the height of the characters,
    // a positive one the height of the whole line cell.
    const HFONT h = ::CreateFontW(font.Height, 0, 0, 0, (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                                  (font.Style & fsItalic) ? TRUE : FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, name.c_str());
    fonts.emplace(key, h);
    return h;
}

// Callers must not delete the brush they get: it belongs to the system for the two system colours,
// and to the cache, which keeps it for the whole run, for the others.
HBRUSH BrushOf(TColor color) {
    if (color.kind == TColor::Kind::BtnFace) return ::GetSysColorBrush(COLOR_BTNFACE);
    if (color.kind == TColor::Kind::WindowText) return ::GetSysColorBrush(COLOR_WINDOWTEXT);
    static std::map<std::uint32_t, HBRUSH> brushes;
    const std::uint32_t rgb = color.Resolve();
    auto it = brushes.find(rgb);
    if (it == brushes.end()) it = brushes.emplace(rgb, ::CreateSolidBrush(rgb)).first;
    return it->second;
}

void FillClient(HWND h, HDC dc, TColor color) {
    RECT r;
    ::GetClientRect(h, &r);
    ::FillRect(dc, &r, BrushOf(color));
}

// The window the program's message boxes and modal forms belong to: the main form while it is
// on the screen, else none.
HWND OwnerWindow(const TForm* except) {
    // Also covers the time before the first form is adopted, when there is no main form.
    if (!Application || !Application->MainForm()) return nullptr;
    TForm* main = Application->MainForm();
    // ShowModal passes its own form as the exception, so that a main form shown modally does not
    // become its own owner.
    if (main == except || !main->Visible()) return nullptr;
    return main->Handle();
}

// A one-button box over the program's active window (or on its own, with every window of the
// program disabled, when none is active); the focus goes back where it was.
int OkBox(const std::string& text, const std::wstring& caption, UINT icon) {
    HWND active = ::GetActiveWindow();
    // The active window counts if it carries one of this layer's objects. Otherwise the visible
    // main form owns the box, and with neither the owner is null and the box is made task modal.
    HWND owner = active && ObjectOf(active) ? active : OwnerWindow(nullptr);
    // Noted before the box takes the focus. A window destroyed or hidden in the meantime does not
    // get it back.
    HWND focus = ::GetFocus();
    const std::wstring wide = WideFromUtf8(text);
    const int r = ::MessageBoxW(owner, wide.c_str(), caption.c_str(),
                                MB_OK | icon | (owner ? MB_APPLMODAL : MB_TASKMODAL));
    if (focus && ::IsWindow(focus) && ::IsWindowVisible(focus)) ::SetFocus(focus);
    return r;
}

// The message loop's step shared by Run and ShowModal: false once the end request was taken.
bool PumpOne() {
    MSG msg;
    // The result is 0 for WM_QUIT and -1 for an error, and both end the loop. Taking WM_QUIT
    // removes it from the queue, so the application is told, for outer loops to see.
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        if (Application) Application->NoteTerminated();
        return false;
    }
    // Tab, the arrow keys, Enter and mnemonics within the active form.
    HWND active = ::GetActiveWindow();
    // A true result means the message has already been handled, and dispatching it again would
    // deliver it twice. Enter and Escape come out of this call as WM_COMMAND with IDOK and
    // IDCANCEL, which TForm::Message answers.
    if (active && ObjectOf(active) && ::IsDialogMessageW(active, &msg)) return true;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
    return true;
}

// The code point of the last character of UTF-8 text (0 for empty text).
char32_t LastCharacter(const std::string& s) {
    // Continuation bytes have the form 10xxxxxx; stepping back over them leaves i just past the
    // lead byte of the last character.
    std::size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) --i;
    // Text made of nothing but continuation bytes ends here too and gives 0 like empty text.
    if (i == 0) return 0;
    --i;
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length: below 0x80 one byte, from 0xF0 four, from 0xE0 three,
    // otherwise two.
    const std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // The shift masks off the length bits. For C3 A9 the length is 2, C3 & 1F gives 3, and the
    // loop makes 3 << 6 | 29 (hex), which is E9.
    char32_t c = len == 1 ? b : (b & (0x7F >> len));
    // The second condition stops at the end of the text when the last sequence is cut short.
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
        c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

}  // namespace

// System colours are asked for at each call, so a changed colour scheme shows at the next
// painting. The value has red in its lowest byte: r = 255 with g = b = 0 gives 0x0000FF.
std::uint32_t TColor::Resolve() const {
    switch (kind) {
        case Kind::BtnFace:
            return ::GetSysColor(COLOR_BTNFACE);
        case Kind::WindowText:
            return ::GetSysColor(COLOR_WINDOWTEXT);
        case Kind::Rgb:
            break;
    }
    return RGB(r, g, b);
}

// ---- pictures ----

namespace {

// ":/NAME.ext" names the resource NAME; anything else is a file.
bool ResourceName(const std::string& path, std::wstring& name) {
    // On false, name is left untouched and the caller uses the path as a file name.
    if (path.rfind(":/", 0) != 0) return false;
    std::string base = path.substr(2);
    // Cuts at the last dot: ":/A.B.bmp" names A.B. Without a dot the whole rest is the name,
    // because substr takes npos as no limit.
    base = base.substr(0, base.rfind('.'));
    name = WideFromUtf8(base);
    return true;
}

}  // namespace

TBitmap TBitmap::FromFile(const std::string& path) {
    std::wstring name;
    HANDLE h = ResourceName(path, name)
                   ? ::LoadImageW(Instance(), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)
                   : ::LoadImageW(nullptr, WideFromUtf8(path).c_str(), IMAGE_BITMAP, 0, 0,
                                  LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    // The load calls report failure by a null handle, for a missing file as well as for an
    // unreadable one; both become this one error.
    if (!h) throw EInvalidOperation("Bitmap image is not valid");
    TBitmap bitmap;
    // The pointer is shared: copies of a TBitmap hold the same system bitmap, which is deleted
    // when the last of them goes.
    bitmap.handle_.reset(static_cast<HBITMAP>(h), [](HBITMAP b) { ::DeleteObject(b); });
    return bitmap;
}

// Loads the same icon twice, at the system's sizes for large and small icons, and succeeds only
// when both are there.
TIcon TIcon::FromFile(const std::string& path) {
    std::wstring name;
    const bool resource = ResourceName(path, name);
    const auto load = [&](int size) {
        return resource ? ::LoadImageW(Instance(), name.c_str(), IMAGE_ICON, size, size, 0)
                        : ::LoadImageW(nullptr, WideFromUtf8(path).c_str(), IMAGE_ICON, size,
                                       size, LR_LOADFROMFILE);
    };
    HANDLE large = load(::GetSystemMetrics(SM_CXICON));
    HANDLE small = load(::GetSystemMetrics(SM_CXSMICON));
    if (!large || !small) {
        // Nothing owns the handles yet, so the one that did load has to be destroyed before the
        // exception leaves.
        if (large) ::DestroyIcon(static_cast<HICON>(large));
        if (small) ::DestroyIcon(static_cast<HICON>(small));
        throw EInvalidOperation("Icon image is not valid");
    }
    TIcon icon;
    icon.large_.reset(static_cast<HICON>(large), [](HICON i) { ::DestroyIcon(i); });
    icon.small_.reset(static_cast<HICON>(small), [](HICON i) { ::DestroyIcon(i); });
    return icon;
}

// ---- windows and controls ----

TWinControl::~TWinControl() {
    // The controls made on this window go with it, the last made first.
    while (!children_.empty()) delete children_.back();
    // The children have gone by now. Clearing the slot before DestroyWindow sends the messages of
    // the destruction to the default procedure and not to an object whose derived parts are
    // already destroyed.
    if (handle_) {
        ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        ::DestroyWindow(handle_);
    }
}

// From this call on WindowProc hands the window's messages to the object's Message.
void TWinControl::Attach(HWND__* handle) {
    handle_ = handle;
}

// The common handling behind the overrides in the form, group box, panel and image, which pass on
// what they do not treat themselves. The system sends a control's notifications and colour
// questions to its parent; here they are turned back to the control's own object.
std::intptr_t TWinControl::Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    HWND h = handle_;
    switch (msg) {
        case WM_ERASEBKGND:
            FillClient(h, reinterpret_cast<HDC>(wParam), BackColor());
            // Tells the system that the background is done.
            return 1;
        case WM_COMMAND:
            // A window handle in lParam marks a notification from a control. Commands of the
            // dialog keys carry none and are taken by TForm::Message before they get here.
            if (lParam) {
                // A window without an object gives null, which the cast passes on, so its
                // notification is dropped. The high word of wParam holds the notification code.
                if (auto* control = dynamic_cast<TControl*>(ObjectOf(reinterpret_cast<HWND>(lParam))))
                    control->Command(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            // The brush the control returns becomes the result of the message, and the system
            // paints the control's background with it.
            if (auto* control = dynamic_cast<TControl*>(ObjectOf(reinterpret_cast<HWND>(lParam))))
                return control->ControlColor(reinterpret_cast<HDC>(wParam));
            break;
    }
    return ::DefWindowProcW(h, msg, wParam, lParam);
}

// The control starts visible at size 0 by 0 and stays invisible to the eye until SetBounds. With a
// null class name it gets the container class and paints itself; otherwise a system control does
// the drawing.
TControl::TControl(TWinControl* parent, const wchar_t* className, unsigned long style,
                   unsigned long exStyle)
    : parent_(parent) {
    RegisterClasses();
    const bool own = className == nullptr;
    HWND h = ::CreateWindowExW(exStyle, own ? kContainerClass : className, L"",
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                               parent->Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(g_nextId++)),
                               Instance(), own ? this : nullptr);
    // The system's own controls learn their object here; ours already in WM_NCCREATE.
    ::SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<TWinControl*>(this)));
    Attach(h);
    // The list keeps the order of creation, which breaks ties in the tab order and, read
    // backwards, gives the order of destruction.
    parent->children_.push_back(this);
    // In a base constructor the FontChanged call inside reaches no override of a derived class;
    // TGroupBox therefore calls its own once more when its frame exists.
    ApplyFont();
}

// Leaving the parent's list here is what lets the loop in TWinControl's destructor come to an end,
// as that loop deletes the last child until the list is empty.
TControl::~TControl() {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Relative to the parent's client area. The numbers are kept because a label that sizes itself
    // moves its window with them later.
    left_ = left, top_ = top, width_ = width, height_ = height;
    ::MoveWindow(handle_, left, top, width, height, TRUE);
}

void TControl::SetVisible(bool visible) {
    // Holds the control's own setting. The system's visibility test would also say no for a
    // control whose form is still hidden.
    visible_ = visible;
    ::ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    // From now on a font set on a parent passes this control by.
    ownFont_ = true;
    ApplyFont();
}

// Sends the font in force to the window and then down the tree. A child with a font of its own is
// left out together with everything on it, since those controls take their font from that child.
void TControl::ApplyFont() {
    ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(EffectiveFont())), TRUE);
    FontChanged();
    for (TControl* child : children_)
        if (!child->ownFont_) child->ApplyFont();
}

void TControl::SetColor(TColor color) {
    color_ = color;
    // From now on BackColor() answers with this colour and no longer asks the parent.
    ownColor_ = true;
    ::InvalidateRect(handle_, nullptr, TRUE);
}

// A parent without a colour of its own asks its parent in turn, so the nearest one that has a
// colour decides.
TColor TControl::BackColor() const {
    return ownColor_ ? color_ : parent_->BackColor();
}

const TFont& TControl::EffectiveFont() const {
    return ownFont_ ? font_ : parent_->EffectiveFont();
}

TForm* TControl::Form() const {
    // Climbs while the parent is itself a control. What remains is the top of the tree, and null
    // is returned if that is no form.
    TWinControl* p = parent_;
    while (auto* c = dynamic_cast<TControl*>(p)) p = c->parent_;
    return dynamic_cast<TForm*>(p);
}

std::intptr_t TControl::ControlColor(void* dc) {
    HDC hdc = static_cast<HDC>(dc);
    ::SetTextColor(hdc, EffectiveFont().Color.Resolve());
    ::SetBkColor(hdc, BackColor().Resolve());
    // The text's background colour set above matches this brush, otherwise the text would stand on
    // patches of another colour. The cached brush is still valid when the system uses it after the
    // return.
    return reinterpret_cast<std::intptr_t>(BrushOf(BackColor()));
}

void TControl::ApplyTabOrder() {
    // Sorts a copy, so that children_ stays in the order of creation.
    std::vector<TControl*> order = children_;
    std::stable_sort(order.begin(), order.end(), [](TControl* a, TControl* b) {
        // A control without a tab order (negative) counts as 1048576 and so comes after the
        // numbered ones: 2, -1, 0 become 0, 2, -1. The stable sort keeps equal numbers in the
        // order of creation.
        const int ka = a->tabOrder_ < 0 ? 1 << 20 : a->tabOrder_;
        const int kb = b->tabOrder_ < 0 ? 1 << 20 : b->tabOrder_;
        return ka < kb;
    });
    // The dialog keys walk the z-order: first in tab order on top.
    HWND after = HWND_TOP;
    for (TControl* c : order) {
        ::SetWindowPos(c->handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Each window is put directly behind the one before it, so the order from front to back
        // becomes the tab order.
        after = c->handle_;
        c->ApplyTabOrder();
    }
}

// ---- memo ----

void TStrings::Clear() {
    lines_.clear();
    Update();
}

// Splits at CR LF, CR or LF: "a\r\nb" adds "a" and "b", and an empty text adds one empty line.
void TStrings::Add(std::string_view text) {
    std::size_t start = 0;
    // Running up to and including the size takes the last piece, which no line break ends.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            lines_.emplace_back(text.substr(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise count as a second break and
            // add an empty line.
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
            // A break at the very end begins no further line: for "a\n" the break is at 1, the
            // size is 2, and the loop stops after "a".
            if (i + 1 >= text.size() && i < text.size()) break;
        }
    }
    Update();
}

void TStrings::Assign(const std::vector<std::string>& lines) {
    lines_ = lines;
    // One refresh for the whole list sets the box's text a single time.
    Update();
}

std::string TStrings::Text() const {
    std::string text;
    // The last line gets its break too: the lines "a" and "b" give "a\nb\n", and no lines give an
    // empty text.
    for (const auto& l : lines_) text += l + "\n";
    return text;
}

// Rewrites the window's whole text from lines_, so each change to the list has to be followed by
// this call.
void TStrings::Update() {
    std::string joined;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The edit box breaks lines at CR LF. The pair goes between lines and not after the last
        // one, which would show as an extra empty line.
        if (i) joined += "\r\n";
        joined += lines_[i];
    }
    ::SetWindowTextW(memo_.Handle(), WideFromUtf8(joined).c_str());
}

// Without the sideways scrolling style the box starts out wrapping, and without scroll bar styles
// it shows no bars.
TMemo::TMemo(TWinControl* parent)
    : TControl(parent, L"EDIT", WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_LEFT,
               WS_EX_CLIENTEDGE),
      Lines(&lines_),
      lines_(*this) {}

void TMemo::SetReadOnly(bool readOnly) {
    ::SendMessageW(handle_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TMemo::SetWordWrap(bool wrap) {
    // An edit box wraps unless it scrolls sideways; the style is read when the box is made, so
    // the text is put back after the change.
    if (wrap == wordWrap_) return;
    wordWrap_ = wrap;
    LONG_PTR style = ::GetWindowLongPtrW(handle_, GWL_STYLE);
    style = wrap ? (style & ~ES_AUTOHSCROLL) : (style | ES_AUTOHSCROLL);
    ::SetWindowLongPtrW(handle_, GWL_STYLE, style);
    ::SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

std::intptr_t TMemo::ControlColor(void* dc) {
    return TControl::ControlColor(dc);
}

// ---- button ----

TButton::TButton(TWinControl* parent) : TControl(parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON) {}

void TButton::SetCaption(const std::string& caption) {
    // The caption is kept in UTF-8 beside the UTF-16 text given to the window.
    caption_ = caption;
    ::SetWindowTextW(handle_, WideFromUtf8(caption).c_str());
}

void TButton::SetWordWrap(bool wrap) {
    LONG_PTR style = ::GetWindowLongPtrW(handle_, GWL_STYLE);
    style = wrap ? (style | BS_MULTILINE) : (style & ~BS_MULTILINE);
    ::SetWindowLongPtrW(handle_, GWL_STYLE, style);
    ::InvalidateRect(handle_, nullptr, TRUE);
}

void TButton::SetDefault(bool isDefault) {
    // The flag serves the form's search for the button that Enter clicks; the message below
    // changes how the button is drawn.
    default_ = isDefault;
    ::SendMessageW(handle_, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// Arrives from the parent window by way of TWinControl::Message.
void TButton::Command(unsigned code) {
    if (code == BN_CLICKED) Click();
}

void TButton::Click() {
    // The result is set before the handler runs, so the handler has the last word: by putting the
    // form's result back to mrNone it keeps a modal form open.
    if (TForm* form = Form()) form->SetModalResult(modalResult_);
    // An exception from the handler ends in CallHandler and does not travel through the system's
    // window procedure.
    if (Application) Application->CallHandler(OnClick);
}

// ---- label ----

TLabel::TLabel(TWinControl* parent) : TControl(parent, L"STATIC", SS_LEFTNOWORDWRAP) {}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    ::SetWindowTextW(handle_, WideFromUtf8(caption).c_str());
    // Follows the new text; with AutoSize off it merely repaints the label.
    AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    // The static control's type is a number in the low bits and not a set of flags, so the whole
    // field is cleared before the new type goes in.
    LONG_PTR style = ::GetWindowLongPtrW(handle_, GWL_STYLE) & ~LONG_PTR(SS_TYPEMASK);
    ::SetWindowLongPtrW(handle_, GWL_STYLE, style | (wrap ? SS_LEFT : SS_LEFTNOWORDWRAP));
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!autoSize_) {
        ::InvalidateRect(handle_, nullptr, TRUE);
        return;
    }
    HDC dc = ::GetDC(handle_);
    // The measuring context starts with a default font; without the label's own the size would be
    // wrong. The old object is selected back before the context is released.
    HGDIOBJ old = ::SelectObject(dc, FontHandle(EffectiveFont()));
    // An empty caption is measured as one blank, which keeps the label one line high.
    const std::wstring text = WideFromUtf8(caption_.empty() ? " " : caption_);
    // With wrapping the present width goes in as the limit. DT_CALCRECT draws nothing and writes
    // the size needed back into the rectangle.
    RECT r{0, 0, wordWrap_ ? width_ : 0, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_LEFT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
    ::SelectObject(dc, old);
    ::ReleaseDC(handle_, dc);
    // A wrapped label keeps its width and changes its height alone; otherwise both come from the
    // text.
    width_ = wordWrap_ ? width_ : r.right;
    height_ = r.bottom;
    ::MoveWindow(handle_, left_, top_, width_, height_, TRUE);
}

std::intptr_t TLabel::ControlColor(void* dc) {
    return TControl::ControlColor(dc);
}

// ---- group box ----

TGroupBox::TGroupBox(TWinControl* parent) : TControl(parent, nullptr, 0, WS_EX_CONTROLPARENT) {
    // The frame is a system button lying on the container, with no object and no entry in
    // children_. It is destroyed by the system together with the container window.
    frame_ = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 0, 0,
                               handle_, nullptr, Instance(), nullptr);
    // The font sent during the base constructor came before the frame existed.
    FontChanged();
}

void TGroupBox::SetCaption(const std::string& caption) {
    caption_ = caption;
    ::SetWindowTextW(frame_, WideFromUtf8(caption).c_str());
}

// ApplyFont sends the font to the container's window; the caption is drawn by the frame, which
// needs the font sent separately.
void TGroupBox::FontChanged() {
    if (frame_)
        ::SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(EffectiveFont())), TRUE);
}

std::intptr_t TGroupBox::Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // The new client width and height come in the low and high word of lParam. The frame is
    // stretched over the whole client area and put at the bottom, so that it lies behind the
    // controls on the box.
    if (msg == WM_SIZE) {
        ::MoveWindow(frame_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        ::SetWindowPos(frame_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    }
    // The frame has no object for TWinControl::Message to ask, so the group box answers with its
    // own colours.
    if ((msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) && reinterpret_cast<HWND>(lParam) == frame_)
        return ControlColor(reinterpret_cast<HDC>(wParam));
    return TControl::Message(msg, wParam, lParam);
}

// ---- panel ----

TPanel::TPanel(TWinControl* parent) : TControl(parent, nullptr, 0, WS_EX_CONTROLPARENT) {}

void TPanel::SetBevelInner(TBevelCut cut) {
    inner_ = cut;
    ::InvalidateRect(handle_, nullptr, TRUE);
}

void TPanel::SetBevelOuter(TBevelCut cut) {
    outer_ = cut;
    ::InvalidateRect(handle_, nullptr, TRUE);
}

void TPanel::SetParentColor(bool parentColor) {
    // color_ stays as it was, so switching the parent's colour off again brings back the colour
    // set earlier.
    ownColor_ = !parentColor;
    ::InvalidateRect(handle_, nullptr, TRUE);
}

std::intptr_t TPanel::Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // Marks the window as painted, without which WM_PAINT would keep coming. It also has the
        // background erased first, so the bevels are drawn on a fresh fill.
        HDC dc = ::BeginPaint(handle_, &ps);
        RECT r;
        ::GetClientRect(handle_, &r);
        // One-pixel bevels: lowered is shadow above and left, highlight below and right.
        const auto bevel = [&](RECT box, TBevelCut cut) {
            if (cut == bvNone) return;
            const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
            const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
            const COLORREF topLeft = cut == bvRaised ? light : dark;
            const COLORREF bottomRight = cut == bvRaised ? dark : light;
            HBRUSH tl = ::CreateSolidBrush(topLeft), br = ::CreateSolidBrush(bottomRight);
            // FillRect leaves out the right and bottom edge of its rectangle, so each strip is one
            // pixel thick. On a 100 by 50 panel the top strip covers row 0 and the bottom one row
            // 49.
            RECT line{box.left, box.top, box.right, box.top + 1};
            ::FillRect(dc, &line, tl);
            line = {box.left, box.top, box.left + 1, box.bottom};
            ::FillRect(dc, &line, tl);
            // Drawn after the top and left strips, so the corners at bottom left and top right
            // take the second colour.
            line = {box.left, box.bottom - 1, box.right, box.bottom};
            ::FillRect(dc, &line, br);
            line = {box.right - 1, box.top, box.right, box.bottom};
            ::FillRect(dc, &line, br);
            ::DeleteObject(tl);
            ::DeleteObject(br);
        };
        bevel(r, outer_);
        // The inner bevel moves in by a pixel if there is an outer one: 0, 0, 100, 50 becomes 1,
        // 1, 99, 49. Otherwise it lies on the edge itself.
        if (outer_ != bvNone) ::InflateRect(&r, -1, -1);
        bevel(r, inner_);
        ::EndPaint(handle_, &ps);
        return 0;
    }
    return TControl::Message(msg, wParam, lParam);
}

// ---- image ----

TImage::TImage(TWinControl* parent) : TControl(parent, nullptr, 0) {}

void TImage::SetPicture(const TBitmap& picture) {
    // The copy shares the system bitmap, which therefore lives at least as long as this control
    // shows it.
    picture_ = picture;
    ::InvalidateRect(handle_, nullptr, TRUE);
}

void TImage::SetStretch(bool stretch) {
    stretch_ = stretch;
    ::InvalidateRect(handle_, nullptr, TRUE);
}

std::intptr_t TImage::Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(handle_, &ps);
        // Without a picture the erased background is all that shows.
        if (HBITMAP bitmap = picture_.Handle()) {
            BITMAP info{};
            ::GetObjectW(bitmap, sizeof info, &info);
            HDC memory = ::CreateCompatibleDC(dc);
            // A bitmap has to be selected into a context to be copied from. It is taken out again
            // before that context is deleted, because the bitmap is used again at the next
            // painting.
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            RECT r;
            ::GetClientRect(handle_, &r);
            // Nearest pixel: hard edges, no smoothing.
            ::SetStretchBltMode(dc, COLORONCOLOR);
            // Stretched, the whole bitmap fills the client area, whatever its proportions;
            // otherwise it keeps its size and the window cuts off what sticks out.
            if (stretch_)
                ::StretchBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, info.bmWidth,
                             info.bmHeight, SRCCOPY);
            else
                ::BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
        ::EndPaint(handle_, &ps);
        return 0;
    }
    return TControl::Message(msg, wParam, lParam);
}

// ---- forms ----

namespace {

// The window that had the focus when a form was last deactivated, given back on activation.
std::map<HWND, HWND> g_lastFocus;

}  // namespace

TForm::TForm() {
    RegisterClasses();
    // Created hidden and at a provisional size; ApplyStyle gives it its real frame and, at its
    // end, the size for the client area.
    HWND h = ::CreateWindowExW(0, kFormClass, L"", WS_CAPTION | WS_CLIPCHILDREN, CW_USEDEFAULT,
                               CW_USEDEFAULT, 100, 100, nullptr, nullptr, Instance(), this);
    Attach(h);
    ApplyStyle();
}

TForm::~TForm() {
    // The system can give the same handle value to a later window, which would then inherit a
    // stale entry.
    g_lastFocus.erase(handle_);
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    ::SetWindowTextW(handle_, WideFromUtf8(caption).c_str());
}

void TForm::SetClientWidth(int width) {
    // The size asked for is that of the inside; ApplySize adds the frame that the current style
    // needs.
    clientWidth_ = width;
    ApplySize();
}

void TForm::SetClientHeight(int height) {
    clientHeight_ = height;
    ApplySize();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyStyle();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyStyle();
}

void TForm::ApplyStyle() {
    // The styles are built from the border settings alone, so the order in which style and icons
    // were set makes no difference.
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (borderStyle_ == bsDialog) exStyle |= WS_EX_DLGMODALFRAME;  // no caption icon
    if (borderIcons_ & biSystemMenu) {
        style |= WS_SYSMENU;
        // A minimise box needs the system menu and the single border; a dialog frame gets none
        // even when the icons ask for it.
        if (borderStyle_ == bsSingle && (borderIcons_ & biMinimize)) style |= WS_MINIMIZEBOX;
    }
    ::SetWindowLongPtrW(handle_, GWL_STYLE, style);
    ::SetWindowLongPtrW(handle_, GWL_EXSTYLE, exStyle);
    // A fresh system menu for the new style, cut to Move and Close on a dialog frame.
    ::GetSystemMenu(handle_, TRUE);
    // Only what the frame offers stays in its system menu: Move, Minimize where there is a
    // minimise box, and Close, with single separators between groups (a system may add items
    // of its own, as Wine does).
    if (HMENU menu = (style & WS_SYSMENU) ? ::GetSystemMenu(handle_, FALSE) : nullptr) {
        // Backwards, because deleting an entry moves the later ones up.
        for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
            const UINT id = ::GetMenuItemID(menu, i);
            // The id is -1 for a submenu and 0 for a separator. Both are kept here, and the next
            // pass thins out the separators.
            const bool keep = id == UINT(-1) || id == 0 || id == SC_MOVE || id == SC_CLOSE ||
                              (id == SC_MINIMIZE && (style & WS_MINIMIZEBOX));
            if (!keep) ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        }
        const auto separator = [&](int i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            return ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info) &&
                   (info.fType & MFT_SEPARATOR);
        };
        // Removes separators at either end and those following another one. Move, separator,
        // separator, Close loses the entry at 2, and the one at 1 then stands between two commands
        // and stays.
        for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
            // Counted anew each time, as the last position changes with every deletion.
            const int n = ::GetMenuItemCount(menu);
            if (separator(i) && (i == 0 || i == n - 1 || separator(i - 1)))
                ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        }
    }
    ::SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Icon and size come last: the icon depends on the border settings, and ApplySize reads the
    // styles back from the window.
    ApplyIcon();
    ApplySize();
}

void TForm::ApplySize() {
    // The call below grows the rectangle outwards, also to negative left and top, so the outer
    // size is the difference of the edges. Edges of -3, -26, 303 and 203 around a 300 by 200
    // client area make 306 by 229.
    RECT r{0, 0, clientWidth_, clientHeight_};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtrW(handle_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(handle_, GWL_EXSTYLE)));
    ::SetWindowPos(handle_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetColor(TColor color) {
    color_ = color;
    ::InvalidateRect(handle_, nullptr, TRUE);
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    // Children with a font of their own get that same font again, since ApplyFont asks for the one
    // in force.
    for (TControl* c : children_) c->ApplyFont();
}

void TForm::SetIcon(const TIcon& icon) {
    icon_ = icon;
    ApplyIcon();
}

void TForm::ApplyIcon() {
    // An icon given to a window shows in its caption even on a dialog frame; a dialog frame
    // keeps none there (the taskbar has nothing to show for an owned dialog either).
    const bool shown = borderStyle_ != bsDialog && (borderIcons_ & biSystemMenu);
    ::SendMessageW(handle_, WM_SETICON, ICON_BIG,
                   reinterpret_cast<LPARAM>(shown ? icon_.Large() : nullptr));
    ::SendMessageW(handle_, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(shown ? icon_.Small() : nullptr));
}

bool TForm::Visible() const {
    return ::IsWindowVisible(handle_) != FALSE;
}

void TForm::PlaceForFirstShowing() {
    // Runs once per form, so a form that is hidden and shown again stays where the user moved it.
    if (shownBefore_) return;
    shownBefore_ = true;
    for (TControl* c : children_) c->ApplyFont();
    HWND after = HWND_TOP;
    std::vector<TControl*> order = children_;
    std::stable_sort(order.begin(), order.end(), [](TControl* a, TControl* b) {
        // The same rule as in TControl::ApplyTabOrder, which covers the levels below; this loop
        // orders the controls lying directly on the form.
        const int ka = a->TabOrder() < 0 ? 1 << 20 : a->TabOrder();
        const int kb = b->TabOrder() < 0 ? 1 << 20 : b->TabOrder();
        return ka < kb;
    });
    for (TControl* c : order) {
        ::SetWindowPos(c->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = c->Handle();
        c->ApplyTabOrder();
    }
    RECT frame;
    ::GetWindowRect(handle_, &frame);
    int x = left_, y = top_;
    if (position_ == poScreenCenter) {
        RECT area;
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        const int w = frame.right - frame.left, h = frame.bottom - frame.top;
        // Centred in the work area, but not beyond its left or top edge: in a width of 1920 a form
        // of 400 starts at 760, and one of 2000 would start at -40 and is put at 0.
        x = std::max<int>(area.left, area.left + (area.right - area.left - w) / 2);
        y = std::max<int>(area.top, area.top + (area.bottom - area.top - h) / 2);
    }
    ::SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::FocusFirstControl() {
    // Depth first in tab order: the first control that is shown, enabled and a tab stop.
    std::function<HWND(const std::vector<TControl*>&)> first = [&](const std::vector<TControl*>& list) -> HWND {
        std::vector<TControl*> order = list;
        std::stable_sort(order.begin(), order.end(), [](TControl* a, TControl* b) {
            const int ka = a->TabOrder() < 0 ? 1 << 20 : a->TabOrder();
            const int kb = b->TabOrder() < 0 ? 1 << 20 : b->TabOrder();
            return ka < kb;
        });
        for (TControl* c : order) {
            // A hidden control is skipped along with the controls on it.
            if (!c->Visible()) continue;
            const LONG_PTR style = ::GetWindowLongPtrW(c->Handle(), GWL_STYLE);
            if ((style & WS_TABSTOP) && !(style & WS_DISABLED)) return c->Handle();
            struct Access : TControl {
                static const std::vector<TControl*>& Children(TControl* t) {
                    return static_cast<Access*>(t)->children_;
                }
            };
            // A container that is no tab stop itself is searched before its next sibling.
            if (HWND h = first(Access::Children(c))) return h;
        }
        return nullptr;
    };
    // If nothing qualifies, the focus stays where it is.
    if (HWND h = first(children_)) ::SetFocus(h);
}

// Searches depth first in the order of creation, not in tab order, and returns the first visible
// default button or null.
TButton* TForm::DefaultButton() const {
    std::function<TButton*(TWinControl*)> find = [&](TWinControl* w) -> TButton* {
        struct Access : TWinControl {
            static const std::vector<TControl*>& Children(TWinControl* t) {
                return static_cast<Access*>(t)->children_;
            }
        };
        for (TControl* c : Access::Children(w)) {
            if (auto* b = dynamic_cast<TButton*>(c); b && b->Default() && b->Visible()) return b;
            if (TButton* b = find(c)) return b;
        }
        return nullptr;
    };
    return find(const_cast<TForm*>(this));
}

void TForm::Show() {
    if (Visible()) {
        ::SetForegroundWindow(handle_);
        return;
    }
    // OnShow runs while the form is still hidden and before it is placed, so a size the handler
    // sets counts for the centring. An error in it is shown, and the form appears all the same.
    if (Application) Application->CallHandler(OnShow);
    PlaceForFirstShowing();
    ::ShowWindow(handle_, SW_SHOW);
    ::UpdateWindow(handle_);
    ::SetForegroundWindow(handle_);
    // The focus can go to a control only once its window is on the screen.
    FocusFirstControl();
}

void TForm::Hide() {
    ::ShowWindow(handle_, SW_HIDE);
}

// Runs its own message loop until a result is set, with the program's other visible forms disabled
// meanwhile. Returns that result, or mrCancel when the program ends first.
int TForm::ShowModal() {
    if (Visible()) throw EInvalidOperation("Cannot make a visible window modal");
    HWND before = ::GetActiveWindow();
    // The main form on the screen owns the dialog: it stays above it and off the taskbar.
    ::SetWindowLongPtrW(handle_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(OwnerWindow(this)));
    // Holds just the windows this call disabled. A dialog opened from a dialog thus leaves
    // disabled what the outer one had disabled.
    std::vector<HWND> disabled;
    if (Application) {
        for (const auto& form : Application->Forms()) {
            HWND h = form->Handle();
            if (form.get() != this && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
                ::EnableWindow(h, FALSE);
                disabled.push_back(h);
            }
        }
    }
    modal_ = true;
    // Cleared before Show, because the OnShow handler may already set a result or call Close, and
    // the loop below is then not entered.
    modalResult_ = mrNone;
    Show();
    while (modalResult_ == mrNone) {
        // The end may have been noted by an inner loop while a message was being handled.
        if (Application && Application->Terminated()) break;
        if (!PumpOne()) {
            ::PostQuitMessage(0);  // for the loops outside this one
            break;
        }
    }
    // A loop left because the program ends has no result and counts as cancelled.
    const int result = modalResult_ == mrNone ? mrCancel : modalResult_;
    // Enabled again before this one goes, so that the system activates the window below.
    for (HWND h : disabled) ::EnableWindow(h, TRUE);
    Hide();
    modal_ = false;
    if (before && ::IsWindow(before) && ::IsWindowVisible(before)) ::SetActiveWindow(before);
    return result;
}

void TForm::Close() {
    // A modal form just gets its result, and ShowModal does the hiding. This comes first, so that
    // a main form shown modally ends its dialog and not the program.
    if (modal_) {
        modalResult_ = mrCancel;
    } else if (Application && Application->MainForm() == this) {
        Application->Terminate();
    } else {
        Hide();
    }
}

void TForm::SetModalResult(int result) {
    // Buttons set this on forms that are not modal too; it has no effect there, and ShowModal
    // clears it when it starts.
    modalResult_ = result;
}

std::intptr_t TForm::Message(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (msg) {
        case WM_CLOSE:
            // Handled without the default procedure, which would destroy the window while its
            // object still exists.
            Close();
            return 0;
        case WM_COMMAND:
            // Enter arrives as IDOK without a control handle, since control identifiers start at
            // 100. With no default button it does nothing.
            if (lParam == 0 && LOWORD(wParam) == IDOK) {
                if (TButton* b = DefaultButton()) b->Click();
                return 0;
            }
            if (lParam == 0 && LOWORD(wParam) == IDCANCEL) return 0;  // Escape does nothing
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                // Only a control of this form is remembered, not a focus lying elsewhere.
                if (focus && ::IsChild(handle_, focus)) g_lastFocus[handle_] = focus;
            } else {
                auto it = g_lastFocus.find(handle_);
                if (it != g_lastFocus.end() && ::IsWindow(it->second)) {
                    ::SetFocus(it->second);
                    // The default handling would put the focus on the form window itself and undo
                    // the line above.
                    return 0;
                }
            }
            break;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of wParam for itself, so they are masked off. The
            // form's size is set through its client width and height and not by the user.
            if ((wParam & 0xFFF0) == SC_MAXIMIZE || (wParam & 0xFFF0) == SC_SIZE) return 0;
            break;
    }
    return TWinControl::Message(msg, wParam, lParam);
}

// ---- application ----

TApplication::TApplication(const char*) {
    wchar_t path[MAX_PATH * 4];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    // The length returned marks the end of the path, so the text does not depend on a terminating
    // zero.
    title_ = TitleFromExeName(Utf8FromWide(std::wstring_view(path, n)));
    Application = this;
}

TApplication::~TApplication() {
    // All forms are hidden before the first is destroyed, and the last adopted goes first.
    // Application stays set until they are gone, so code run by their destructors can still reach
    // it.
    for (auto& form : forms_) form->Hide();
    while (!forms_.empty()) forms_.pop_back();
    mainForm_ = nullptr;
    if (Application == this) Application = nullptr;
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    // The first form adopted becomes the main form. Its pointer is read before the move below,
    // which leaves the parameter empty.
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    while (!terminated_ && PumpOne()) {
    }
}

// Ends nothing at once: the request waits in the message queue until PumpOne takes it, after the
// other posted messages.
void TApplication::Terminate() {
    ::PostQuitMessage(0);
}

void TApplication::CallHandler(const std::function<void()>& handler) noexcept {
    // Calling an empty function object would throw, and an event without a handler is an ordinary
    // case.
    if (!handler) return;
    try {
        handler();
    } catch (const Exception& error) {
        HandleException(error);
    } catch (const std::bad_alloc&) {
        HandleException(EOutOfMemory());
    } catch (const std::exception& error) {
        // Not one of the program's errors (a standard library error): shown by its text.
        HandleException(Exception(error.what()));
    } catch (...) {
        HandleException(Exception("Unknown exception"));
    }
}

// A handler can fail while a window holds the mouse capture; it is released first so that the box
// gets the mouse.
void TApplication::HandleException(const Exception& error) {
    ::ReleaseCapture();
    ShowException(error);
}

void TApplication::ShowException(const Exception& error) {
    OkBox(ErrorBoxText(error.Message()), WideFromUtf8(title_), MB_ICONSTOP);
}

std::string TitleFromExeName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    // Without a slash the whole text is the name.
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot, so "My.App.exe" gives "My".
    name = name.substr(0, name.find('.'));
    std::wstring wide = WideFromUtf8(name);
    if (wide.empty()) return {};
    // A character beyond 16 bits takes two units, and both are left alone. The first character
    // keeps its case and the rest is lowered: "MYAPP" becomes "Myapp", while "quiz" stays "quiz".
    const std::size_t first = (wide[0] >= 0xD800 && wide[0] < 0xDC00 && wide.size() > 1) ? 2 : 1;
    if (wide.size() > first)
        ::CharLowerBuffW(wide.data() + first, static_cast<DWORD>(wide.size() - first));
    return Utf8FromWide(wide);
}

std::string ErrorBoxText(const std::string& message) {
    // The test compares code points with the full stop's 2E (hex): "Not found" ends in 64 and gets
    // a full stop, while "Done." and "Stop!" stay as they are. A question mark, 3F, gets one too.
    if (!message.empty() && LastCharacter(message) > U'.') return message + ".";
    return message;
}

void ShowMessageInformation(const std::string& text) {
    OkBox(text, L"Information", MB_ICONINFORMATION);
}

void ShowLastResortBox(const std::string& text) {
    // Uses neither Application nor an owner window, so it also works before the application object
    // exists and after it is gone.
    const std::wstring wide = WideFromUtf8(text);
    ::MessageBoxW(nullptr, wide.c_str(), L"Application Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}
