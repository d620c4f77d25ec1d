#include "app/IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#include "app/FileUtil.h"
#include "base/PosixFile.h"
#include "base/Text.h"

namespace vt {

namespace {

// The line end a file already uses (of its first line), so that a written line matches the rest.
std::string_view LineEndOf(std::string_view text) {
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || text[end] == '\n') return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line; comment lines and lines without '=' have none.
std::optional<std::string_view> KeyName(std::string_view line, std::string_view* value) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    if (value) *value = Trim(t.substr(eq + 1));
    return Trim(t.substr(0, eq));
}

bool BreaksLines(std::string_view s) {
    return s.find_first_of("\r\n", 0) != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

}  // namespace

std::optional<std::string> IniText::Get(std::string_view section, std::string_view key) const {
    const std::string_view text(text_);
    bool inSection = false, seenSection = false;
    for (size_t pos = 0; pos < text.size();) {
        const IniLine l = IniLineAt(text, pos);
        pos = l.next;
        const std::string_view line = text.substr(l.begin, l.end - l.begin);
        if (auto name = SectionName(line)) {
            // Only the first section of a name counts, as on Windows.
            if (inSection) return std::nullopt;
            inSection = !seenSection && EqualNoCase(*name, section);
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection) continue;
        std::string_view value;
        auto name = KeyName(line, &value);
        if (!name || !EqualNoCase(*name, key)) continue;
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

bool IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || key.empty() || BreaksLines(section) || BreaksLines(key) || BreaksLines(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        Trim(key) != key || Trim(section) != section)
        return false;
    const std::string eol(LineEndOf(text_));
    const std::string entry = std::string(key) + "=" + std::string(value);

    const std::string_view text(text_);
    bool inSection = false, seenSection = false;
    size_t insertAt = std::string::npos;  // the end of the section's last entry, before its line end
    for (size_t pos = 0; pos < text.size();) {
        const IniLine l = IniLineAt(text, pos);
        pos = l.next;
        const std::string_view line = text.substr(l.begin, l.end - l.begin);
        if (auto name = SectionName(line)) {
            if (inSection) break;
            inSection = !seenSection && EqualNoCase(*name, section);
            if (inSection) {
                seenSection = true;
                insertAt = l.end;
            }
            continue;
        }
        if (!inSection) continue;
        if (!Trim(line).empty()) insertAt = l.end;
        auto name = KeyName(line, nullptr);
        if (name && EqualNoCase(*name, key)) {
            text_.replace(l.begin, l.end - l.begin, entry);
            return true;
        }
    }
    if (seenSection) {
        // The new entry goes on a line of its own right after the section's last one.
        text_.insert(insertAt, eol + entry);
        if (insertAt + eol.size() + entry.size() == text_.size()) text_ += eol;
        return true;
    }
    if (!text_.empty() && text_.back() != '\n' && text_.back() != '\r') text_ += eol;
    text_ += "[" + std::string(section) + "]" + eol + entry + eol;
    return true;
}

namespace {

enum class IniRead { kRead, kMissing, kUnreadable, kTooLarge };

// The whole file, unless it is larger than a settings file can sensibly be: that one is not even
// read, so a file padded with megabytes costs nothing.
IniRead ReadIniText(const std::string& file, std::string& text) {
    text.clear();
    struct stat st {};
    UniqueFd fd = OpenRegularFile(file, &st);
    if (!fd) return errno == ENOENT ? IniRead::kMissing : IniRead::kUnreadable;
    if (uint64_t(st.st_size) > kMaxIniFileBytes) return IniRead::kTooLarge;
    // One byte more than measured: a file that grows meanwhile is read on, up to one byte past the
    // limit, so that one grown too large is found so.
    size_t got = 0;
    for (size_t want = size_t(st.st_size) + 1; got == text.size() && got <= kMaxIniFileBytes;
         want = size_t(kMaxIniFileBytes) + 1) {
        text.resize(want);
        const ssize_t n = ReadFull(fd.get(), text.data() + got, want - got);
        if (n < 0) {
            text.clear();
            return IniRead::kUnreadable;
        }
        got += size_t(n);
    }
    if (got > kMaxIniFileBytes) {
        text.clear();
        return IniRead::kTooLarge;
    }
    text.resize(got);
    return IniRead::kRead;
}

}  // namespace

bool IniFileTooLarge(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) > kMaxIniFileBytes;
}

std::string IniTooLargeMessage(const std::string& file) {
    return "The settings file " + file + " is larger than 1 MiB: it was not read, and it is kept as it is.";
}

IniText IniFileText(const std::string& file) {
    std::string text;
    if (ReadIniText(file, text) != IniRead::kRead) text.clear();
    return IniText(std::move(text));
}

std::optional<std::string> IniFileGet(const std::string& file, std::string_view section,
                                      std::string_view key) {
    return IniFileText(file).Get(section, key);
}

bool IniFileSet(const std::string& file, std::string_view section, std::string_view key,
                std::string_view value) {
    std::string text;
    // A missing file starts empty. One that is there but cannot be read, or is too large to be
    // read, is left alone rather than replaced by a file holding only this key.
    const IniRead read = ReadIniText(file, text);
    if (read != IniRead::kRead && read != IniRead::kMissing) return false;
    IniText ini(std::move(text));
    if (!ini.Set(section, key, value)) return false;
    return WriteFileAtomically(file, ini.text());
}

int ParseLeadingInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

IniLine IniLineAt(std::string_view text, size_t pos) {
    const size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) return {pos, text.size(), text.size()};
    size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    return {pos, end, next};
}

}  // namespace vt
