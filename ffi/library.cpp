// library! values: shared objects opened with dlopen.
#include <cstring>
#include <dlfcn.h>
#include <string>

#include "core/gc.h"
#include "ffi/ffi.h"

namespace quarn {

namespace {

// RTLD_NOW resolves every symbol of the object at open, so a missing dependency fails here rather
// than at a later call. RTLD_LOCAL keeps its symbols from serving objects opened afterwards.
void* try_open(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

char* gc_copy_text(std::string_view text) {
    auto* copy = static_cast<char*>(gc_alloc_atomic(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    return copy;
}

}  // namespace

Value open_library(std::string_view name) {
    std::string path(name);
    void* handle = nullptr;
    // A NUL inside the name would make dlopen see another, shorter name.
    if (!path.empty() && path.find('\0') == std::string::npos) {
        handle = try_open(path);
        size_t slash = path.rfind('/');
        size_t base = slash == std::string::npos ? 0 : slash + 1;
        // The fallbacks apply only when the last path part is non-empty and has no dot. "m" tries
        // "m", "m.so", "libm.so"; "/opt/x/foo" tries "/opt/x/foo.so", then "/opt/x/libfoo.so";
        // "foo.so" and "dir/" get only the first try.
        if (!handle && base < path.size() && path.find('.', base) == std::string::npos) {
            handle = try_open(path + ".so");
            if (!handle) handle = try_open(path.substr(0, base) + "lib" + path.substr(base) + ".so");
        }
    }
    if (!handle) ffi_raise("cannot-open", path.c_str());
    auto* lib = static_cast<LibraryRecord*>(gc_alloc(sizeof(LibraryRecord)));
    lib->handle = handle;
    lib->name = gc_copy_text(name);
    Value v = make_typed(T_LIBRARY);
    v.library = lib;
    return v;
}

void library_free(const Value& v) {
    // A second free of the same library finds the handle null and returns.
    if (v.type != T_LIBRARY || !library_is_open(v.library)) return;
    void* handle = v.library->handle;
    v.library->handle = nullptr;  // every copy and routine sees the record closed
    dlclose(handle);
}

void ffi_native_free(Value* result, Value* args, int count) {
    if (count > 0) library_free(args[0]);
    *result = make_none();
}

}  // namespace quarn
