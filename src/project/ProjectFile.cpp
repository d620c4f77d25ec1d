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
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <system_error>

#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "base/PosixFile.h"
#include "framing/Layouts.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/dib_io.h"
#include "project/ProjectRecipes.h"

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
// What the entries after the settings file may hold together: sixteen slots of the largest
// pictures and the originals.
constexpr uint64_t kMaxEntriesBytes = 3 * kMaxSlots * kMaxSlotEntryBytes + kMaxOriginalsBytes;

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

// Reads size bytes at offset, going on after interrupted and partial reads; the bytes read.
ssize_t ReadAt(int fd, void* data, size_t size, uint64_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(data) + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return ssize_t(done);
}

// Every entry's length read before anything is written: a project whose entries claim more than a
// project may hold is refused whole, however much of it is really there. Where the entries end or
// one is cut short, the unpacking itself says.
std::optional<UnpackResult> CheckEntrySizes(int fd, uint64_t fileSize, uint64_t settingsSize) {
    uint64_t offset = 4 + settingsSize, total = 0;
    for (size_t k = 2; k <= kMaxProjectEntries; ++k) {
        uint8_t length[4];
        if (ReadAt(fd, length, 4, offset) != 4) break;
        offset += 4;
        const uint64_t size = uint64_t(length[0]) | uint64_t(length[1]) << 8 | uint64_t(length[2]) << 16 |
                              uint64_t(length[3]) << 24;
        if (size > kMaxOriginalBytes)
            return Ended(UnpackResult::kTooLarge, "entry " + std::to_string(k) + " claims " +
                                                      std::to_string(size) +
                                                      " bytes, more than the 256 MiB an entry may hold: "
                                                      "nothing was unpacked");
        if (size > fileSize - std::min(offset, fileSize)) break;
        total += size;
        if (total > kMaxEntriesBytes)
            return Ended(UnpackResult::kTooLarge,
                         "its pictures and originals add up to more than a project may hold: nothing was "
                         "unpacked");
        offset += size;
    }
    return std::nullopt;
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

    if (std::optional<UnpackResult> refused = CheckEntrySizes(in.get(), uint64_t(st.st_size), settingsSize))
        return *refused;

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
    // Only the slot pictures are decoded, so only their bytes are kept; originals go to files.
    size_t lastSlotEntry = kMaxProjectEntries;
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
        if (kept && (k == 1 || (k <= lastSlotEntry && size <= kMaxSlotEntryBytes))) {
            // Only what the file really holds is allocated, and only what a slot can use.
            ProjectEntry bytes{std::make_unique_for_overwrite<uint8_t[]>(size_t(size)), size_t(size)};
            ok = ReadFull(in.get(), bytes.data.get(), size) == ssize_t(size) &&
                 WriteAll(out.get(), bytes.data.get(), size) && out.Close();
            if (ok && k == 1) {
                const IniText ini(std::string(reinterpret_cast<const char*>(bytes.data.get()), bytes.size));
                lastSlotEntry = FirstOriginalEntry(ini) - 1;
            }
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

size_t FirstOriginalEntry(const IniText& settings) {
    return 2 + 3 * ParseUsedSlots(PathValue(settings, "AssembleUsed")).size();
}

namespace {

int64_t ModifiedNs(const struct stat& st) {
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The line end a settings text already uses (of its first line), so that added lines match it.
std::string LineEndOf(std::string_view text) {
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || text[end] == '\n') return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

// The originals a save packs: each source file the recipes name that is still the file a recipe
// was made from, once, in the order the recipes name them. Each is held open from the moment it is
// found the same until it is packed, so that what is packed is the file that was checked.
class OriginalsPlan {
public:
    struct Original {
        std::string path;
        UniqueFd fd;
        uint64_t size = 0;
        int64_t modifiedNs = 0;
        dev_t device = 0;
        ino_t inode = 0;
    };

    explicit OriginalsPlan(size_t firstEntry) : firstEntry_(firstEntry) {}

    // What the source's key says: the entry of its copy, or why it has none.
    std::string Place(const SourceFile& file) {
        for (size_t i = 0; i < packed_.size(); ++i)
            if (packed_[i].path == file.path) return Same(packed_[i], file) ? Entry(i) : "changed";
        struct stat st {};
        UniqueFd fd = OpenRegularFile(file.path, &st);
        if (!fd) return "gone";
        Original found{file.path, std::move(fd), uint64_t(st.st_size), ModifiedNs(st), st.st_dev, st.st_ino};
        if (!Same(found, file)) return "changed";
        // The same file by another name (a link) is packed once too.
        for (size_t i = 0; i < packed_.size(); ++i)
            if (packed_[i].device == found.device && packed_[i].inode == found.inode) return Entry(i);
        if (found.size == 0) return "empty";
        if (found.size > kMaxOriginalBytes) return "too large";
        if (packed_.size() >= kMaxProjectOriginals || bytes_ + found.size > kMaxOriginalsBytes)
            return "no room";
        bytes_ += found.size;
        packed_.push_back(std::move(found));
        return Entry(packed_.size() - 1);
    }

    size_t Mark() const { return packed_.size(); }
    // The originals placed since the mark are not packed after all.
    void Rollback(size_t mark) {
        while (packed_.size() > mark) {
            bytes_ -= packed_.back().size;
            packed_.pop_back();
        }
    }
    std::vector<Original>& packed() { return packed_; }

private:
    static bool Same(const Original& o, const SourceFile& file) {
        return o.size == file.size && o.modifiedNs == file.modifiedNs;
    }
    std::string Entry(size_t i) const { return std::to_string(firstEntry_ + i); }

    size_t firstEntry_;
    uint64_t bytes_ = 0;
    std::vector<Original> packed_;
};

// The settings text as packed: without recipe sections an earlier save left in it, with a section
// for each used slot whose recipe a project can keep. A recipe that would make the packed file
// larger than a settings file may be is left out, with its originals.
std::string PackedSettings(const std::string& settings, const Composition& composition, OriginalsPlan& plan) {
    std::string packed = WithoutRecipeSections(settings);
    const std::string eol = LineEndOf(settings);
    const auto& slots = composition.slotArray();
    for (size_t i = 0; i < slots.size(); ++i) {
        const ComData& slot = slots[i];
        if (!slot.used || !slot.recipe || !RecipeFitsProject(*slot.recipe)) continue;
        const size_t mark = plan.Mark();
        const std::string section = RecipeSection(
            int(i), *slot.recipe, [&plan](const SourceFile& file) { return plan.Place(file); }, eol);
        const bool join = !packed.empty() && packed.back() != '\n' && packed.back() != '\r';
        if (packed.size() + (join ? eol.size() : 0) + section.size() > kMaxIniFileBytes) {
            plan.Rollback(mark);
            continue;
        }
        if (join) packed += eol;
        packed += section;
    }
    return packed;
}

bool WriteEntryLength(int fd, uint64_t size) {
    const uint8_t length[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    return WriteAll(fd, length, 4);
}

}  // namespace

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
    std::string settings;
    if (!WriteIniString(settingsFile, kSettingSection, "AssembleUsed", used) ||
        !ReadWholeFile(settingsFile, settings) || settings.empty() ||
        std::find(pictures.begin(), pictures.end(), nullptr) != pictures.end()) {
        message = notSaved;
        return false;
    }
    OriginalsPlan plan(1 + pictures.size() + 1);
    const std::string packed = PackedSettings(settings, composition, plan);

    // Written piece by piece: the originals can be far larger than anything worth holding in memory.
    std::string why;
    auto fill = [&](int fd) {
        if (packed.size() > 0xFFFFFFFFu || !WriteEntryLength(fd, packed.size()) ||
            !WriteAll(fd, packed.data(), packed.size()))
            return false;
        for (const DeviceBitmap& picture : pictures) {
            const std::vector<uint8_t> bytes = SlotBitmapFile(*picture);
            if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) {
                errno = EINVAL;
                return false;
            }
            if (!WriteEntryLength(fd, bytes.size()) || !WriteAll(fd, bytes.data(), bytes.size()))
                return false;
        }
        for (OriginalsPlan::Original& original : plan.packed()) {
            if (!WriteEntryLength(fd, original.size)) return false;
            struct stat now {};
            if (!CopyBytes(original.fd.get(), fd, original.size) || ::fstat(original.fd.get(), &now) != 0 ||
                uint64_t(now.st_size) != original.size || ModifiedNs(now) != original.modifiedNs) {
                why = " " + original.path + " changed while it was being saved.";
                errno = EAGAIN;
                return false;
            }
        }
        return true;
    };
    if (!WriteFileAtomically(projectPath, fill)) {
        message = notSaved + why;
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

    // A recipe's sources are the project's own unpacked originals, never a path its keys name.
    const RecipeSections recipes(ini.text());
    const size_t firstOriginal = FirstOriginalEntry(ini);
    std::map<uint64_t, SourceFile> unpacked;
    auto resolve = [&](uint64_t entry, std::optional<uint64_t> recordedSize) -> SourceFile {
        if (entry < firstOriginal || entry > projectFiles.size() || !recordedSize) return {};
        auto [it, fresh] = unpacked.try_emplace(entry);
        if (fresh) it->second = DescribeFile(projectFiles[entry - 1]);
        return it->second.size == *recordedSize ? it->second : SourceFile{};
    };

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
        RecipeRef recipe;
        if (const RecipeKeys* keys = recipes.Slot(j))
            if (std::optional<SlotRecipe> read = ReadRecipe(*keys, resolve))
                recipe = MakeRecipe(std::move(*read));
        composition.RestoreSlot(j, framed, frame, unframed, std::move(recipe));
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
