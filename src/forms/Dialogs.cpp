#include "forms/Dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <memory>

#include "forms/MessageBox.h"
#include "forms/Placement.h"
#include "forms/WindowHints.h"

namespace {
// Qt sizes a message box only as it is shown (a long text wraps then), so it is centred there.
class TOkBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool owned = true;

protected:
    void showEvent(QShowEvent* event) override {
        if (owned) NameOwner(this);
        QMessageBox::showEvent(event);
        // Its size is settled now; from here on it is fixed, as a form's is.
        setFixedSize(size());
        FrameOffer offer;
        offer.dialog = true;
        offer.close = offer.closeBox = true;
        WriteFrameHints(this, offer);
        WriteLegacyTitle(this);
        CentreOnScreen(this, HomeScreen());
    }
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange) RefuseWindowStates(this, false);
    }
    void resizeEvent(QResizeEvent* event) override {
        QMessageBox::resizeEvent(event);
        if (isVisible()) KeepFixedSize(this);
    }
    void moveEvent(QMoveEvent* event) override {
        QMessageBox::moveEvent(event);
        NoteNormalPlace(this);
    }
};
}  // namespace

void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const std::string& text,
               bool owned) {
    TOkBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok);
    box.owned = owned;
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    // The default style puts an icon on the button.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void ShowMessageInformation(const std::string& text) {
    ShowOkBox(QMessageBox::Information, QStringLiteral("Information"), text);
}

void ShowLastResortBox(const std::string& text) {
    std::unique_ptr<QApplication> own;
    static int argc = 1;
    static char name[] = "slangquiz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) own = std::make_unique<QApplication>(argc, argv);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fputs(text.c_str(), stderr);
        return;
    }
    ShowOkBox(QMessageBox::Critical, QStringLiteral("Application Error"), text, false);
}
