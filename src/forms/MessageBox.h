#pragma once
// The one-button message box behind the error box, the information message and the last-resort
// box. Internal to the form layer.

#include <QMessageBox>
#include <string>

// Shows `text` as plain text (markup is not interpreted) with one OK button that is both default
// and escape button, modal to the whole program and centred on the screen; returns when closed.
// An `owned` box belongs to the main form while that is on the screen (OwnerWindow).
void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const std::string& text,
               bool owned = true);
