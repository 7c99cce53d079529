#pragma once
// The platform's part of LastResortText: which loaded module holds an address.

#include <cstdint>
#include <string>

struct CodeModule {
    // The module's file name without its directory; "?" when no module holds the address.
    std::string name = "?";
    // The address's offset from the module's load address (the address itself without a module).
    std::uintptr_t offset = 0;
};

CodeModule ModuleOf(const void* address);
