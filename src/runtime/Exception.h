#pragma once
// The error classes of the runtime. Every error the program raises is one of these; the message is
// the text the user is shown (without the full stop the error box may add).

#include <exception>
#include <string>

// Always folded into the code that raises the error, so that the one out-of-line constructor below
// records that code's address, also in an unoptimised build.
#define ERROR_CONSTRUCTOR [[gnu::always_inline]] inline

class Exception : public std::exception {
public:
    // Out of line on purpose: it records the address of the code that raised the error.
    explicit Exception(std::string message);
    const std::string& Message() const noexcept { return message_; }
    // Where in the program the error was raised (the return address of the constructor call),
    // for the last-resort error box.
    const void* Address() const noexcept { return address_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // The class's own name, as the last-resort error box prints it ("EInOutError").
    virtual const char* ClassName() const noexcept { return "Exception"; }

protected:
    // For a subclass whose own constructor is out of line: it passes its caller's address.
    Exception(std::string message, const void* address);

private:
    std::string message_;
    const void* address_;
};

// A failed file operation. ErrorCode is a Windows system error code (2 file not found, 5 access
// denied, 32 sharing violation, 112 disk full, ...); the message follows from the code alone.
class EInOutError : public Exception {
public:
    explicit EInOutError(int code);
    int ErrorCode() const noexcept { return code_; }
    const char* ClassName() const noexcept override { return "EInOutError"; }

private:
    int code_;
};

class EFOpenError : public Exception {
public:
    ERROR_CONSTRUCTOR explicit EFOpenError(std::string message) : Exception(std::move(message)) {}
    const char* ClassName() const noexcept override { return "EFOpenError"; }
};

class EInvalidOperation : public Exception {
public:
    ERROR_CONSTRUCTOR explicit EInvalidOperation(std::string message)
        : Exception(std::move(message)) {}
    const char* ClassName() const noexcept override { return "EInvalidOperation"; }
};

class EConvertError : public Exception {
public:
    ERROR_CONSTRUCTOR explicit EConvertError(std::string message) : Exception(std::move(message)) {}
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

// Memory that could not be had (std::bad_alloc), with the runtime's own text for it.
class EOutOfMemory : public Exception {
public:
    ERROR_CONSTRUCTOR EOutOfMemory() : Exception("Out of memory") {}
    const char* ClassName() const noexcept override { return "EOutOfMemory"; }
};
