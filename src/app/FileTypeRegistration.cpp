/*
 * Registers the program as the handler of its project files, first through values in the registry
 * store it is given, then through files in the desktop's data and configuration folders. The
 * desktop files are compared with what is on disk and written only when they differ, and such a
 * write decides whether a database tool is started. Those tools run on detached threads, so
 * registration neither waits for them nor learns how they ended.
 */
#include "app/FileTypeRegistration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "app/FileUtil.h"
#include "app/IniFile.h"

extern char** environ;

namespace vt {

namespace {

bool HasControlCharacters(const std::string& s) {
    // Read as unsigned, since with a signed char the UTF-8 bytes from 0x80 up would be negative
    // and count as control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Writes the file only when its content differs, so a start that changes nothing touches nothing.
bool WriteIfChanged(const std::string& path, const std::string& content) {
    std::string old;
    // A missing or unreadable file goes on to the write. False therefore means either unchanged or
    // not written, and true means that new content is in place.
    if (ReadWholeFile(path, old) && old == content) return false;
    EnsureFolder(GetPathPart(path, PathPart::Folder));
    return WriteFileAtomically(path, content);
}

// Runs a desktop database tool in the background without a shell; missing tools are fine.
void RunDetached(std::vector<std::string> argv) {
    // The thread owns the strings because the caller's vector may be gone before it runs; args
    // only points into them.
    std::thread([argv = std::move(argv)] {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
            int status = 0;
            // Waiting here reaps the child, which would otherwise stay a zombie while this program
            // runs.
            waitpid(pid, &status, 0);
        }
        posix_spawn_file_actions_destroy(&actions);
    }).detach();
}

std::string MimePackage() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           kProjectMimeType +
           "\">\n"
           "    <comment>Varn Tessaly project</comment>\n"
           "    <glob pattern=\"*.varnprj\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

}  // namespace

// Escapes in two passes, the quoted argument first and then the whole value, so the order matters.
// For /a$b the first pass gives "/a\$b" and the second "/a\\$b", and a backslash in the path ends
// up as four. The %f is added last, so its percent sign stays single and remains a field code.
std::string DesktopExecLine(const std::string& executable) {
    // Inside a quoted argument '"', '`', '$' and '\' take a backslash; then the value itself
    // doubles every backslash, and '%' is doubled so it is not a field code.
    std::string quoted = "\"";
    for (char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += "\"";
    std::string value;
    for (char c : quoted) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value + " %f";
}

bool RegisterProjectFileType(const FileTypeRegistration& where, RegistryStore& registry) {
    const std::string& exe = where.executable;
    const std::string ext = std::string(".") + kProjectExtension;
    const std::string type = kProjectTypeName;
    const std::string openCommand = "\"" + exe + "\" \"%1\"";
    const std::string icon = exe + ",0";
    // These values are written on every call with a path, even one that the desktop part below
    // turns down, and they do not affect the result.
    if (!exe.empty()) {
        registry.Write(RegistryRoot::ClassesRoot, ext, "", type);
        registry.Write(RegistryRoot::ClassesRoot, ext + "\\shell\\open\\command", "", openCommand);
        registry.Write(RegistryRoot::ClassesRoot, type, "", "");
        registry.Write(RegistryRoot::ClassesRoot, type + "\\DefaultIcon", "", icon);
        registry.Write(RegistryRoot::ClassesRoot, type + "\\shell\\open\\command", "", openCommand);
    }

    // A path with control characters could add lines to the desktop entry: leave the desktop alone.
    if (exe.empty() || HasControlCharacters(exe) || where.dataHome.empty()) return false;

    const std::string mimeRoot = where.dataHome + "mime/";
    bool mimeChanged = WriteIfChanged(mimeRoot + "packages/varn-tessaly.xml", MimePackage());

    std::string desktop =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Varn Tessaly\n"
        "GenericName=Photo Framing\n"
        "Comment=Frame photos, lay them out and print them\n"
        "Exec=" + DesktopExecLine(exe) + "\n"
        "Icon=varn-tessaly\n"
        "Terminal=false\n"
        "Categories=Graphics;Photography;\n"
        "MimeType=" + kProjectMimeType + ";\n";
    const std::string appsFolder = where.dataHome + "applications/";
    bool desktopChanged = WriteIfChanged(appsFolder + "varn-tessaly.desktop", desktop);

    // Our own type opens with us by default, as the association does.
    if (!where.configHome.empty()) {
        const std::string list = where.configHome + "mimeapps.list";
        // Looked up first so that a list already naming this entry is not rewritten. Another
        // default for this type is replaced, and the outcome is not part of the return value.
        auto current = IniFileGet(list, "Default Applications", kProjectMimeType);
        if (!current || *current != "varn-tessaly.desktop") {
            EnsureFolder(where.configHome);
            IniFileSet(list, "Default Applications", kProjectMimeType, "varn-tessaly.desktop");
        }
    }

    // Started only after the files are written, because the tools scan these folders. The MIME
    // tool takes the folder above packages/, not packages/ itself.
    if (mimeChanged) RunDetached({"update-mime-database", mimeRoot});
    if (desktopChanged) RunDetached({"update-desktop-database", appsFolder});
    return mimeChanged || desktopChanged;
}

}  // namespace vt
