/*
 * Lists the pictures of one folder in natural order, tells what changed between two listings, and
 * moves files into and out of the desktop's trash. The order is the common ground of the listing
 * part: the sort and the merge in CompareListings must use the same comparison, or the merge would
 * report false changes. LibraryShelf holds the last listing and replaces it at each refresh, after
 * comparing it with the new one. The trash part relies on steps that fail when a name is taken,
 * and then tries the next number. Moving in writes the record before the file moves; restoring
 * removes the record only after the file is back.
 */
#include "library/LibraryFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "app/FileUtil.h"
#include "base/PosixFile.h"
#include "base/Text.h"
#include "imaging/Picture.h"
#include "library/PictureLibrary.h"

namespace vt {

namespace {

// Returns -1, 0 or 1. Each name has its own index, because equal numbers can be written at
// different lengths: "a007" and "a7" compare as 0.
int CompareNatural(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            // Numbers by value: leading zeros skipped, then the longer run is the larger number.
            size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] == '0') ++ei;
            while (ej < b.size() && b[ej] == '0') ++ej;
            // From here ei and ej stand on the first digit that counts, ni and nj just past the
            // last. A run of zeros alone has length 0, so "0" and "000" are equal.
            size_t ni = ei, nj = ej;
            while (ni < a.size() && std::isdigit(static_cast<unsigned char>(a[ni]))) ++ni;
            while (nj < b.size() && std::isdigit(static_cast<unsigned char>(b[nj]))) ++nj;
            // Comparing lengths instead of converting means that no run of digits can overflow:
            // "10" is larger than "2" because it has two digits. At equal length, text order is
            // also numeric order.
            if (ni - ei != nj - ej) return ni - ei < nj - ej ? -1 : 1;
            if (const int c = a.compare(ei, ni - ei, b, ej, nj - ej)) return c < 0 ? -1 : 1;
            i = ni;
            j = nj;
            continue;
        }
        const int la = std::tolower(ca), lb = std::tolower(cb);
        if (la != lb) return la < lb ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is used up: the shorter one comes first, so "a" goes before "a b".
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    return 0;
}

// Moves a file to a name that must still be free: the rename refuses to replace, so a file
// another program put there meanwhile is never lost.
bool MoveToFreeName(const std::string& from, const std::string& to) {
    // A taken name fails with EEXIST, and errno is left as it is for RestoreFromTrash, which uses
    // it to decide whether to try another name.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EXDEV) return false;
    // A trash on another file system than the file's place: copy, then let the trash's copy go.
    if (!CopyToNewFile(from, to)) return false;
    ::unlink(from.c_str());
    return true;
}

// The folder a mount starts at: the last parent on the file's own device.
std::string TopDirectory(const std::string& folder, dev_t device) {
    // Climbs while the parent is on the same device. With a disk mounted at "/media/disk", the
    // folder "/media/disk/photos" climbs once and stops, since "/media" is on another device. The
    // folder must be absolute, as each step looks for a slash.
    std::string top = folder;
    while (top.size() > 1) {
        const size_t slash = top.rfind('/', top.size() - 2);
        const std::string parent = slash == 0 ? "/" : top.substr(0, slash);
        struct stat st {};
        if (::stat(parent.c_str(), &st) != 0 || st.st_dev != device) break;
        top = parent;
    }
    return top;
}

// A disk's trash for this user: the administrator's shared .Trash (sticky, no link) with a
// folder per user, or one of the user's own.
std::string DiskTrash(const std::string& topdir) {
    const std::string base = topdir == "/" ? "" : topdir;
    const std::string uid = std::to_string(::getuid());
    struct stat st {};
    // lstat does not follow a link, so a .Trash that is a link fails the directory test. The
    // sticky bit keeps users from removing each other's folders in it. If the user's folder cannot
    // be made there, the user's own trash is tried next.
    if (::lstat((base + "/.Trash").c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const std::string mine = base + "/.Trash/" + uid;
        if (MakeFolders(mine + "/files", 0700) && MakeFolders(mine + "/info", 0700)) return mine;
    }
    const std::string own = base + "/.Trash-" + uid;
    // An existing folder must be a real directory that belongs to this user; a link or another
    // user's folder is refused. When nothing is there, the next line makes it.
    if (::lstat(own.c_str(), &st) == 0 && (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())) return {};
    if (MakeFolders(own + "/files", 0700) && MakeFolders(own + "/info", 0700)) return own;
    return {};
}

// Makes the text of a .trashinfo record. The slash is among the characters kept, so the path stays
// readable as a path; the time is local and carries no zone.
std::string TrashInfo(const std::string& recordedPath) {
    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + PercentEncode(recordedPath, "-_.!~*'()$&+,=:@/") +
           "\nDeletionDate=" + when + "\n";
}

}  // namespace

