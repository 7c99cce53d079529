#include "forms/TApplication.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QWidget>
#include <new>

#include "forms/HandlerError.h"
#include "forms/MessageBox.h"
#include "forms/Platform.h"
#include "runtime/Exception.h"
#include "runtime/TextRules.h"

TApplication* Application = nullptr;

namespace {
const QEvent::Type kEndRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

// Takes the end request from the queue: every running loop stops, modal ones included, and a
// loop started later returns at once.
class EndRequestReceiver : public QObject {
public:
    explicit EndRequestReceiver(bool& terminated) : terminated_(terminated) {}
    bool event(QEvent* e) override {
        if (e->type() != kEndRequest) return QObject::event(e);
        terminated_ = true;
        QCoreApplication::exit(0);
        return true;
    }

private:
    bool& terminated_;
};
}  // namespace

TApplication::TApplication(const char* programName) : programName_(programName ? programName : "") {
    argv_[0] = programName_.data();
    qt_ = StartQt(argc_, argv_);
    // The program's texts are Russian: they run left to right even where Qt's translation (Hebrew,
    // Arabic, Persian) would turn the whole application's layout around. Set before the
    // translation is loaded, the direction is the application's own and the translation keeps it.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // Standard texts (a text box's context menu, say) in the desktop's language.
    qtTranslation_ = LoadQtTranslation();
    // Only closing the main form ends the run; a dialog closed while no other window is on the
    // screen yet (the Info dialog at start) must not.
    QApplication::setQuitOnLastWindowClosed(false);
    endRequestReceiver_ = std::make_unique<EndRequestReceiver>(terminated_);
    QString exe = QCoreApplication::applicationFilePath();
    if (exe.isEmpty()) exe = QString::fromStdString(programName_);
    title_ = TitleFromExeName(exe.toStdString());
    const char* const icon = ":/MAINICON.ico";
    if (QFile::exists(icon)) QApplication::setWindowIcon(TIcon::FromFile(icon).Icon());
    Application = this;
}

TApplication::~TApplication() {
    for (auto& form : forms_) form->hide();
    while (!forms_.empty()) forms_.pop_back();
    mainForm_ = nullptr;
    if (Application == this) Application = nullptr;
    endRequestReceiver_.reset();
    qtTranslation_.reset();
    qt_.reset();
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (!mainForm_) return;
    mainForm_->Show();
    // The end request may already have been taken by a modal loop inside OnShow; exec would
    // then wait for nothing.
    if (!terminated_) QApplication::exec();
}

void TApplication::Terminate() {
    QCoreApplication::postEvent(endRequestReceiver_.get(), new QEvent(kEndRequest));
}

void TApplication::CallHandler(const std::function<void()>& handler) noexcept {
    if (!handler) return;
    CatchHandlerError(handler, [this](const Exception& error) { HandleException(error); });
}

void TApplication::HandleException(const Exception& error) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    ShowException(error);
}

void TApplication::ShowException(const Exception& error) {
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    ShowOkBox(QMessageBox::Critical, QString::fromStdString(title_), ErrorBoxText(error.Message()));
    if (active && active->isVisible()) {
        active->activateWindow();
        if (focus) focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

std::string TitleFromExeName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    const QString q = QString::fromStdString(name);
    if (q.isEmpty()) return {};
    const qsizetype firstLength = q.front().isHighSurrogate() && q.size() > 1 ? 2 : 1;
    return (q.left(firstLength) + q.mid(firstLength).toLower()).toStdString();
}

std::string ErrorBoxText(const std::string& message) {
    return WithFullStop(message);
}
