// Saves onto names that are not regular files: FIFOs, device nodes, and symbolic links to them,
// to a regular file and to nothing. Every writer of files goes through one atomic write; each is
// tried here on every kind of target.

#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <set>

#include "TestSupport.h"
#include "app/FileUtil.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "imaging/Picture.h"

namespace vt {
namespace {

// Runs body in a child process and returns its exit code, with what it wrote to standard output
// or error in *output. unprivileged: when this process is root, the child runs as "nobody", so
// that a write gone wrong cannot touch a system file (the link to /dev/null).
int InChild(bool unprivileged, const std::function<int()>& body, std::string* output) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipefd[1], 1);
        ::dup2(pipefd[1], 2);
        ::close(pipefd[0]);
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(125);
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(pipefd[1]);
    char buf[1024];
    for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;) output->append(buf, size_t(n));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Entry {
    bool exists = false;
    mode_t type = 0;
    dev_t rdev = 0;
    std::string link;  // what a symbolic link says
    bool operator==(const Entry&) const = default;
};

Entry Look(const std::string& path) {
    Entry e;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return e;
    e.exists = true;
    e.type = st.st_mode & S_IFMT;
    e.rdev = S_ISCHR(st.st_mode) ? st.st_rdev : 0;
    if (S_ISLNK(st.st_mode)) {
        char buf[4096];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        e.link.assign(buf, size_t(std::max<ssize_t>(n, 0)));
    }
    return e;
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

constexpr const char* kOldContent = "[Setting]\nKeep=1\n";

struct Writer {
    const char* name;
    // Writes target in the child; standard output or error tells why it failed.
    std::function<int(const std::string& folder, const std::string& target)> write;
    bool tellsWhy;
    // What the file written through a link must hold.
    std::function<bool(const std::string& content)> wrote;
};

const Writer kWriters[] = {
    {"WriteFileAtomically",
     [](const std::string&, const std::string& target) {
         std::string error;
         const bool ok = WriteFileAtomically(target, "new content", &error);
         std::fputs(error.c_str(), stdout);
         return ok ? 0 : 1;
     },
     true, [](const std::string& c) { return c == "new content"; }},
    {"the settings file",
     [](const std::string&, const std::string& target) {
         return WriteIniString(target, kSettingSection, "Frame", "/pictures") ? 0 : 1;
     },
     false,
     [](const std::string& c) {
         return c.find("Keep=1") != std::string::npos && c.find("Frame=/pictures") != std::string::npos;
     }},
    {"the registry store",
     [](const std::string&, const std::string& target) {
         RegistryStore store(target);
         return store.Write(RegistryRoot::LocalMachine, kRegistryKey, "Home", "https://example.org/") ? 0 : 1;
     },
     false,
     [](const std::string& c) { return c.find("Home=\"https://example.org/\"") != std::string::npos; }},
    {"tessaly convert",
     [](const std::string& folder, const std::string& target) {
         const std::string in = folder + "/in.bmp";
         const char* argv[] = {VT_TESSALY, "convert", in.c_str(), target.c_str(), nullptr};
         ::execv(VT_TESSALY, const_cast<char**>(argv));
         return 127;
     },
     true, [](const std::string& c) { return c.rfind("BM", 0) == 0; }},
};

struct Target {
    const char* what;
    // Makes the target "target.bmp" in folder; false when this system does not allow it.
    std::function<bool(const std::string& folder)> make;
    const char* why;  // the refusal's reason; null: written through the link
    bool unprivileged = false;
};

const Target kTargets[] = {
    {"a FIFO", [](const std::string& f) { return ::mkfifo((f + "/target.bmp").c_str(), 0644) == 0; },
     "not a regular file"},
    {"a link to a FIFO",
     [](const std::string& f) {
         return ::mkfifo((f + "/fifo").c_str(), 0644) == 0 &&
                ::symlink("fifo", (f + "/target.bmp").c_str()) == 0;
     },
     "not a regular file"},
    // A null device of the test's own: replacing it would harm nothing.
    {"a character device",
     [](const std::string& f) {
         return ::mknod((f + "/target.bmp").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
     },
     "not a regular file"},
    {"a link to /dev/null",
     [](const std::string& f) { return ::symlink("/dev/null", (f + "/target.bmp").c_str()) == 0; },
     "not a regular file", true},
    {"a link to nothing",
     [](const std::string& f) { return ::symlink("missing.bmp", (f + "/target.bmp").c_str()) == 0; },
     "a symbolic link to a missing file"},
    {"a link to a regular file",
     [](const std::string& f) {
         test::WriteFileText(f + "/real.bmp", kOldContent);
         return ::chmod((f + "/real.bmp").c_str(), 0640) == 0 &&
                ::symlink("real.bmp", (f + "/target.bmp").c_str()) == 0;
     },
     nullptr},
};

TEST(SaveTargets, OnlyRegularFilesAreReplacedAndLinksAreWrittenThrough) {
    const Entry devNull = Look("/dev/null");
    ASSERT_EQ(devNull.type, mode_t(S_IFCHR));
    for (const Target& t : kTargets) {
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(std::string(w.name) + " onto " + t.what);
            test::TempDir dir;
            // Open to "nobody", who writes the link to /dev/null.
            ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
            Picture in;
            in.Create(8, 6, 24);
            ASSERT_TRUE(in.Save(dir.file("in.bmp"), kTypeBmp));
            if (!t.make(dir.path())) {
                ASSERT_EQ(std::string(t.what), "a character device") << "cannot make the target";
                continue;  // no device nodes here (no right to make them)
            }
            const std::string target = dir.file("target.bmp");
            const Entry before = Look(target);
            const Entry pointedBefore = Look(dir.file(before.link.empty() ? "target.bmp" : before.link));
            const std::set<std::string> names = Names(dir.path());

            std::string output;
            const int code = InChild(
                t.unprivileged, [&] { return w.write(dir.path(), target); }, &output);

            EXPECT_EQ(Look(target), before) << "the name itself changed";
            EXPECT_EQ(Names(dir.path()), names) << "files were made or removed";
            EXPECT_EQ(Look("/dev/null"), devNull);
            for (const std::string& name : Names("/dev")) EXPECT_NE(name.rfind("null.", 0), 0u) << name;
            if (t.why) {
                EXPECT_NE(code, 0) << output;
                EXPECT_EQ(Look(dir.file(before.link.empty() ? "target.bmp" : before.link)), pointedBefore);
                if (w.tellsWhy) {
                    EXPECT_NE(output.find(t.why), std::string::npos) << output;
                }
            } else {
                EXPECT_EQ(code, 0) << output;
                EXPECT_TRUE(w.wrote(test::ReadFileText(dir.file("real.bmp"))));
                struct stat st {};
                ASSERT_EQ(::stat(dir.file("real.bmp").c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file written keeps its permissions";
            }
        }
    }
}

}  // namespace
}  // namespace vt
