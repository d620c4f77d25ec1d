#pragma once
// Profile files with the behaviour people know from Windows: sections in brackets, key=value lines,
// sections and keys matched without regard to case, surrounding blanks and one pair of matching
// quotes dropped on reading. Lines end at LF, CR or CR LF alike. Writing changes one line and keeps
// every other line as it was.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class IniText {
public:
    explicit IniText(std::string text = {}) : text_(std::move(text)) {}

    // The value, or nothing when the section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Sets the key, adding the section at the end and the key after the section's last entry
    // when they are missing. Fails for names or values that would break the line structure.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A settings file holds a few hundred bytes. One larger than this is neither read nor written:
// padded with megabytes it would cost time and memory at every look-up, and a write could not keep
// what it holds.
inline constexpr uint64_t kMaxIniFileBytes = uint64_t(1) << 20;
bool IniFileTooLarge(const std::string& file);
// What the user is told of such a file, on one line.
std::string IniTooLargeMessage(const std::string& file);

// The whole file for several look-ups: empty when it is missing, cannot be read or is too large.
IniText IniFileText(const std::string& file);

// Reads and writes one file; every write replaces the whole file atomically. A file that is there
// but cannot be read, or is too large, reads as empty and is never replaced.
std::optional<std::string> IniFileGet(const std::string& file, std::string_view section,
                                      std::string_view key);
bool IniFileSet(const std::string& file, std::string_view section, std::string_view key,
                std::string_view value);

// The leading decimal number of text ("5x" is 5, "x" is 0), saturated to the int range.
int ParseLeadingInt(std::string_view text);

// One line of a text: [begin, end) without its line end, and where the next line starts. A line
// ends at LF, CR or CR LF alike: settings files come from every kind of system and editor.
struct IniLine {
    size_t begin;
    size_t end;
    size_t next;
};
IniLine IniLineAt(std::string_view text, size_t pos);

}  // namespace vt
