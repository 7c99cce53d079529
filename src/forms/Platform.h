#pragma once
// Qt's side of the desktop session: the connection to the display, Qt's own texts in the user's
// language. Internal to the form layer.

#include <QApplication>
#include <QTranslator>
#include <memory>
#include <string>
#include <vector>

// Makes the Qt application. Without a display to connect to (no DISPLAY, a server that is gone)
// the process writes one line "NAME: REASON" to standard error, REASON being what each platform
// plugin tried reported, joined by "; ", and ends with status 1 rather than aborting. Qt's other
// messages from this step are passed on as usual once it has succeeded. `argc`, `argv` must outlive
// the result.
std::unique_ptr<QApplication> StartQt(int& argc, char** argv);

// Qt's translation (qtbase) for the system locale, installed on the application; null when Qt has
// none for that language (English, or the translations package missing).
std::unique_ptr<QTranslator> LoadQtTranslation();

// A message Qt gave while the application was being made.
struct StartupMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
// The REASON of the no-display line, from what Qt said before its fatal message `fatal`: each
// platform plugin's cause, joined by "; " (warnings of the qt.qpa categories, and critical
// messages of any category, as the Wayland plugin gives its cause uncategorised); the first line
// of `fatal` when there is none.
QString NoDisplayReason(const std::vector<StartupMessage>& messages, const QString& fatal);
