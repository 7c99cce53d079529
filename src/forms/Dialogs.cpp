#include "forms/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <memory>

#include "forms/Placement.h"

namespace {
// A one-button box, modal to the whole program, centred on the screen.
void ShowBox(QMessageBox::Icon icon, const QString& caption, const std::string& text) {
    QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.setWindowModality(Qt::ApplicationModal);
    box.adjustSize();
    CentreOnScreen(&box, HomeScreen());
    box.exec();
}
}  // namespace

void ShowMessageInformation(const std::string& text) {
    ShowBox(QMessageBox::Information, QStringLiteral("Information"), text);
}

void ShowLastResortBox(const std::string& text) {
    std::unique_ptr<QApplication> own;
    static int argc = 1;
    static char name[] = "slangquiz";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fputs(text.c_str(), stderr);
        return;
    }
    ShowBox(QMessageBox::Critical, QStringLiteral("Application Error"), text);
}
