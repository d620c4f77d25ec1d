/*
 * Pins down how INI text is parsed and edited in memory, how the file functions treat damaged,
 * linked, oversized and unreadable files, and how registry values survive being stored. The
 * IniText tests work on strings alone; the file and registry tests write real files in a temporary
 * directory of their own and compare what is on disk. Edits are held to changing just the line
 * concerned, and refused writes to leaving the old content as it was. One test forks when run as
 * root, because root is not stopped by file permissions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "app/IniFile.h"
#include "app/Registry.h"
#include "app/Settings.h"

namespace vt {
namespace {

TEST(IniText, ReadsLikeWindowsProfiles) {
    // Section and key names match without regard to case and with the blanks around them dropped.
    // The first of two equal keys wins, and so does the first of two equal sections: Late, in the
    // second [Setting], must not be found.
    const IniText ini(
        "; comment=not a key\n"
        "[Other]\nFrame=wrong\n"
        "[ setting ]\n"
        "  FRAME =  /photos/frames  \n"
        "Quoted=\"  spaced  \"\n"
        "Single='x'\n"
        "Half=\"open\n"
        "Empty=\n"
        "garbage line without equals\n"
        "Frame=second wins never\n"
        "[Setting]\nLate=duplicate section is ignored\n");
    // A matching pair of quotes, double or single, comes off and keeps the blanks inside it; a
    // lone opening quote stays in the value. An empty value counts as found, unlike std::nullopt
    // for a missing key.
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"Setting", "frame", "/photos/frames"},
        {"SETTING", "Quoted", "  spaced  "},
        {"Setting", "Single", "x"},
        {"Setting", "Half", "\"open"},
        {"Setting", "Empty", ""},
        {"Setting", "Missing", std::nullopt},
        {"Setting", "Late", std::nullopt},
        {"Other", "Frame", "wrong"},
        {"Nowhere", "Frame", std::nullopt},
        {"Setting", "; comment", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.Get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniText, WritesOneLineAndKeepsTheRest) {
    IniText ini("; keep me\n[Setting]\nFrame=a\n\n[Other]\nx=1\n");
    // Found without regard to case, but the line is rewritten with the caller's spelling of the
    // key: Frame=a becomes FRAME=b, while the section's heading stays as it was.
    ASSERT_TRUE(ini.Set("setting", "FRAME", "b"));
    // A new key goes right after the section's last key, ahead of the blank line that separates it
    // from [Other].
    ASSERT_TRUE(ini.Set("Setting", "Photo", "p"));
    // A section not there yet is added at the end of the text, with no blank line before it.
    ASSERT_TRUE(ini.Set("New", "k", "v"));
    EXPECT_EQ(ini.text(), "; keep me\n[Setting]\nFRAME=b\nPhoto=p\n\n[Other]\nx=1\n[New]\nk=v\n");

    // An added line takes the CR LF the text already uses, and replacing a line keeps its end.
    IniText crlf("[Setting]\r\nA=1\r\n");
    ASSERT_TRUE(crlf.Set("Setting", "B", "2"));
    ASSERT_TRUE(crlf.Set("Setting", "A", "3"));
    EXPECT_EQ(crlf.text(), "[Setting]\r\nA=3\r\nB=2\r\n");

    // The last line has no end, so one must be put in before the new key; otherwise the text would
    // run together as a=1b=2.
    IniText noNewline("[S]\na=1");
    ASSERT_TRUE(noNewline.Set("S", "b", "2"));
    EXPECT_EQ(noNewline.text(), "[S]\na=1\nb=2\n");
}

// Lines end at LF, CR or CR LF alike, in reading and in writing, which keeps the file's own ends.
TEST(IniText, AnyLineEndEndsALine) {
    const struct { const char* eol; } ends[] = {{"\n"}, {"\r"}, {"\r\n"}};
    for (const auto& e : ends) {
        const std::string n = e.eol;
        SCOPED_TRACE(n == "\r" ? "CR" : n == "\n" ? "LF" : "CR LF");
        // The text opens with a comment, so a line end that went unrecognised would turn all that
        // follows it into part of that comment, and the lookups below would fail.
        IniText ini("; note" + n + "[Setting]" + n + "Frame=/frames" + n + "Capture_delay=4" + n + n +
                    "[Other]" + n + "x=1" + n);
        EXPECT_EQ(ini.Get("Setting", "Frame"), "/frames");
        EXPECT_EQ(ini.Get("Setting", "Capture_delay"), "4");
        EXPECT_EQ(ini.Get("Other", "x"), "1");
        ASSERT_TRUE(ini.Set("Setting", "Frame", "/f"));
        ASSERT_TRUE(ini.Set("Setting", "Photo", "/p"));
        ASSERT_TRUE(ini.Set("New", "k", "v"));
        EXPECT_EQ(ini.text(), "; note" + n + "[Setting]" + n + "Frame=/f" + n + "Capture_delay=4" + n +
                                  "Photo=/p" + n + n + "[Other]" + n + "x=1" + n + "[New]" + n + "k=v" + n);
    }
    // A last line without its end gets the file's own before a new one.
    IniText cr("[S]\ra=1");
    ASSERT_TRUE(cr.Set("S", "b", "2"));
    EXPECT_EQ(cr.text(), "[S]\ra=1\rb=2\r");
}

TEST(IniText, RefusesTextThatWouldAddLines) {
    // Each entry would read back as something else. A line break in the value starts new lines;
    // Fr=ame would split at its first equals sign into the key Fr; a bracket would end the
    // section's name early; blanks at the ends of a name are dropped in reading, so the key would
    // never be found again.
    const struct {
        const char *section, *key, *value;
    } refused[] = {
        {"Setting", "Frame", "x\n[Evil]\nk=v"},
        {"Setting", "Frame", "x\r[Evil]"},
        {"Setting", "Fr=ame", "x"},
        {"Set]ting", "Frame", "x"},
        {"Setting", "", "x"},
        {"", "Frame", "x"},
        {" Setting", "Frame", "x"},
        {"Setting", "Frame ", "x"},
    };
    for (const auto& r : refused) {
        IniText ini("[Setting]\nFrame=a\n");
        EXPECT_FALSE(ini.Set(r.section, r.key, r.value)) << r.section << " " << r.key << " " << r.value;
        // A refusal must come before any change, not leave half an edit behind.
        EXPECT_EQ(ini.text(), "[Setting]\nFrame=a\n") << r.section << " " << r.key;
    }
}

TEST(IniText, LeadingNumbers) {
    // Blanks and a sign may come first, and reading stops at the first character that is no digit,
    // so "1 2" gives 1. No digits at all gives 0, and a number out of range is held at INT_MAX or
    // INT_MIN instead of wrapping.
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"5x", 5},
                 {"x", 0},
                 {"", 0},
                 {"-12", -12},
                 {"  42  ", 42},
                 {"+7", 7},
                 {"99999999999999", INT_MAX},
                 {"-99999999999999", INT_MIN},
                 {"1 2", 1}};
    for (const Case& c : cases) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << c.text;
}

TEST(IniFile, DamagedFileStillGivesItsGoodKeys) {
    test::TempDir dir;
    std::string file = dir.file("Varn_Tessaly.ini");
    std::string text = "\x01\x02garbage\xff\xfe\n[Setting]\n";
    text += "Long=" + std::string(100000, 'y') + "\n";
    // The length 7 is passed because the text holds a zero byte: built from the bare literal, the
    // string would end after "Bin=a".
    text += std::string("Bin=a\0b", 7) + "\n=no key\n[broken\nCapture_delay=5x\n";
    test::WriteFileText(file, text);

    EXPECT_EQ(ReadIniInt(file, "Setting", "Capture_delay"), 5);
    // The limit counts like a buffer with room for a closing zero: 260 yields at most 259
    // characters, and 100001 is just enough for the full 100000.
    EXPECT_EQ(ReadIniString(file, "Setting", "Long", 260).size(), 259u);
    EXPECT_EQ(ReadIniString(file, "Setting", "Long", 100001).size(), 100000u);
    ASSERT_TRUE(WriteIniInt(file, "Setting", "Frame_AutoNext", 1));
    EXPECT_EQ(ReadIniInt(file, "Setting", "Frame_AutoNext"), 1);
    EXPECT_EQ(ReadIniInt(file, "Setting", "Capture_delay"), 5);
    // Every other byte of the file is still there.
    EXPECT_NE(test::ReadFileText(file).find("\x01\x02garbage\xff\xfe"), std::string::npos);
}

TEST(IniFile, WritesReplaceTheFileWhole) {
    test::TempDir dir;
    std::string file = dir.file("a.ini");
    // The file does not exist yet; the first write creates it together with the section.
    ASSERT_TRUE(WriteIniString(file, "Setting", "Frame", "/f"));
    ASSERT_TRUE(WriteIniInt(file, "Setting", "Capture_delay", -3));
    EXPECT_EQ(test::ReadFileText(file), "[Setting]\nFrame=/f\nCapture_delay=-3\n");
    // No temporary sibling is left behind.
    size_t entries = 0;
    // Counted before the link and its target are made below, so the one entry can only be a.ini.
    // The cast to void merely marks e as used.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += (void(e), 1);
    EXPECT_EQ(entries, 1u);

    // A linked settings file stays a link; the target gets the change.
    std::string target = dir.file("target.ini"), link = dir.file("link.ini");
    test::WriteFileText(target, "[S]\nk=1\n");
    std::filesystem::create_symlink(target, link);
    // Putting a new file in place under the link's own name would turn the link into a plain file
    // and leave the target at k=1.
    ASSERT_TRUE(WriteIniString(link, "S", "k", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::ReadFileText(target), "[S]\nk=2\n");
}

TEST(IniFile, UnreadableOrUnwritableFileIsSilent) {
    test::TempDir dir;
    // A folder where the file should be: it can be neither read nor replaced, even by root.
    std::string blocked = dir.file("blocked.ini");
    std::filesystem::create_directory(blocked);
    // Reading fails quietly, with the same results as for a missing key, while a write reports its
    // failure through false.
    EXPECT_EQ(ReadIniString(blocked, "Setting", "Frame"), "");
    EXPECT_EQ(ReadIniInt(blocked, "Setting", "Capture_delay"), 0);
    EXPECT_FALSE(WriteIniString(blocked, "Setting", "Frame", "x"));
    // Missing parent folders are not created by a write.
    EXPECT_FALSE(WriteIniString(dir.file("missing/folder/a.ini"), "Setting", "Frame", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

// A file larger than a settings file may be is neither read nor ever rewritten; one just within
// the limit is read as usual.
TEST(IniFile, TooLargeFileIsNotReadAndKeptAsItIs) {
    test::TempDir dir;
    const std::string head = "[Setting]\nFrame=/frames\n";
    // The limit itself still passes; one byte more does not.
    for (const size_t size : {size_t(kMaxIniFileBytes), size_t(kMaxIniFileBytes) + 1}) {
        const bool tooLarge = size > kMaxIniFileBytes;
        SCOPED_TRACE(size);
        const std::string file = dir.file("Varn_Tessaly.ini");
        std::string text = head;
        // Padded with line feeds, which add blank lines only, so the one key stays readable at
        // either size.
        text.resize(size, '\n');
        test::WriteFileText(file, text);
        EXPECT_EQ(IniFileTooLarge(file), tooLarge);
        EXPECT_EQ(ReadIniString(file, "Setting", "Frame"), tooLarge ? "" : "/frames");
        EXPECT_EQ(WriteIniInt(file, "Setting", "Frame_AutoNext", 1), !tooLarge);
        if (tooLarge) {
            // Compared inside EXPECT_TRUE, so a failure does not print two texts of over a MiB
            // each.
            EXPECT_TRUE(test::ReadFileText(file) == text);
        }
    }
    // A file that is not there does not count as too large.
    EXPECT_FALSE(IniFileTooLarge(dir.file("missing.ini")));
    EXPECT_EQ(IniTooLargeMessage("/p/a.ini"),
              "The settings file /p/a.ini is larger than 1 MiB: it was not read, and it is kept as it is.");
}

// A settings file that is there but cannot be read must not be replaced by a file holding only
// the key being written. Root reads anything, so the write is made by an unprivileged child.
TEST(IniFile, ExistingUnreadableFileIsNeverReplaced) {
    test::TempDir dir;
    const std::string folder = dir.file("owned");
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/Varn_Tessaly.ini";
    const std::string before = "[Setting]\nFrame=/frames\nCapture_delay=3\n";
    test::WriteFileText(file, before);
    // The control case: writing this file proves that the folder lets the writer replace files, so
    // a refusal for the other one can only come from its being unreadable.
    const std::string readable = folder + "/readable.ini";
    test::WriteFileText(readable, "[Setting]\nFrame=/frames\n");
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        // The child needs to pass through the temporary directory and to own the folder inside it,
        // or its writes would fail for the wrong reason.
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
        for (const std::string& f : {folder, file, readable})
            ASSERT_EQ(::chown(f.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);  // writable, not readable, by its owner
    // 0: refused as it should be; 1: replaced; 2: the readable file could not be written either.
    auto write = [&] {
        if (!WriteIniString(readable, "Setting", "Frame_AutoNext", "1")) return 2;
        return WriteIniString(file, "Setting", "Frame_AutoNext", "1") ? 1 : 0;
    };
    int result = 0;
    if (::geteuid() == 0) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user id is given up, the process may no longer change
            // its group. _exit ends the child without running the exit handlers it inherited from
            // the test program.
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(3);
            ::_exit(write());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Code 3 is kept apart from the codes of write(), so a failed change of user is not taken
        // for a result.
        ASSERT_NE(WEXITSTATUS(status), 3) << "could not become an unprivileged user";
        result = WEXITSTATUS(status);
    } else {
        result = write();
    }
    ASSERT_NE(result, 2) << "the folder cannot be written at all: nothing is tested";
    EXPECT_EQ(result, 0) << "the unreadable file was replaced";
    EXPECT_EQ(test::ReadFileText(readable), "[Setting]\nFrame=/frames\nFrame_AutoNext=1\n");
    ::chmod(file.c_str(), 0600);
    // The mode was opened up just above because the test itself, when not run as root, could not
    // read the file back otherwise.
    EXPECT_EQ(test::ReadFileText(file), before);
}

// Registry values are stored escaped and quoted: what goes in comes out, blanks and all.
TEST(RegistryStore, OddValuesSurviveARoundTrip) {
    test::TempDir dir;
    // The config folder is not there yet, so the store has to make it.
    RegistryStore store(dir.file("config/registry.ini"));
    // Picked to trip up escaping: a backslash right before the closing quote, lone quotes, outer
    // blanks that plain INI reading would drop, and a backslash followed by n, which must not come
    // back as the real line feed that the last value holds.
    const std::string values[] = {"C:\\Program Files\\Varn\\",
                                  "\"quoted\"",
                                  "  padded  ",
                                  "\t",
                                  "\"",
                                  "\\\"\\",
                                  "a\\nb",
                                  " \"half",
                                  "",
                                  "line\nbreak\r"};
    int n = 0;
    for (const std::string& v : values) {
        const std::string name = "v" + std::to_string(n++);
        ASSERT_TRUE(store.Write(RegistryRoot::LocalMachine, "Software\\Varn Tessaly\\Setting", name, v)) << v;
    }
    // Read from a fresh store on the same file, so nothing is remembered in memory.
    const RegistryStore again(store.file());
    n = 0;
    for (const std::string& v : values) {
        // Tells a stored empty value apart from a Read that leaves got untouched. The key path is
        // in lower case here, so matching without regard to case is checked as well.
        std::string got = "<unset>";
        EXPECT_TRUE(again.Read(RegistryRoot::LocalMachine, "software\\varn tessaly\\setting",
                               "v" + std::to_string(n++), got));
        EXPECT_EQ(got, v);
    }
}

}  // namespace
}  // namespace vt
