#pragma once
// The application object: Qt's application, the program's title and icon, the forms it owns, the
// message loop, and the one place where an error leaving an event handler is shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/TForm.h"

class Exception;
class QApplication;
class QObject;
class QTranslator;

class TApplication {
public:
    // `programName` is argv[0]. Qt is handed nothing else, so no command-line option reaches it.
    // The title comes from the running executable's file name (TitleFromExeName); the icon from
    // the resource ":/MAINICON.ico" when the program has one. Loads Qt's own translation for the
    // system locale; the layout stays left to right whatever the translation's direction. Without a display the process ends here with status 1 (StartQt). Sets
    // `Application`.
    explicit TApplication(const char* programName);
    // Hides the forms, then destroys them in the reverse order of their creation.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const { return title_; }

    // Creates a form of class F, hidden, owned by the application, and stores it in `ref`. The
    // first form created becomes MainForm. An error in F's constructor leaves `ref` unchanged.
    template <class F>
    void CreateForm(F*& ref) {
        std::unique_ptr<F> form = std::make_unique<F>();
        ref = form.get();
        Adopt(std::unique_ptr<TForm>(form.release()));
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form (its OnShow first) and runs the message loop until the end request.
    void Run();
    // Asks the program to end: posts the end request to the message queue, so the handler that
    // asked runs on to its end. When the loop takes it, modal forms still open end with mrCancel
    // and Run returns.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // THE catch for event handlers. Every callback the form layer makes (OnShow, OnClick, ...) is
    // run through here, because Qt is not exception-safe: an exception unwinding through Qt's
    // event dispatch, a modal loop in particular, leaves its windows in a broken state. An error
    // leaving `handler` is shown by HandleException; the rest of the handler is skipped and the
    // program goes on.
    void CallHandler(const std::function<void()>& handler) noexcept;

    // Cancels a mouse capture in progress, then ShowException.
    void HandleException(const Exception& error);
    // A message box owned by the application: caption Title(), the stop icon, one OK button, text
    // ErrorBoxText(message). Until it is closed the program's windows take no input; afterwards
    // the window that was active gets the focus back.
    void ShowException(const Exception& error);

private:
    void Adopt(std::unique_ptr<TForm> form);

    int argc_ = 1;
    std::string programName_;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<QTranslator> qtTranslation_;
    std::unique_ptr<QObject> endRequestReceiver_;
    std::string title_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;

// The title for an executable path (UTF-8): the directory removed, then everything from the first
// "." on, then every character after the first lower-cased (Unicode mapping); the first character
// stays as it is. "C:\\x\\REZOZ.EXE"-style backslashes are not directories here.
std::string TitleFromExeName(const std::string& path);

// The text an error box shows for `message` (UTF-8): a "." is appended when the message is not
// empty and its last character's code is above that of "." (0x2E); so "!", ")", "'", a blank or a
// line break at the end keep the message as it is.
std::string ErrorBoxText(const std::string& message);
