#pragma once
// The standard message boxes.

#include <string>

// The information message: caption "Information", the information icon left of the text, one
// "OK" button that is both default and escape button (Enter, Esc, the button and the close box
// all close it), centred on the screen, the text wrapping at half the screen's width at most.
// Modal to the whole program; returns when it is closed.
void ShowMessageInformation(const std::string& text);

// The box for an error that escaped where no event handler runs: caption "Application Error",
// the stop icon, one OK button, no owner window, `text` as given. Works before the application
// object exists and after it is gone (a Qt application is made for the box when there is none).
void ShowLastResortBox(const std::string& text);
