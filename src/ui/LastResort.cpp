#include "ui/LastResort.h"

#include <cxxabi.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

#include "runtime/Exception.h"
#include "ui/LastResortModule.h"

namespace {

// The class name as the program's source spells it ("EInOutError", "std::runtime_error").
std::string ClassNameOf(const std::exception& error) {
    if (auto* e = dynamic_cast<const Exception*>(&error)) return e->ClassName();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : typeid(error).name();
}

}  // namespace

std::string LastResortText(const std::exception& error) {
    // Memory that could not be had is reported as the runtime reports it, not by the C++
    // library's class name.
    if (dynamic_cast<const std::bad_alloc*>(&error)) return LastResortText(EOutOfMemory());
    const void* address = nullptr;
    if (auto* e = dynamic_cast<const Exception*>(&error)) address = e->Address();

    // Errors that are not ours carry no address: they are reported at the program's own module.
    if (!address) address = reinterpret_cast<const void*>(&LastResortText);
    const CodeModule module = ModuleOf(address);

    char head[64];
    std::snprintf(head, sizeof head, "%08" PRIXPTR, module.offset);
    const std::string message = error.what();
    std::string text = "Exception " + ClassNameOf(error) + " in module " + module.name + " at " +
                       head + ".\n" + message;
    if (!message.empty() && message.back() != '.') text += '.';
    return text + "\n";
}