// The tie-break matters beyond sorting: CompareListings takes two names for the same item when
// neither is less. Without it "A.jpg" and "a.jpg" would count as one file.
bool NaturalLess(const std::string& a, const std::string& b) {
    const int c = CompareNatural(a, b);
    return c != 0 ? c < 0 : a < b;
}

std::vector<LibraryItem> ListLibraryPictures(const std::string& folder) {
    std::vector<std::string> files;
    ListFolderFiles(folder, files);
    std::vector<LibraryItem> items;
    items.reserve(files.size());
    for (std::string& path : files) {
        std::string name = GetPathPart(path, PathPart::NameAndExtension);
        // A name without an extension ("raw") is no picture here, though the type look-up would
        // take the whole name for one.
        if (name.find('.') == std::string::npos || PictureTypeFromExtension(path) == kTypeUnknown) continue;
        // The path is moved out of files, so this has to stay the last use of it in the loop.
        items.push_back({std::move(path), std::move(name)});
    }
    std::sort(items.begin(), items.end(),
              [](const LibraryItem& a, const LibraryItem& b) { return NaturalLess(a.name, b.name); });
    return items;
}

// Compares names only, so a file whose contents were replaced under the same name is no change.
// Before a, b, d and after a, c, d: a is passed over, b is removed, c is added, d is passed over.
ListingChange CompareListings(const std::vector<LibraryItem>& before, const std::vector<LibraryItem>& after) {
    ListingChange change;
    size_t i = 0, j = 0;
    // Both lists are in the same total order: one merge finds what left and what came.
    while (i < before.size() || j < after.size()) {
        // The tests for a list's end come before the names are read, since either list may run out
        // first.
        if (j == after.size() || (i < before.size() && NaturalLess(before[i].name, after[j].name))) {
            change.removed.push_back(before[i++].path);
        } else if (i == before.size() || NaturalLess(after[j].name, before[i].name)) {
            change.added.push_back(after[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    return change;
}

void LibraryShelf::Open(const std::string& folder) {
    folder_ = folder;
    problem_ = LibraryFolderProblem(folder);
    items_ = problem_.empty() ? ListLibraryPictures(folder) : std::vector<LibraryItem>();
}

// A folder that has gone or become unreadable counts as an empty listing, so every item held until
// then is reported as removed.
ListingChange LibraryShelf::Refresh() {
    problem_ = LibraryFolderProblem(folder_);
    std::vector<LibraryItem> now =
        problem_.empty() ? ListLibraryPictures(folder_) : std::vector<LibraryItem>();
    ListingChange change = CompareListings(items_, now);
    items_ = std::move(now);
    return change;
}

int LibraryShelf::IndexOf(const std::string& path) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].path == path) return int(i);
    return -1;
}

// Covers three screens at most, not the whole list. With 30 items and 10 to 14 visible, a screen
// is 5 places and the order is 10 to 14, 15 to 19, 5 to 9.
std::vector<int> ThumbnailOrder(int count, int firstVisible, int lastVisible, const std::vector<bool>& done) {
    std::vector<int> order;
    if (count <= 0) return order;
    firstVisible = std::clamp(firstVisible, 0, count - 1);
    // Clamped against the corrected firstVisible, so the range has at least one place even when
    // the arguments come in reversed.
    lastVisible = std::clamp(lastVisible, firstVisible, count - 1);
    const int screen = lastVisible - firstVisible + 1;
    // Cuts the range to the list, and takes a place beyond the end of done as not made yet.
    const auto add = [&](int from, int to) {
        for (int i = std::max(from, 0); i <= std::min(to, count - 1); ++i)
            if (size_t(i) >= done.size() || !done[size_t(i)]) order.push_back(i);
    };
    add(firstVisible, lastVisible);
    add(lastVisible + 1, lastVisible + screen);
    add(firstVisible - screen, firstVisible - 1);
    return order;
}

std::string MoveToTrash(const std::string& path, const std::string& dataHome, std::string* why) {
    const auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return std::string();
    };
    struct stat file {};
    if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &file) != 0)
        return fail(std::strerror(errno));
    const std::string folder = GetPathPart(path, PathPart::DriveAndFolder);
    const std::string name = GetPathPart(path, PathPart::NameAndExtension);
    if (name.empty()) return fail("not a file");

    std::string trash = dataHome.empty() ? std::string() : dataHome + "Trash";
    struct stat home {};
    // The chain stops at the first failure, so home is filled in only when homeReady is true; the
    // device comparison below is skipped otherwise.
    const bool homeReady = !trash.empty() && MakeFolders(trash + "/files", 0700) &&
                           MakeFolders(trash + "/info", 0700) && ::stat(trash.c_str(), &home) == 0;
    // The home trash serves the files of its own disk; a file elsewhere goes to its disk's trash,
    // so that nothing is copied across disks.
    std::string recorded = path;
    if (!homeReady || home.st_dev != file.st_dev) {
        const std::string top =
            TopDirectory(folder.size() > 1 ? folder.substr(0, folder.size() - 1) : "/", file.st_dev);
        trash = DiskTrash(top);
        if (trash.empty()) return fail("there is no trash on the file's disk");
        // A disk's own trash records paths relative to the disk's top, so they hold wherever it is
        // mounted: "/media/disk/photos/a.jpg" becomes "photos/a.jpg". The home trash keeps the
        // absolute path.
        recorded = top == "/" ? path.substr(1) : path.substr(top.size() + 1);
    }

    const std::string stem = GetPathPart(name, PathPart::Name);
    const std::string extension = GetPathPart(name, PathPart::Extension);
    const std::string info = TrashInfo(recorded);
    constexpr int kMaxNumber = 9999;
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::string entry = number == 1 ? name : stem + "." + std::to_string(number) + extension;
        const std::string infoPath = trash + "/info/" + entry + ".trashinfo";
        // O_EXCL makes creating the record the claim on the name: of two programs after the same
        // entry only one succeeds, and the other goes on to the next number.
        UniqueFd record = OpenFile(infoPath, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (!record) {
            if (errno == EEXIST) continue;
            return fail(std::strerror(errno));
        }
        // Close is checked as well, because a write error may show up only then.
        if (!WriteAll(record.get(), info.data(), info.size()) || !record.Close()) {
            const int reason = errno;
            ::unlink(infoPath.c_str());
            return fail(std::strerror(reason));
        }
        const std::string target = trash + "/files/" + entry;
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        // Kept before unlink, which may change errno. A file in "files" without a record of its
        // own gives EEXIST here: the fresh record is taken back and the next number tried.
        const int reason = errno;
        ::unlink(infoPath.c_str());
        if (reason != EEXIST) return fail(std::strerror(reason));
    }
    return fail("no free name in the trash");
}

