#include "forms/WindowHints.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(FORMS_HAVE_XCB)
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The native window of a top-level widget that has one.
bool Native(QWidget* window, xcb_connection_t*& c, xcb_window_t& id) {
    c = Connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created)) return false;
    id = static_cast<xcb_window_t>(window->winId());
    return id != 0;
}

// The name the running window manager gives itself (_NET_WM_NAME of its check window), or "".
QByteArray ManagerName(xcb_connection_t* c) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto property = [c](xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
        QByteArray value;
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 256), nullptr);
        if (!reply) return value;
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    };
    const QByteArray check =
        property(screen->root, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t)) return {};
    xcb_window_t w;
    std::memcpy(&w, check.constData(), sizeof w);
    return property(w, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"));
}

// Measured: xfwm4, openbox, fluxbox and jwm close a window by Alt+F4 whether or not its Motif
// functions include close (jwm draws a close button exactly when they do).
bool ClosesWithoutCloseFunction(xcb_connection_t* c) {
    const QByteArray name = ManagerName(c).toLower();
    return name == "xfwm4" || name == "openbox" || name == "fluxbox" || name == "jwm";
}

// Measured: openbox and jwm draw a window's owner's icon on the caption of an owned window that
// carries none, and draw nothing for a fully transparent icon.
bool BorrowsOwnersIcon(xcb_connection_t* c) {
    const QByteArray name = ManagerName(c).toLower();
    return name == "openbox" || name == "jwm";
}

// Motif window-manager hints (flags, functions, decorations, input mode, status).
constexpr std::uint32_t kFunctionsGiven = 1, kDecorationsGiven = 2;
constexpr std::uint32_t kMove = 4, kMinimise = 8, kClose = 32;
constexpr std::uint32_t kBorder = 2, kTitle = 8, kMenu = 16, kMinimiseBox = 32;

}  // namespace

void WriteFrameHints(QWidget* window, const FrameOffer& offer) {
    xcb_connection_t* c;
    xcb_window_t id;
    if (!Native(window, c, id)) return;
    std::uint32_t functions = kMove, decorations = kBorder | kTitle;
    if (offer.close) functions |= kClose;
    if (offer.minimise) {
        functions |= kMinimise;
        decorations |= kMinimiseBox;
    }
    if (offer.menu) decorations |= kMenu;
    // Most managers draw a close button for the close function (xfwm4 whatever the decorations
    // say), and mutter, KWin and icewm refuse Alt+F4 without it: button and Alt+F4 go together.
    // A caption without a close button keeps the function all the same, so that Alt+F4 works,
    // except under a manager known to close by Alt+F4 without it.
    if (offer.close && !offer.closeBox && ClosesWithoutCloseFunction(c)) functions &= ~kClose;
    const std::uint32_t motif[5] = {kFunctionsGiven | kDecorationsGiven, functions, decorations, 0,
                                    0};
    const xcb_atom_t hints = Atom(c, "_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, hints, hints, 32, 5, motif);

    const xcb_atom_t type =
        Atom(c, offer.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &type);
    if (!offer.menu) {
        // Qt gives a window without an icon of its own the application's.
        const xcb_atom_t icon = Atom(c, "_NET_WM_ICON");
        const QWindow* handle = window->windowHandle();
        if (handle && handle->transientParent() && BorrowsOwnersIcon(c)) {
            const std::uint32_t blank[] = {1, 1, 0};  // width, height, one ARGB pixel
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, icon, XCB_ATOM_CARDINAL, 32, 3,
                                blank);
        } else {
            xcb_delete_property(c, id, icon);
        }
    }
    xcb_flush(c);
}

void WriteLegacyTitle(QWidget* window) {
    xcb_connection_t* c;
    xcb_window_t id;
    if (!Native(window, c, id)) return;
    const QByteArray title = window->windowTitle().toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, Atom(c, "UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(title.size()), title.constData());
    xcb_flush(c);
}

void LeaveMaximisedStates(QWidget* window) {
    xcb_connection_t* c;
    xcb_window_t id;
    if (!Native(window, c, id)) return;
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t states[][2] = {
        {Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ")},
        {Atom(c, "_NET_WM_STATE_FULLSCREEN"), XCB_ATOM_NONE},
    };
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    for (const auto& pair : states) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = 0;  // remove
        event.data.data32[1] = pair[0];
        event.data.data32[2] = pair[1];
        event.data.data32[3] = 1;  // from an application
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c);
}

#else

void WriteFrameHints(QWidget*, const FrameOffer&) {}
void WriteLegacyTitle(QWidget*) {}
void LeaveMaximisedStates(QWidget*) {}

#endif

namespace {
const char* const kNormalPlace = "formsNormalPlace";
const char* const kReturning = "formsReturningToPlace";

// Puts the window back a little later: the manager answers a refused state with a few moves and
// frame changes of its own (none of which is a place to remember), and a window without its frame
// yet would be placed by its client area.
void BackToNormalPlace(QWidget* window) {
    const QVariant place = window->property(kNormalPlace);
    if (!place.isValid() || window->property(kReturning).toBool()) return;
    window->setProperty(kReturning, true);
    QPointer<QWidget> guard(window);
    QTimer::singleShot(250, window, [guard, place] {
        if (!guard) return;
        guard->setProperty(kReturning, false);
        // By the client area: its frame may not be back yet.
        if (QWindow* handle = guard->windowHandle();
            handle && handle->position() != place.toPoint())
            handle->setPosition(place.toPoint());
    });
}
}  // namespace

void NoteNormalPlace(QWidget* window) {
    const bool fixedSize =
        window->minimumSize() == window->maximumSize() && window->size() == window->minimumSize();
    const Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (fixedSize && !(window->windowState() & refused) && window->isVisible() &&
        !window->property(kReturning).toBool())
        window->setProperty(kNormalPlace, window->geometry().topLeft());
}

void RefuseWindowStates(QWidget* window, bool minimiseOffered) {
    Qt::WindowStates refused = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!minimiseOffered) refused |= Qt::WindowMinimized;
    const Qt::WindowStates state = window->windowState();
    if (!(state & refused)) return;
    window->setWindowState(state & ~refused);
    if (state & Qt::WindowMinimized & refused) window->activateWindow();
    BackToNormalPlace(window);
}

void KeepFixedSize(QWidget* window) {
    const QSize fixed = window->minimumSize();
    if (fixed != window->maximumSize() || window->size() == fixed) return;
    LeaveMaximisedStates(window);
    window->resize(fixed);
    BackToNormalPlace(window);
}
