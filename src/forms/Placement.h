#pragma once
// Placing top-level windows (forms and message boxes). Internal to the form layer.

#include <QMargins>

class QScreen;
class QWidget;

// The window manager's frame around `window`: measured on the window when it is on the screen,
// else the frame last measured on any window of the program (the window manager frames them
// alike), else none.
QMargins FrameMargins(QWidget* window);
// Remembers the frame of a window that is on the screen, for windows not yet shown.
void NoteFrameMargins(QWidget* window);

// The screen a new window belongs on: that of the main form when it is on a screen, else the
// primary one.
QScreen* HomeScreen();

// Moves the frame of `window` (at its current size) to the centre of `screen`, panels counted as
// screen, each coordinate raised to the screen's edge if the window is larger.
void CentreOnScreen(QWidget* window, QScreen* screen);

// The window that `window` (a modal form or a message box) belongs to: the main form while it is
// on the screen, else none. The Info dialog, shown before the main form, stands on its own.
QWidget* OwnerWindow(const QWidget* window);
// Names OwnerWindow(window) as the transient parent of `window`'s native window, which must
// exist and not be mapped yet (from showEvent): a taskbar then leaves the window out, and a window
// manager keeps it above its owner.
void NameOwner(QWidget* window);
