#pragma once
// The form layers' common catch for an error that leaves an event handler.

#include <exception>
#include <new>

#include "runtime/Exception.h"

// Runs `handler`; an error leaving it goes to `show` as one of the program's errors: memory that
// could not be had as EOutOfMemory, a standard library error by its text, anything else as
// "Unknown exception".
template <typename Handler, typename Show>
void CatchHandlerError(const Handler& handler, const Show& show) noexcept {
    try {
        handler();
    } catch (const Exception& error) {
        show(error);
    } catch (const std::bad_alloc&) {
        show(EOutOfMemory());
    } catch (const std::exception& error) {
        show(Exception(error.what()));
    } catch (...) {
        show(Exception("Unknown exception"));
    }
}
