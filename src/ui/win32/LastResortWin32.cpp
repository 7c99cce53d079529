// LastResort.h on Windows: the module and offset from the loader's own records.
#include <cxxabi.h>
#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

#include "runtime/Exception.h"
#include "runtime/Win32Text.h"
#include "ui/LastResort.h"

namespace {

std::string ClassNameOf(const std::exception& error) {
    if (auto* e = dynamic_cast<const Exception*>(&error)) return e->ClassName();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer is released with std::free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
    // Falls back to the mangled name when demangling fails; the string is built before name frees
    // its buffer.
    return status == 0 && name ? name.get() : typeid(error).name();
}

}  // namespace

std::string LastResortText(const std::exception& error) {
    // Memory that could not be had is reported as the runtime reports it.
    if (dynamic_cast<const std::bad_alloc*>(&error)) return LastResortText(EOutOfMemory());
    const void* address = nullptr;
    if (auto* e = dynamic_cast<const Exception*>(&error)) address = e->Address();
    // Exceptions of other types, and ours with a null address, are reported at this function,
    // which lies in the program's own module.
    if (!address) address = reinterpret_cast<const void*>(&LastResortText);
    std::string module = "?";
    // Stays the absolute address, with "?" as the module, if no module is found.
    std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address);
    HMODULE handle = nullptr;
    // With the from-address flag the second argument is an address inside the module, not a name,
    // hence the cast; the unchanged count means there is no handle to free.
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                 GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR>(address), &handle)) {
        wchar_t path[MAX_PATH * 4];
        const DWORD n = ::GetModuleFileNameW(handle, path, static_cast<DWORD>(std::size(path)));
        module = Utf8FromWide(std::wstring_view(path, n));
        if (auto slash = module.find_last_of("\\/"); slash != std::string::npos)
            module.erase(0, slash + 1);
        // A module handle is its load address: 0x401234 in a module loaded at 0x400000 leaves
        // 0x1234, printed as 00001234.
        offset -= reinterpret_cast<std::uintptr_t>(handle);
    }
    char head[64];
    std::snprintf(head, sizeof head, "%08" PRIXPTR, offset);
    const std::string message = error.what();
    std::string text = "Exception " + ClassNameOf(error) + " in module " + module + " at " + head +
                       ".\n" + message;
    if (!message.empty() && message.back() != '.') text += '.';
    return text + "\n";
}
