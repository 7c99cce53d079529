#pragma once
// What a top-level window tells an X11 window manager beyond the hints Qt writes itself, and the
// states it takes back. Internal to the form layer. On any other platform (Wayland, offscreen)
// every function here does nothing: Qt draws or omits the decoration from the window flags.

class QWidget;

// What a window's caption bar offers. Written as the Motif hints (functions and decorations), the
// window type, and the window's icon property, which a window without a caption icon does not
// carry (managers draw it on their window-menu button), or carries fully transparent where the
// manager would draw the owner's icon in its place.
struct FrameOffer {
    bool dialog = false;    // _NET_WM_WINDOW_TYPE_DIALOG rather than NORMAL
    bool close = false;     // closing by the window manager: Alt+F4, its menu's Close
    bool closeBox = false;  // a close button in the caption as well
    bool minimise = false;
    bool menu = false;  // the system menu, with the window's icon on its button
};

// Writes the hints of `offer` on `window`'s native window, which must exist and, for the window
// type to be read, not be mapped yet (from showEvent). Qt rewrites the Motif hints whenever the
// window flags change, so this comes after the last change.
void WriteFrameHints(QWidget* window, const FrameOffer& offer);

// Writes WM_NAME, which readers that know only the legacy property use, as UTF8_STRING holding
// the window title: Qt labels it by the C library's locale, which under C or POSIX says Latin-1
// over UTF-8 bytes.
void WriteLegacyTitle(QWidget* window);

// Asks the window manager to take `window` out of every maximised state (either axis alone
// included) and out of fullscreen. Qt reports a single-axis maximise as no state at all.
void LeaveMaximisedStates(QWidget* window);

// Qt-level counterparts, on every platform. For a window's changeEvent: takes the window back out
// of a maximised or fullscreen state, and out of a minimised one unless it offers minimise.
void RefuseWindowStates(QWidget* window, bool minimiseOffered);
// For a fixed-size window's resizeEvent: a window manager that stretched it anyway (some do for a
// single-axis maximise) gets the maximised states taken back, and the window its size.
void KeepFixedSize(QWidget* window);
// For a window's move events: remembers where it stands while at its fixed size and in no refused
// state, so that a refused state puts it back there (managers move a window to the screen's
// corner for fullscreen and do not all move it back).
void NoteNormalPlace(QWidget* window);
