/*
 * Brings up the Qt application while a temporary message handler stands between Qt and the usual
 * output. Startup messages collect in a list: a fatal one turns them into a single line and ends
 * the process, otherwise they are replayed once the application exists. The handler is a plain
 * function with no user data, so it shares state with StartQt through file-level variables.
 */
#include "forms/Platform.h"

#include <unistd.h>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

namespace {

QtMessageHandler previousHandler = nullptr;
std::vector<StartupMessage> held;
std::string programName;

void Forward(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previousHandler)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Qt reports a missing display with messages from its platform plugins, then a fatal message that
// would abort (status 134, a core file).
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        // A null category becomes an empty string, since std::string cannot be built from null.
        held.push_back({type, context.category ? context.category : "", text});
        return;
    }
    const std::string line = programName + ": " + NoDisplayReason(held, text).toStdString() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Inside QApplication's constructor nothing is safe to unwind or destroy.
    _exit(1);
}

}  // namespace

QString NoDisplayReason(const std::vector<StartupMessage>& messages, const QString& fatal) {
    QStringList causes;
    for (const StartupMessage& m : messages)
        if ((m.type == QtWarningMsg && m.category.rfind("qt.qpa", 0) == 0) ||
            m.type == QtCriticalMsg)
            causes.push_back(m.text.trimmed());
    // Without causes, a fatal text "a\nb" yields just "a".
    const QString reason = causes.isEmpty() ? fatal.section(QLatin1Char('\n'), 0, 0)
                                            : causes.join(QStringLiteral("; "));
    return reason.trimmed();
}

std::unique_ptr<QApplication> StartQt(int& argc, char** argv) {
    const std::string path = argc > 0 && argv[0] ? argv[0] : "";
    // "/opt/x/prog" gives "prog"; without a slash, npos + 1 wraps to 0 and the whole path stays.
    programName = path.substr(path.find_last_of('/') + 1);
    held.clear();
    previousHandler = qInstallMessageHandler(HoldWhileStarting);
    auto qt = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    // The context borrows each category's characters, so the list is cleared only after the loop.
    for (const StartupMessage& m : held)
        Forward(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.c_str()), m.text);
    held.clear();
    return qt;
}

std::unique_ptr<QTranslator> LoadQtTranslation() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // Installing does not transfer ownership: the translation lasts only while the caller keeps
    // the returned object.
    QCoreApplication::installTranslator(translator.get());
    return translator;
}