std::string RestoreFromTrash(const std::string& trashPath, const std::string& original, std::string* why) {
    std::string restored;
    constexpr int kMaxNumber = 9999;
    // Ends at the first move that succeeds, or at an error other than a taken name, which another
    // number would not cure.
    for (int number = 1; number <= kMaxNumber && restored.empty(); ++number) {
        const std::string target = NumberedName(original, number);
        if (MoveToFreeName(trashPath, target))
            restored = target;
        else if (errno != EEXIST)
            break;
    }
    if (restored.empty()) {
        if (why) *why = errno == EEXIST ? "no free name in the folder" : std::strerror(errno);
        return {};
    }
    // ".../Trash/files/NAME" is recorded in ".../Trash/info/NAME.trashinfo".
    const size_t slash = trashPath.rfind('/');
    const std::string filesFolder = slash == std::string::npos ? std::string() : trashPath.substr(0, slash);
    const size_t parent = filesFolder.rfind('/');
    // Only a folder named "files" has an "info" folder beside it; for any other place no record is
    // looked for.
    if (parent != std::string::npos && filesFolder.compare(parent + 1, std::string::npos, "files") == 0)
        ::unlink(
            (filesFolder.substr(0, parent) + "/info/" + trashPath.substr(slash + 1) + ".trashinfo").c_str());
    return restored;
}

}  // namespace vt
