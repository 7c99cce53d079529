// LastResortModule.h on Windows: the module and offset from the loader's own records.
#include <windows.h>

#include <iterator>

#include "runtime/Win32Text.h"
#include "ui/LastResortModule.h"

CodeModule ModuleOf(const void* address) {
    CodeModule module;
    module.offset = reinterpret_cast<std::uintptr_t>(address);
    HMODULE handle = nullptr;
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                 GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCWSTR>(address), &handle)) {
        wchar_t path[MAX_PATH * 4];
        const DWORD n = ::GetModuleFileNameW(handle, path, static_cast<DWORD>(std::size(path)));
        module.name = Utf8FromWide(std::wstring_view(path, n));
        if (auto slash = module.name.find_last_of("\\/"); slash != std::string::npos)
            module.name.erase(0, slash + 1);
        module.offset -= reinterpret_cast<std::uintptr_t>(handle);
    }
    return module;
}
