#include "app/IniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "app/FileUtil.h"
#include "base/Text.h"

namespace vt {

namespace {

struct Line {
    size_t begin;  // offset of the first character
    size_t end;    // offset past the last character, before '\n'
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        lines.push_back({pos, end});
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return lines;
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
    std::string_view text(text_);
    bool inSection = false, seenSection = false;
    for (const Line& l : SplitLines(text_)) {
        std::string_view line = text.substr(l.begin, l.end - l.begin);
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
    const bool crlf = text_.find("\r\n") != std::string::npos;
    const std::string eol = crlf ? "\r\n" : "\n";
    std::string entry = std::string(key) + "=" + std::string(value);

    std::string_view text(text_);
    bool inSection = false, seenSection = false;
    size_t insertAt = std::string::npos;  // after the last entry of the section
    for (const Line& l : SplitLines(text_)) {
        std::string_view line = text.substr(l.begin, l.end - l.begin);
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
            size_t end = l.end;
            if (end > l.begin && text_[end - 1] == '\r') --end;
            text_.replace(l.begin, end - l.begin, entry);
            return true;
        }
    }
    if (seenSection) {
        // insertAt is the end of a line; the new entry goes on the next one.
        if (insertAt > 0 && text_[insertAt - 1] == '\r') --insertAt;
        text_.insert(insertAt, eol + entry);
        if (insertAt + eol.size() + entry.size() == text_.size()) text_ += eol;
        return true;
    }
    if (!text_.empty() && text_.back() != '\n') text_ += eol;
    text_ += "[" + std::string(section) + "]" + eol + entry + eol;
    return true;
}

std::optional<std::string> IniFileGet(const std::string& file, std::string_view section,
                                      std::string_view key) {
    std::string text;
    if (!ReadWholeFile(file, text)) return std::nullopt;
    return IniText(std::move(text)).Get(section, key);
}

bool IniFileSet(const std::string& file, std::string_view section, std::string_view key,
                std::string_view value) {
    std::string text;
    if (!ReadWholeFile(file, text)) {
        // A missing file starts empty; one that is there but cannot be read is left alone rather
        // than replaced by a file holding only this key.
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 || errno != ENOENT) return false;
    }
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

}  // namespace vt
