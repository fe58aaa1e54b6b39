#include "platform/cairo_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

constexpr const char* kSoname = "libcairo.so.2";

struct Loaded {
    CairoLibrary functions;
    bool ok = false;
    std::string why;
};

Loaded load() {
    Loaded loaded;
    // Never closed: cairo keeps caches and fontconfig's state for the process.
    void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        loaded.why = std::string("cannot load ") + kSoname + ": " + (error ? error : "not found");
        return loaded;
    }
#define KORVALDEN_CAIRO_RESOLVE(name)                                                 \
    loaded.functions.name =                                                           \
        reinterpret_cast<decltype(&::cairo_##name)>(::dlsym(handle, "cairo_" #name)); \
    if (loaded.functions.name == nullptr) {                                           \
        loaded.why = std::string(kSoname) + " has no cairo_" #name;                   \
        return loaded;                                                                \
    }
    KORVALDEN_CAIRO_FUNCTIONS(KORVALDEN_CAIRO_RESOLVE)
#undef KORVALDEN_CAIRO_RESOLVE
    loaded.ok = true;
    return loaded;
}

}  // namespace

const CairoLibrary* cairo_library(std::string& why) {
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.ok) {
        why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace platform
