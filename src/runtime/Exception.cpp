/*
 * Captures an error's message and the address it was raised from.
 */
#include "runtime/Exception.h"

#include "runtime/IoError.h"

__attribute__((noinline)) Exception::Exception(std::string message)
    : message_(std::move(message)), address_(__builtin_return_address(0)) {}

Exception::Exception(std::string message, const void* address)
    : message_(std::move(message)), address_(address) {}

// Takes the return address here, as the public base constructor would record this constructor, not
// its caller.
__attribute__((noinline)) EInOutError::EInOutError(int code)
    : Exception(IoErrorMessage(code), __builtin_return_address(0)), code_(code) {}
