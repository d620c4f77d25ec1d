#pragma once
// Project files: the settings file and three bitmaps per used slot, packed one after another,
// each behind its 32-bit little-endian length; after the last slot's three, the original files the
// slots' recipes were made from (photos, frames, stickers), each once. Entries are found by their
// place alone: a reader that knows only the slots reads them as before.

#include <string>
#include <vector>

#include "app/IniFile.h"
#include "app/Settings.h"
#include "canvas/Composition.h"

namespace vt {

inline constexpr const char* kFreeAssemblySaveMessage = "Can't save the project in free assembly mode";
// The folder inside the private temporary folder that an opened project is unpacked into.
inline constexpr const char* kOpenWorkFolder = "VarnTessaly/";
// A project holds the settings file, at most 16 slots of three pictures and the originals of
// their recipes. A recipe names a few files (its photo, frame and stickers); 64 leave room for
// sixteen slots of different photos and frames with stickers on several.
inline constexpr size_t kMaxProjectOriginals = 64;
inline constexpr size_t kMaxProjectEntries = 1 + 3 * 16 + kMaxProjectOriginals;
// An original is a camera photo, a frame or a sticker: 256 MiB holds the largest of them, and a
// project carries at most 1 GiB of them. A save leaves out the originals beyond either (their
// slots then print from their pictures); an opening refuses a project whose entries claim more,
// before anything is allocated or written.
inline constexpr uint64_t kMaxOriginalBytes = uint64_t(256) << 20;
inline constexpr uint64_t kMaxOriginalsBytes = uint64_t(1) << 30;

// Slot pictures are 320 × 240 framed pictures and their 364 × 276 unframed backgrounds. Four times
// that many pixels, and four times the width on either side, leave room for pictures edited or
// turned in the slot; a picture that claims more is never decoded, so that what opening a project
// costs stays bounded by the pictures it can really hold.
inline constexpr uint32_t kMaxSlotPictureSide = 4 * 364;
inline constexpr uint64_t kMaxSlotPicturePixels = 4 * 364 * 276;

// A slot bitmap file: 32 bits per pixel, bottom-up rows, the fourth byte of each pixel zero.
std::vector<uint8_t> SlotBitmapFile(const Picture& picture);

// Writes the files one after another into the project. The project appears (or replaces an old
// one, keeping its permissions) only when every file was packed; an empty list writes nothing and
// succeeds.
bool PackFiles(const std::vector<std::string>& files, const std::string& projectPath);

// How an unpacking ended; message says it for the user, on one line.
struct UnpackResult {
    enum End {
        kWhole,             // every entry written
        kCutShort,          // the entries before the cut written; the cut one left out
        kNotReadable,       // nothing changed
        kNotAProject,       // its first entry runs past its end; nothing written
        kSettingsTooLarge,  // its settings file is larger than one may be; nothing written
        kTooLarge,          // an entry, or all of them, larger than a project may hold; nothing written
        kFolderInUse,       // the folder holds files already; nothing of them touched
        kFolderUnwritable,
    };
    End end = kNotReadable;
    std::string message;
    bool whole() const { return end == kWhole; }
};

// Unpacks the project into folder: "Varn_Tessaly.ini", then 0.bmp, 1.bmp, ... for the entries
// after it, the originals too: names never come from the project, and a picture is read by what
// its bytes are, whatever its name says. The folder is made when missing and must hold nothing: an
// unpacking never replaces or removes a file it did not write. Fills projectFiles with the files
// written; leaves it unchanged when the project cannot be read or nothing is written. A settings
// entry larger than a settings file may be, or entries larger than a project may hold, are not
// unpacked; entries past kMaxProjectEntries are left in the file.
UnpackResult UnpackProject(const std::string& projectPath, const std::string& folder,
                           std::vector<std::string>& projectFiles);

// Saves the slots of a template as a project, the slot pictures packed straight from memory
// (reduced first where a slot picture is larger than a project may hold). The packed settings file
// is the program's own with the slots' recipes added (the program's own file never gets them), and
// every source file a recipe names that is still the file it was made from is packed after the
// slots, each once. Keeps the permissions of a project it replaces. False with a message for the
// user on failure.
bool SaveProject(const Composition& composition, const std::string& settingsFile,
                 const std::string& projectPath, std::string& message);

// The slot numbers of "AssembleUsed" ("0,1,3,").
std::vector<int> ParseUsedSlots(const std::string& text);

// The number of the first entry after the slot triples "AssembleUsed" counts (the settings file is
// entry 1): where a project's originals begin.
size_t FirstOriginalEntry(const IniText& settings);

// A library folder an opened project names: its key and the folder.
struct FolderOffer {
    const LibraryFolderKey* key = nullptr;
    std::string folder;
    friend bool operator==(const FolderOffer&, const FolderOffer&) = default;
};

struct ProjectOpening {
    UnpackResult unpack;
    // The project's library folders that differ from the listed ones and exist. A project never
    // decides where the program writes; the user may choose these for the lists (ListFromFolders).
    std::vector<FolderOffer> folders;
};

// The settings and slots at every show of the main window: from the project when projectPath is
// set, else from the program's own settings file and template 0. homeFolder replaces an empty
// "PathCurrent" without a project. openWorkFolder is the program's own (inside its private
// temporary folder): what an earlier opening left there is removed before the project is unpacked.
// A slot gets its recipe back with each source file it names being the unpacked copy of its
// original; a source whose copy is not in the project stays empty, and a recipe that cannot be
// read whole gives none. A path the project names is never read.
ProjectOpening LoadSettingsOrProject(const std::string& projectPath, const std::string& openWorkFolder,
                                     std::vector<std::string>& projectFiles, AppSettings& settings,
                                     Composition& composition, const std::string& homeFolder);

// The lists are read from the offered folders; imports still go to the program's own.
void ListFromFolders(AppSettings& settings, const std::vector<FolderOffer>& folders);

// The question the window asks before a project's folders are listed.
std::string FolderOfferQuestion(const std::vector<FolderOffer>& folders);

}  // namespace vt
