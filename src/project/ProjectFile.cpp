#include "project/ProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "app/FileUtil.h"
#include "base/PosixFile.h"
#include "framing/Layouts.h"
#include "imaging/codecs/Codecs.h"

namespace vt {

namespace {

// An entry's length as the project stores it before the entry: 32 bits, least significant first.
bool WriteEntryLength(int out, uint32_t size) {
    const uint8_t length[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
    return WriteAll(out, length, 4);
}

// Appends one whole file to the project; false when it is missing, empty, unreadable or too big
// for the 32-bit length.
bool AppendEntry(int out, const std::string& file) {
    struct stat st {};
    UniqueFd in = OpenRegularFile(file, &st);
    if (!in || st.st_size <= 0 || uint64_t(st.st_size) > 0xFFFFFFFFu) return false;
    const uint32_t size = uint32_t(st.st_size);
    return WriteEntryLength(out, size) && CopyBytes(in.get(), out, size);
}

// A slot picture from a project entry (its bytes, and the file they were unpacked to); the fourth
// byte of its pixels carries nothing.
DeviceBitmap LoadSlotBitmap(std::span<const uint8_t> bytes, const std::string& path) {
    Picture p;
    // The bitmaps this program writes take the fast path; anything else the general reader.
    const bool own = codecs::DecodeBmp32Slot(bytes, p);
    if (!own) {
        if (!p.Load(path, kTypeBmp)) return nullptr;
        p.AlphaDelete();
    }
    return MakeDeviceBitmap(std::move(p));
}

// Reads the values a project (or the settings file) sets.
void ReadSharedSettings(const std::string& file, AppSettings& s) {
    const char* sec = kSettingSection;
    s.captureDelay = ReadIniInt(file, sec, "Capture_delay");
    s.currentPath = ReadIniString(file, sec, "PathCurrent", kMaxPathValue);
    s.savePath = ReadIniString(file, sec, "PathSave", kMaxPathValue);
    // A library folder the file leaves out keeps the one in use: an empty folder would send
    // imports and shots to the root of the file system.
    for (const LibraryFolderKey& e : kLibraryFolderKeys) {
        std::string value = ReadIniString(file, sec, e.key, kMaxPathValue);
        if (!value.empty()) s.*e.field = std::move(value);
    }
    s.maskFolder = ReadIniString(file, sec, "PathMask", kMaxPathValue);
    s.baseMapFolder = ReadIniString(file, sec, "PathBaseMap", kMaxPathValue);
    // The print size is never written by the program; a file without it keeps the one in use.
    s.printWidth = ReadIniInt(file, sec, "PrintWidth", s.printWidth);
    s.printHeight = ReadIniInt(file, sec, "PrintHeight", s.printHeight);
}

}  // namespace

std::vector<uint8_t> SlotBitmapFile(const Picture& picture) { return codecs::EncodeBmp32Slot(picture); }

namespace {

// Writes the project through a temporary file beside it: appendAll fills it, and only a file that
// is whole and on the disk (fsync before the rename) replaces the project, so a crash after a save
// never leaves a damaged one.
template <class AppendAll>
bool WriteProjectFile(const std::string& projectPath, AppendAll appendAll) {
    std::string temp = projectPath + ".XXXXXX";
    UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (!out) return false;
    bool ok = appendAll(out.get());
    ok = ok && ::fchmod(out.get(), NewFileMode()) == 0;
    ok = ok && ::fsync(out.get()) == 0;
    ok = out.Close() && ok;
    if (ok) ok = ::rename(temp.c_str(), projectPath.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool AppendBytes(int out, const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return false;
    return WriteEntryLength(out, uint32_t(bytes.size())) && WriteAll(out, bytes.data(), bytes.size());
}

}  // namespace

bool PackFiles(const std::vector<std::string>& files, const std::string& projectPath) {
    if (files.empty()) return true;
    return WriteProjectFile(projectPath, [&](int out) {
        for (const std::string& file : files)
            if (!AppendEntry(out, file)) return false;
        return true;
    });
}

namespace {

// One entry's bytes, read once (left uninitialised until then: they can be megabytes).
struct ProjectEntry {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

// Unpacks the project's entries into files (see UnpackProject); with kept, the entries' bytes are
// kept too, so that the caller need not read the files back.
void Unpack(const std::string& projectPath, const std::string& workFolder,
            std::vector<std::string>& projectFiles, std::vector<ProjectEntry>* kept) {
    struct stat st {};
    UniqueFd in = OpenRegularFile(projectPath, &st);
    if (!in) return;
    const std::string folder = WithSlash(workFolder);
    EnsureFolder(folder);
    projectFiles.clear();
    if (kept) kept->clear();
    uint64_t left = st.st_size > 0 ? uint64_t(st.st_size) : 0;
    for (size_t k = 1; k <= kMaxProjectEntries; ++k) {
        uint8_t length[4];
        if (ReadFull(in.get(), length, 4) != 4) break;
        left = left >= 4 ? left - 4 : 0;
        const uint32_t size = uint32_t(length[0]) | uint32_t(length[1]) << 8 | uint32_t(length[2]) << 16 |
                              uint32_t(length[3]) << 24;
        const std::string target =
            k == 1 ? folder + kSettingsFileName : folder + std::to_string(k - 2) + ".bmp";
        // A new file rather than the last open's truncated: the file system then does not push the
        // old one's replacement to the disk at every close.
        ::unlink(target.c_str());
        UniqueFd out = OpenFile(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (!out) break;
        bool ok;
        if (kept && size <= left) {
            // Only what the file really holds is allocated.
            ProjectEntry bytes{std::make_unique_for_overwrite<uint8_t[]>(size), size};
            ok = ReadFull(in.get(), bytes.data.get(), size) == ssize_t(size) &&
                 WriteAll(out.get(), bytes.data.get(), size) && out.Close();
            if (ok) kept->push_back(std::move(bytes));
        } else {
            // Copied in pieces: a length the file does not hold is never allocated.
            ok = !kept && CopyBytes(in.get(), out.get(), size) && out.Close();
        }
        if (!ok) {
            ::unlink(target.c_str());
            break;
        }
        left -= size;
        projectFiles.push_back(target);
    }
}

}  // namespace

void UnpackProject(const std::string& projectPath, const std::string& workFolder,
                   std::vector<std::string>& projectFiles) {
    Unpack(projectPath, workFolder, projectFiles, nullptr);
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
    WriteIniInt(settingsFile, kSettingSection, "AssembleId", composition.templateId());

    // The slot pictures go from memory straight into the project, with no scratch copies on disk.
    std::vector<DeviceBitmap> pictures;
    std::string used;
    const auto& slots = composition.slotArray();
    for (size_t i = 0; i < slots.size(); ++i) {
        const ComData& slot = slots[i];
        if (slot.used != 1) continue;
        // A slot made without a frame is saved with a blank one: every pixel see-through.
        const DeviceBitmap frame = slot.frameBitmap ? slot.frameBitmap : composition.emptySlotBitmap();
        const DeviceBitmap unframed = slot.unframedBitmap ? slot.unframedBitmap : slot.framedBitmap;
        pictures.insert(pictures.end(), {slot.framedBitmap, frame, unframed});
        used += std::to_string(i) + ",";
    }
    WriteIniString(settingsFile, kSettingSection, "AssembleUsed", used);
    const bool written = WriteProjectFile(projectPath, [&](int out) {
        if (!AppendEntry(out, settingsFile)) return false;
        for (const DeviceBitmap& picture : pictures)
            if (!picture || !AppendBytes(out, SlotBitmapFile(*picture))) return false;
        return true;
    });
    if (!written) {
        message = "The project could not be saved to " + projectPath + ".";
        return false;
    }
    return true;
}

void LoadSettingsOrProject(const std::string& projectPath, const std::string& openWorkFolder,
                           std::vector<std::string>& projectFiles, AppSettings& settings,
                           Composition& composition, const std::string& homeFolder) {
    if (projectPath.empty()) {
        ReadSharedSettings(settings.settingsFile, settings);
        if (settings.currentPath.empty()) settings.currentPath = homeFolder;
        composition.ChooseTemplate(0);
        return;
    }
    std::vector<ProjectEntry> entries;
    Unpack(projectPath, openWorkFolder, projectFiles, &entries);
    if (projectFiles.empty()) {
        if (composition.templateId() < 0) composition.ChooseTemplate(0);
        return;
    }
    const std::string& ini = projectFiles[0];
    ReadSharedSettings(ini, settings);
    if (settings.currentPath.empty()) settings.currentPath = settings.appFolder;
    int templateId = ReadIniInt(ini, kSettingSection, "AssembleId");
    if (!(templateId >= 0 && templateId < kTemplateCount) && templateId != kFreeAssembly) templateId = 0;
    composition.ChooseTemplate(templateId);
    const std::vector<int> used =
        ParseUsedSlots(ReadIniString(ini, kSettingSection, "AssembleUsed", kMaxPathValue));

    // Slot triples follow the settings file in the order of the used slot numbers.
    size_t i = 1;
    const int slotCount = int(composition.slotArray().size());
    for (int j = 0; j < kMaxSlots; ++j) {
        if (std::find(used.begin(), used.end(), j) == used.end()) continue;
        if (j >= slotCount || i + 2 >= projectFiles.size()) break;
        auto load = [&](size_t k) {
            return LoadSlotBitmap({entries[k].data.get(), entries[k].size}, projectFiles[k]);
        };
        composition.RestoreSlot(j, load(i), load(i + 1), load(i + 2));
        i += 3;
    }
}

}  // namespace vt
