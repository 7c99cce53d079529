#include "forms/Platform.h"

#include <unistd.h>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;
std::string programName;

void Forward(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previousHandler)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Qt reports a missing display with warnings from its platform plugins, then a fatal message
// that would abort (status 134, a core file). Each platform tried warns once with its cause:
// with WAYLAND_DISPLAY set, Qt tries Wayland before X, and either may be the one the user needs.
void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, context.category ? context.category : "", text});
        return;
    }
    QStringList causes;
    for (const HeldMessage& m : held)
        if (m.type == QtWarningMsg && m.category.rfind("qt.qpa", 0) == 0)
            causes.push_back(m.text.trimmed());
    const QString reason = causes.isEmpty() ? text.section(QLatin1Char('\n'), 0, 0)
                                            : causes.join(QStringLiteral("; "));
    const std::string line = programName + ": " + reason.trimmed().toStdString() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Inside QApplication's constructor nothing is safe to unwind or destroy.
    _exit(1);
}

}  // namespace

std::unique_ptr<QApplication> StartQt(int& argc, char** argv) {
    const std::string path = argc > 0 && argv[0] ? argv[0] : "";
    programName = path.substr(path.find_last_of('/') + 1);
    held.clear();
    previousHandler = qInstallMessageHandler(HoldWhileStarting);
    auto qt = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& m : held)
        Forward(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.c_str()), m.text);
    held.clear();
    return qt;
}

std::unique_ptr<QTranslator> LoadQtTranslation() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}
