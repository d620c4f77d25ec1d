#pragma once
// A system library opened at its first use rather than at start: the command line and the program
// then pay for a codec or the printing system only when a command or a window really needs it.
//
// A library's functions are listed once, as X(name) items, and bound into a table of pointers
// typed after their own declarations:
//
//     #define TIFF_FUNCTIONS(X) X(TIFFOpen) X(TIFFClose)
//     VT_LIBRARY_API(Tiff, "libtiff.so.6", TIFF_FUNCTIONS)
//
// declares TiffApi; LoadTiff(error), the table or null with the reason for the user; and Tiff(),
// the table, for code that runs only once LoadTiff has succeeded.

#include <memory>
#include <mutex>
#include <string>

#define VT_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define VT_LIBRARY_BIND(name) lib.Bind(a.name, #name);
#define VT_LIBRARY_API(Name, fileName, FUNCTIONS)                                                        \
    struct Name##Api {                                                                                   \
        FUNCTIONS(VT_LIBRARY_POINTER)                                                                    \
    };                                                                                                   \
    [[maybe_unused]] const Name##Api* Load##Name(std::string& error) {                                   \
        return ::vt::LoadLibraryApi<Name##Api>(                                                          \
            fileName, [](::vt::SharedLibrary& lib, Name##Api& a) { FUNCTIONS(VT_LIBRARY_BIND) }, error); \
    }                                                                                                    \
    [[maybe_unused]] const Name##Api& Name() {                                                           \
        std::string ignored;                                                                             \
        return *Load##Name(ignored);                                                                     \
    }

namespace vt {

class SharedLibrary {
public:
    // Opens the library by its file name (its soname); nothing is bound yet.
    explicit SharedLibrary(const char* fileName);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    template <class F>
    void Bind(F& function, const char* name) {
        function = reinterpret_cast<F>(Symbol(name));
    }
    // Empty while the library is open and every function asked for was found.
    const std::string& error() const { return error_; }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string name_;
    std::string error_;
};

// The library's function table, opened and bound once for the whole process (from any thread).
// Null, with the reason for the user in error, when the library or one of its functions is missing.
template <class Api, class BindAll>
const Api* LoadLibraryApi(const char* fileName, BindAll bindAll, std::string& error) {
    struct Loaded {
        std::unique_ptr<SharedLibrary> library;
        Api api;
        std::string error;
    };
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [&] {
        loaded.library = std::make_unique<SharedLibrary>(fileName);
        if (loaded.library->error().empty()) bindAll(*loaded.library, loaded.api);
        loaded.error = loaded.library->error();
    });
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}

}  // namespace vt
