#pragma once
// Small file and path helpers used by every window. Paths use '/' and keep the case of names.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// Creates every missing level of the folder. Always reports success, as callers rely on.
bool EnsureFolder(std::string path);
// The same with the mode new levels get; false when a level could not be made.
bool MakeFolders(std::string path, mode_t mode);

// Replaces list with folder + "/" + name for every entry of the folder that is not a folder,
// in the order the file system delivers them; no recursion. Names keep their case.
void ListFolderFiles(const std::string& folder, std::vector<std::string>& list);

enum class PathPart {
    Drive = 0,
    Folder = 1,
    Name = 2,
    Extension = 3,
    DriveAndFolder = 4,
    NameAndExtension = 5
};
// Drive is always empty here; Folder and DriveAndFolder end with '/'; Extension keeps its dot.
std::string GetPathPart(const std::string& path, PathPart which);

// Copies one file to a name that must be free: the target is created only if it does not exist
// yet, so nothing is overwritten even when another program makes the same name meanwhile. *taken
// says the name was in use; after a failed copy errno is the copy's, and no half file is left.
bool CopyToNewFile(const std::string& from, const std::string& to, bool* taken = nullptr);
// The n-th name tried for a file that must not overwrite another: the path itself for 1, then
// "folder/name (2).ext", "folder/name (3).ext", ... as file managers name copies.
std::string NumberedName(const std::string& path, int n);

// The characters after the last '.', or the whole path when there is none.
std::string GetExtension(const std::string& path);

bool FileExists(const std::string& path);

// Writes the whole file through a temporary sibling and a rename, so readers see the old or the
// new content, never half of it. A symbolic link is written through: the file it leads to is
// replaced and the link stays. A name that exists and is not a regular file (a FIFO, a device,
// a folder, or a link to one of them) and a link that leads to no file are refused, and nothing
// is written. An existing file keeps its permissions. On failure errno says why, and *error, when
// given, in words.
bool WriteFileAtomically(const std::string& path, std::string_view content, std::string* error = nullptr);
// The same, with the content written by fill into the temporary file's descriptor (false, with
// errno set, when it could not): a large file need not be held in memory whole.
bool WriteFileAtomically(const std::string& path, const std::function<bool(int fd)>& fill,
                         std::string* error = nullptr);

// The process's file-creation mask, read once and never changed: setting it, even for a moment,
// would hand a child process started meanwhile on another thread a mask of its own.
mode_t ProcessUmask();
// The permissions of a new file the user may share: 0666 less the process's mask.
mode_t NewFileMode();

bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace vt
