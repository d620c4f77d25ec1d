#include "project/ProjectFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <system_error>

#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "base/PosixFile.h"
#include "framing/Layouts.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/dib_io.h"

namespace vt {

namespace {

void PutEntryLength(std::string& out, uint32_t size) {
    const char length[4] = {char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
    out.append(length, 4);
}

// Appends one entry: false when it is empty or too big for the 32-bit length.
bool AppendBytes(std::string& out, const void* data, size_t size) {
    if (size == 0 || size > 0xFFFFFFFFu) return false;
    PutEntryLength(out, uint32_t(size));
    out.append(static_cast<const char*>(data), size);
    return true;
}

// Appends one whole file; false when it is missing, empty, unreadable or too big.
bool AppendFile(std::string& out, const std::string& file) {
    std::string content;
    return ReadWholeFile(file, content) && AppendBytes(out, content.data(), content.size());
}

// The width and height a bitmap file claims, read from its headers alone.
bool BitmapSize(std::span<const uint8_t> bytes, uint64_t& width, uint64_t& height) {
    constexpr size_t kFileHeader = 14;
    if (bytes.size() < kFileHeader || bytes[0] != 'B' || bytes[1] != 'M') return false;
    codecs::dib::StoredHeader h;
    if (!codecs::dib::ReadStoredHeader(bytes.subspan(kFileHeader), h)) return false;
    width = uint64_t(std::abs(int64_t(h.width)));
    height = uint64_t(std::abs(int64_t(h.height)));
    return true;
}

bool FitsSlot(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxSlotPictureSide && height <= kMaxSlotPictureSide &&
           width * height <= kMaxSlotPicturePixels;
}

// The bytes of the largest slot bitmap file: 32 bits a pixel, its headers, a palette and bit masks.
constexpr uint64_t kMaxSlotEntryBytes = kMaxSlotPicturePixels * 4 + 64 * 1024;

// A slot picture from a project entry; the fourth byte of its pixels carries nothing. Only bitmap
// files of a size a slot can use are decoded: anything else gives no picture.
DeviceBitmap LoadSlotBitmap(std::span<const uint8_t> bytes) {
    uint64_t width = 0, height = 0;
    if (!BitmapSize(bytes, width, height) || !FitsSlot(width, height)) return nullptr;
    Picture p;
    // The bitmaps this program writes take the fast path; other bitmaps the general reader.
    if (!codecs::DecodeBmp32Slot(bytes, p)) {
        std::string error;
        try {
            if (!codecs::DecodeBmp(bytes, p, {}, error) || !p.IsValid()) return nullptr;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        p.AlphaDelete();
    }
    return MakeDeviceBitmap(std::move(p));
}

// A slot picture as a project keeps it: reduced, keeping its shape, when it is larger than an
// opening accepts.
DeviceBitmap FitForProject(const DeviceBitmap& picture) {
    if (!picture || FitsSlot(picture->Width(), picture->Height())) return picture;
    const double w = picture->Width(), h = picture->Height();
    const double scale = std::min({double(kMaxSlotPictureSide) / w, double(kMaxSlotPictureSide) / h,
                                   std::sqrt(double(kMaxSlotPicturePixels) / (w * h))});
    Picture reduced(*picture);
    if (!reduced.Resample(std::max(1u, uint32_t(w * scale)), std::max(1u, uint32_t(h * scale))))
        return nullptr;
    return MakeDeviceBitmap(std::move(reduced));
}

bool SameFolder(const std::string& a, const std::string& b) { return WithSlash(a) == WithSlash(b); }

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A value of the "Setting" section as ReadIniString and ReadIniInt give it.
std::string PathValue(const IniText& ini, const char* key) {
    std::string value = ini.Get(kSettingSection, key).value_or("");
    if (value.size() > size_t(kMaxPathValue - 1)) value.resize(size_t(kMaxPathValue - 1));
    return value;
}

int IntValue(const IniText& ini, const char* key, int fallback = 0) {
    const auto value = ini.Get(kSettingSection, key);
    return value ? ParseLeadingInt(*value) : fallback;
}

// Reads the values a project (or the settings file) sets, from the file read once. The program's
// own settings file sets the library folders too; a project's are only offered, for the lists.
void ReadSharedSettings(const IniText& ini, AppSettings& s, std::vector<FolderOffer>* offers) {
    s.captureDelay = IntValue(ini, "Capture_delay");
    s.currentPath = PathValue(ini, "PathCurrent");
    s.savePath = PathValue(ini, "PathSave");
    // A library folder the file leaves out keeps the one in use: an empty folder would send
    // imports and shots to the root of the file system.
    for (const LibraryFolderKey& e : kLibraryFolderKeys) {
        std::string value = PathValue(ini, e.key);
        if (value.empty()) continue;
        if (offers) {
            if (!SameFolder(value, s.*e.field) && IsFolder(value)) offers->push_back({&e, std::move(value)});
        } else {
            s.*e.field = value;
            s.*e.own = std::move(value);
        }
    }
    s.maskFolder = PathValue(ini, "PathMask");
    s.baseMapFolder = PathValue(ini, "PathBaseMap");
    // The print size is never written by the program; a file without it keeps the one in use.
    s.printWidth = IntValue(ini, "PrintWidth", s.printWidth);
    s.printHeight = IntValue(ini, "PrintHeight", s.printHeight);
}

}  // namespace

std::vector<uint8_t> SlotBitmapFile(const Picture& picture) { return codecs::EncodeBmp32Slot(picture); }

bool PackFiles(const std::vector<std::string>& files, const std::string& projectPath) {
    if (files.empty()) return true;
    std::string project;
    for (const std::string& file : files)
        if (!AppendFile(project, file)) return false;
    return WriteFileAtomically(projectPath, project);
}

namespace {

// One entry's bytes, read once (left uninitialised until then: they can be megabytes).
struct ProjectEntry {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

UnpackResult Ended(UnpackResult::End end, std::string message) { return {end, std::move(message)}; }

// True when the folder holds nothing (it is made when missing).
bool EmptyFolder(const std::string& folder, bool& unusable) {
    EnsureFolder(folder);
    DIR* dir = ::opendir(folder.c_str());
    unusable = dir == nullptr;
    if (!dir) return false;
    bool empty = true;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
    ::closedir(dir);
    return empty;
}

// Unpacks the project's entries into files (see UnpackProject); with kept, the bytes of entries a
// slot can use are kept too, so that the caller need not read the files back. With ownFolder the
// folder is the program's private work folder, emptied of an earlier opening's files first.
UnpackResult Unpack(const std::string& projectPath, const std::string& workFolder,
                    std::vector<std::string>& projectFiles, std::vector<ProjectEntry>* kept, bool ownFolder) {
    struct stat st {};
    UniqueFd in = OpenRegularFile(projectPath, &st);
    if (!in) return Ended(UnpackResult::kNotReadable, "cannot be read: " + std::string(std::strerror(errno)));
    uint64_t left = st.st_size > 0 ? uint64_t(st.st_size) : 0;

    // The first entry is the settings file: a project whose first length runs past its end, or
    // names more than a settings file may hold, is refused before anything is written.
    uint8_t first[4];
    if (ReadFull(in.get(), first, 4) != 4)
        return Ended(UnpackResult::kNotAProject, "not a project: too short");
    const uint64_t settingsSize =
        uint64_t(first[0]) | uint64_t(first[1]) << 8 | uint64_t(first[2]) << 16 | uint64_t(first[3]) << 24;
    left = left >= 4 ? left - 4 : 0;
    if (settingsSize > left)
        return Ended(UnpackResult::kNotAProject,
                     "not a project: its first entry runs past the end of the file");
    if (settingsSize > kMaxIniFileBytes)
        return Ended(UnpackResult::kSettingsTooLarge,
                     "its settings file is larger than 1 MiB: it was not read, and nothing was unpacked");

    const std::string folder = WithSlash(workFolder);
    if (ownFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    bool unusable = false;
    if (!EmptyFolder(folder, unusable)) {
        if (unusable) return Ended(UnpackResult::kFolderUnwritable, folder + " cannot be made or read");
        return Ended(UnpackResult::kFolderInUse, folder + " is not empty: nothing was unpacked into it");
    }

    projectFiles.clear();
    if (kept) kept->clear();
    uint64_t size = settingsSize;
    for (size_t k = 1; k <= kMaxProjectEntries; ++k) {
        if (k > 1) {
            uint8_t length[4];
            const ssize_t got = ReadFull(in.get(), length, 4);
            if (got == 0) break;
            if (got != 4)
                return Ended(UnpackResult::kCutShort, "cut short after entry " + std::to_string(k - 1));
            left = left >= 4 ? left - 4 : 0;
            size = uint64_t(length[0]) | uint64_t(length[1]) << 8 | uint64_t(length[2]) << 16 |
                   uint64_t(length[3]) << 24;
        }
        // An entry that runs past the end is not written at all.
        if (size > left)
            return Ended(UnpackResult::kCutShort,
                         "cut short: entry " + std::to_string(k) + " runs past the end of the file");
        const std::string target =
            k == 1 ? folder + kSettingsFileName : folder + std::to_string(k - 2) + ".bmp";
        // Only a new file: a name that appeared meanwhile is someone else's and is left alone.
        UniqueFd out = OpenFile(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (!out) {
            if (errno == EEXIST)
                return Ended(UnpackResult::kFolderInUse, target + " appeared meanwhile and was left alone");
            return Ended(UnpackResult::kFolderUnwritable, target + ": " + std::strerror(errno));
        }
        bool ok;
        if (kept && (k == 1 || size <= kMaxSlotEntryBytes)) {
            // Only what the file really holds is allocated, and only what a slot can use.
            ProjectEntry bytes{std::make_unique_for_overwrite<uint8_t[]>(size_t(size)), size_t(size)};
            ok = ReadFull(in.get(), bytes.data.get(), size) == ssize_t(size) &&
                 WriteAll(out.get(), bytes.data.get(), size) && out.Close();
            if (ok) kept->push_back(std::move(bytes));
        } else {
            // Copied in pieces; an entry too large for a slot is kept as an empty one.
            ok = CopyBytes(in.get(), out.get(), size) && out.Close();
            if (ok && kept) kept->push_back({});
        }
        if (!ok) {
            const int error = errno;
            ::unlink(target.c_str());  // written by this unpacking, and only half
            return Ended(UnpackResult::kFolderUnwritable, target + ": " + std::strerror(error));
        }
        left -= size;
        projectFiles.push_back(target);
    }
    return Ended(UnpackResult::kWhole, "");
}

}  // namespace

UnpackResult UnpackProject(const std::string& projectPath, const std::string& folder,
                           std::vector<std::string>& projectFiles) {
    return Unpack(projectPath, folder, projectFiles, nullptr, false);
}

std::vector<int> ParseUsedSlots(const std::string& text) {
    std::vector<int> slots;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t comma = text.find(',', pos);
        std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        size_t start = item.find_first_not_of(" \t");
        if (start != std::string::npos && std::isdigit(static_cast<unsigned char>(item[start]))) {
            int v = 0;
            for (size_t i = start;
                 i < item.size() && std::isdigit(static_cast<unsigned char>(item[i])) && v < 1000; ++i)
                v = v * 10 + (item[i] - '0');
            slots.push_back(v);
        }
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return slots;
}

bool SaveProject(const Composition& composition, const std::string& settingsFile,
                 const std::string& projectPath, std::string& message) {
    if (composition.freeAssembly()) {
        message = kFreeAssemblySaveMessage;
        return false;
    }
    if (IniFileTooLarge(settingsFile)) {
        message = IniTooLargeMessage(settingsFile);
        return false;
    }
    const std::string notSaved = "The project could not be saved to " + projectPath + ".";
    if (!WriteIniInt(settingsFile, kSettingSection, "AssembleId", composition.templateId())) {
        message = notSaved;
        return false;
    }

    // The slot pictures go from memory straight into the project, with no scratch copies on disk.
    std::vector<DeviceBitmap> pictures;
    std::string used;
    const auto& slots = composition.slotArray();
    for (size_t i = 0; i < slots.size(); ++i) {
        const ComData& slot = slots[i];
        if (!slot.used) continue;
        // A slot made without a frame is saved with a blank one: every pixel see-through.
        const DeviceBitmap frame = slot.frameBitmap ? slot.frameBitmap : composition.emptySlotBitmap();
        const DeviceBitmap unframed = slot.unframedBitmap ? slot.unframedBitmap : slot.framedBitmap;
        for (const DeviceBitmap& picture : {slot.framedBitmap, frame, unframed})
            pictures.push_back(FitForProject(picture));
        used += std::to_string(i) + ",";
    }
    std::string project;
    bool ok = WriteIniString(settingsFile, kSettingSection, "AssembleUsed", used) &&
              AppendFile(project, settingsFile);
    for (size_t i = 0; ok && i < pictures.size(); ++i) {
        if (!pictures[i]) ok = false;
        const std::vector<uint8_t> bytes = ok ? SlotBitmapFile(*pictures[i]) : std::vector<uint8_t>();
        ok = ok && AppendBytes(project, bytes.data(), bytes.size());
    }
    if (!ok || !WriteFileAtomically(projectPath, project)) {
        message = notSaved;
        return false;
    }
    return true;
}

ProjectOpening LoadSettingsOrProject(const std::string& projectPath, const std::string& openWorkFolder,
                                     std::vector<std::string>& projectFiles, AppSettings& settings,
                                     Composition& composition, const std::string& homeFolder) {
    ProjectOpening opening;
    if (projectPath.empty()) {
        opening.unpack.end = UnpackResult::kWhole;
        ReadSharedSettings(IniFileText(settings.settingsFile), settings, nullptr);
        if (settings.currentPath.empty()) settings.currentPath = homeFolder;
        composition.ChooseTemplate(0);
        return opening;
    }
    std::vector<ProjectEntry> entries;
    opening.unpack = Unpack(projectPath, openWorkFolder, projectFiles, &entries, true);
    if (entries.empty()) {
        if (composition.templateId() < 0) composition.ChooseTemplate(0);
        return opening;
    }
    const IniText ini(std::string(reinterpret_cast<const char*>(entries[0].data.get()), entries[0].size));
    ReadSharedSettings(ini, settings, &opening.folders);
    if (settings.currentPath.empty()) settings.currentPath = settings.appFolder;
    int templateId = IntValue(ini, "AssembleId");
    if (!(templateId >= 0 && templateId < kTemplateCount) && templateId != kFreeAssembly) templateId = 0;
    composition.ChooseTemplate(templateId);
    const std::vector<int> used = ParseUsedSlots(PathValue(ini, "AssembleUsed"));

    // Slot triples follow the settings file in the order of the used slot numbers. Each entry's
    // bytes are let go once decoded.
    size_t i = 1;
    const int slotCount = int(composition.slotArray().size());
    for (int j = 0; j < kMaxSlots; ++j) {
        if (std::find(used.begin(), used.end(), j) == used.end()) continue;
        if (j >= slotCount || i + 2 >= entries.size()) break;
        auto load = [&](size_t k) {
            DeviceBitmap picture = LoadSlotBitmap({entries[k].data.get(), entries[k].size});
            entries[k] = {};
            return picture;
        };
        DeviceBitmap framed = load(i), frame = load(i + 1), unframed = load(i + 2);
        composition.RestoreSlot(j, framed, frame, unframed);
        i += 3;
    }
    return opening;
}

void ListFromFolders(AppSettings& settings, const std::vector<FolderOffer>& folders) {
    for (const FolderOffer& offer : folders)
        if (offer.key) settings.*offer.key->field = offer.folder;
}

std::string FolderOfferQuestion(const std::vector<FolderOffer>& folders) {
    std::string text = "This project names other library folders:\n";
    for (const FolderOffer& offer : folders)
        if (offer.key) text += std::string(offer.key->kind) + ": " + offer.folder + "\n";
    return text + "Show their pictures in the lists? Imports still go to your own library folders.";
}

}  // namespace vt
