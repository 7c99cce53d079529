/*
 * Asks the dynamic loader through dladdr which loaded file covers the address; the offset starts
 * as the raw address and is rebased only on success.
 */
#include "ui/LastResortModule.h"

#include <dlfcn.h>

CodeModule ModuleOf(const void* address) {
    CodeModule module;
    module.offset = reinterpret_cast<std::uintptr_t>(address);
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fname) {
        module.name = info.dli_fname;
        if (auto slash = module.name.rfind('/'); slash != std::string::npos)
            module.name.erase(0, slash + 1);
        module.offset -= reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    }
    return module;
}
