#include "net/OpenAddress.h"

#include <limits.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

#include "base/PosixFile.h"
#include "base/Text.h"
#include "net/WebWorld.h"

namespace vt {

namespace {

// Blanks and control characters have no place in an address a user meant; a line feed in a
// registry value is someone's attempt to smuggle in a second one.
bool HasBlankOrControl(std::string_view s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return true;
    return false;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded; false for a broken escape or an escaped zero byte.
bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        const int hi = i + 2 < in.size() ? HexDigit(in[i + 1]) : -1;
        const int lo = hi >= 0 ? HexDigit(in[i + 2]) : -1;
        if (lo < 0 || (hi == 0 && lo == 0)) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string PercentEncodePath(const std::string& path) { return PercentEncode(path, "/-._~"); }

// The file a file: address or a path names, or empty when it names none this way.
std::string PagePath(std::string_view address, const std::string& programFolder) {
    if (StartsWithNoCase(address, "file:")) {
        address.remove_prefix(5);
        if (address.substr(0, 2) == "//") {
            address.remove_prefix(2);
            const size_t slash = address.find('/');
            if (slash == std::string_view::npos) return {};
            const std::string_view host = address.substr(0, slash);
            if (!host.empty() && !EqualNoCase(host, "localhost")) return {};
            address.remove_prefix(slash);
        }
        std::string path;
        if (address.find('?') != std::string_view::npos || !PercentDecode(address, path)) return {};
        return path;
    }
    // "mailto:", "javascript:", "smb:" and the like: a scheme before any folder.
    if (address.find(':') < address.find('/')) return {};
    if (address.front() == '/') return std::string(address);
    return WithSlash(programFolder) + std::string(address);
}

bool IsHelpPageName(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    const std::string_view ext = std::string_view(path).substr(dot);
    return EqualNoCase(ext, ".html") || EqualNoCase(ext, ".htm");
}

}  // namespace

std::string OpenableAddress(const std::string& address, const std::string& programFolder) {
    const std::string_view a = Trim(address);
    if (a.empty() || HasBlankOrControl(a)) return {};
    if (IsWebAddress(std::string(a))) {
        // "http:///etc/passwd" has no host; some openers take it for a file.
        const char afterSlashes = a[a.find("://") + 3];
        return afterSlashes == '/' || afterSlashes == '\\' ? std::string() : std::string(a);
    }

    // A shipped help page, with its place on the page (#...) kept.
    const size_t hash = a.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : a.substr(hash);
    const std::string_view named = a.substr(0, hash);
    if (named.empty() || programFolder.empty()) return {};
    const std::string path = PagePath(named, programFolder);
    char page[PATH_MAX], folder[PATH_MAX];
    if (path.empty() || !::realpath(path.c_str(), page) || !::realpath(programFolder.c_str(), folder))
        return {};
    // Inside the program's folder once every link and ".." is resolved, and an HTML file there.
    const std::string root = WithSlash(folder), resolved = page;
    struct stat st {};
    if (resolved.compare(0, root.size(), root) != 0 || ::stat(page, &st) != 0 || !S_ISREG(st.st_mode) ||
        !IsHelpPageName(resolved))
        return {};
    return "file://" + PercentEncodePath(resolved) + std::string(fragment);
}

}  // namespace vt
