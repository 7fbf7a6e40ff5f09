#pragma once
// A system library opened at run time, when a feature first needs it: runs that never use the
// feature never load it, nor the libraries it brings (libcurl's TLS stack, SDL_mixer's
// decoders and sound servers, libcrypto). Make one as a function's static.

#include <dlfcn.h>

#include <initializer_list>

namespace engine {

class SharedLibrary {
public:
    // Opens the first of `names` that loads; none: every entry is missing.
    explicit SharedLibrary(std::initializer_list<const char*> names) {
        for (const char* name : names)
            if ((m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    // The library's `name` as a function of type F; none when missing.
    template <class F>
    F Entry(const char* name) const {
        return m_handle ? reinterpret_cast<F>(dlsym(m_handle, name)) : nullptr;
    }

private:
    void* m_handle = nullptr;
};

}  // namespace engine

// Inside a function that forwards to the library's `name`: `real`, the library's own function
// of the same type, looked up once (null when missing). `library` is an expression giving the
// SharedLibrary.
#define SHARED_LIBRARY_ENTRY(library, name) static const auto real = (library).Entry<decltype(&name)>(#name)
