// tessaly project: framed pictures saved as a project in the slots of a layout; a project's
// entries listed (the originals by the slots that use them), or unpacked into a folder.

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "canvas/Composition.h"
#include "framing/Layouts.h"
#include "imaging/Picture.h"
#include "project/ProjectFile.h"
#include "project/ProjectRecipes.h"
#include "tools/tessaly/Arguments.h"

namespace vt::cli {

namespace {

int ProjectUsage(const std::string& message) {
    std::fprintf(stderr,
                 "tessaly: %s\n"
                 "Usage: tessaly project save OUT.varnPrj --template N FRAMED...\n"
                 "       tessaly project list FILE\n"
                 "       tessaly project unpack FILE DIR\n",
                 message.c_str());
    return 2;
}

int Save(const Args& args) {
    std::string layout, out;
    Args framed;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--template" && i + 1 < args.size())
            layout = args[++i];
        else if (out.empty())
            out = args[i];
        else
            framed.push_back(args[i]);
    }
    long number = 0;
    if (out.empty() || !ParseNumber(layout, 1, kTemplateCount, number))
        return ProjectUsage("project save takes an output file, --template N (1..12) and framed pictures");
    // Every picture has its slot, or nothing is saved: a project never drops one silently.
    if (framed.empty()) return Failure(out, "no framed pictures given: nothing was saved");
    Composition composition;
    composition.ChooseTemplate(int(number) - 1);
    const size_t slots = composition.slotArray().size();
    if (framed.size() > slots)
        return Failure(out, "layout " + layout + " has " + std::to_string(slots) + " slots, " +
                                std::to_string(framed.size()) +
                                " framed pictures were given: nothing was saved");
    for (const std::string& file : framed) {
        Picture picture;
        if (!picture.Load(file, PictureTypeFromExtension(file))) return Failure(file, picture.LastError());
        const DeviceBitmap bitmap = MakeDeviceBitmap(std::move(picture));
        composition.PlaceFramedPicture(bitmap, bitmap, nullptr, 255);
    }
    // The packed settings file is a fresh one of this run, not the program's own.
    const std::string work = PrivateTempFolder();
    if (work.empty()) return Failure(out, "no private temporary folder");
    std::string message;
    if (!SaveProject(composition, work + kSettingsFileName, out, message)) return Failure(out, message);
    return 0;
}

// The layout as the user names it (1..12), from the 0-based number the project stores.
std::string LayoutName(const std::optional<std::string>& stored) {
    if (!stored) return "none";
    long id = 0;
    if (ParseNumber(*stored, 0, kTemplateCount - 1, id)) return std::to_string(id + 1);
    if (*stored == std::to_string(kFreeAssembly)) return "free";
    return "unknown (" + *stored + ")";
}

// Text a project holds, fit for a terminal: its control characters shown as '?'.
std::string Sanitized(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// The file name of a path a project records.
std::string Printable(const std::string& path) {
    return Sanitized(GetPathPart(path, PathPart::NameAndExtension));
}

std::string RecordedAs(const RecipeSourceNote& note, const std::string& state) {
    std::string text = " (" + (note.path.empty() ? std::string("no name") : Printable(note.path));
    if (note.size) text += ", " + std::to_string(*note.size) + " bytes";
    return text + (state.empty() ? "" : ", " + state) + ")";
}

// Why a save left a source out, as its key says it.
std::string NotPackedBecause(const std::string& state) {
    static const struct {
        const char* state;
        const char* words;
    } kReasons[] = {
        {"gone", "gone when the project was saved"},
        {"changed", "changed after the slot was made"},
        {"empty", "an empty file"},
        {"too large", "larger than a project holds"},
        {"no room", "no room left in the project"},
    };
    for (const auto& reason : kReasons)
        if (state == reason.state) return reason.words;
    return "the key names no entry: " + Sanitized(state.substr(0, 80));
}

// What each entry after the slots holds, by the recipes that name it, and the sources the
// recipes name that the project does not hold (an opening leaves those out too).
void ListOriginals(const IniText& settings, const std::vector<uint64_t>& sizes,
                   std::vector<std::string>& lines, std::vector<std::string>& missing) {
    const size_t first = FirstOriginalEntry(settings);
    const std::vector<RecipeSourceNote> notes = RecipeSourceNotes(RecipeSections(settings.text()));
    auto use = [](const RecipeSourceNote& note) {
        return note.role + " of slot " + std::to_string(note.slot);
    };
    for (size_t k = first; k <= sizes.size(); ++k) {
        std::string uses;
        const RecipeSourceNote* named = nullptr;
        for (const RecipeSourceNote& note : notes) {
            if (note.entry != k || note.size != sizes[k - 1]) continue;
            uses += (uses.empty() ? "" : ", ") + use(note);
            if (!named) named = &note;
        }
        lines[k - 1] += named ? " original: " + uses + RecordedAs(*named, "") : " original named by no slot";
    }
    for (const RecipeSourceNote& note : notes) {
        std::string state;
        if (!note.entry)
            state = NotPackedBecause(note.state);
        else if (*note.entry < first || *note.entry > sizes.size())
            state = "entry " + std::to_string(*note.entry) + " is none of the project's originals";
        else if (note.size != sizes[*note.entry - 1])
            state = "entry " + std::to_string(*note.entry) + " holds " +
                    std::to_string(sizes[*note.entry - 1]) + " bytes";
        if (!state.empty()) missing.push_back("not packed: " + use(note) + RecordedAs(note, state));
    }
}

int List(const Args& args) {
    if (args.size() != 1) return ProjectUsage("project list takes one project file");
    const std::string work = PrivateTempFolder();
    if (work.empty()) return Failure(args[0], "no private temporary folder");
    std::vector<std::string> files;
    const UnpackResult result = UnpackProject(args[0], work + kOpenWorkFolder, files);
    if (files.empty())
        return Failure(args[0], result.message.empty() ? "not a readable project" : result.message);
    std::vector<std::string> lines, missing;
    std::vector<uint64_t> sizes;
    for (size_t i = 0; i < files.size(); ++i) {
        struct stat st {};
        ::stat(files[i].c_str(), &st);
        sizes.push_back(uint64_t(st.st_size));
        lines.push_back(std::to_string(i + 1) + " " + GetPathPart(files[i], PathPart::NameAndExtension) +
                        " " + std::to_string(sizes.back()));
    }
    ListOriginals(IniFileText(files[0]), sizes, lines, missing);
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    for (const std::string& line : missing) std::printf("%s\n", line.c_str());
    const auto used = IniFileGet(files[0], kSettingSection, "AssembleUsed");
    std::printf("template: %s\nused slots: %s\n",
                LayoutName(IniFileGet(files[0], kSettingSection, "AssembleId")).c_str(),
                used ? used->c_str() : "");
    if (!result.whole()) return Failure(args[0], result.message);
    return 0;
}

// Into a new or empty folder only: nothing there is ever replaced.
int Unpack(const Args& args) {
    if (args.size() != 2) return ProjectUsage("project unpack takes a project file and a folder");
    std::vector<std::string> files;
    const UnpackResult result = UnpackProject(args[0], args[1], files);
    for (const std::string& f : files) std::printf("%s\n", f.c_str());
    if (!result.whole()) return Failure(args[0], result.message);
    return 0;
}

}  // namespace

int ProjectCommand(const Args& args) {
    if (args.empty()) return ProjectUsage("project takes save, list or unpack");
    const Args rest(args.begin() + 1, args.end());
    if (args[0] == "save") return Save(rest);
    if (args[0] == "list") return List(rest);
    if (args[0] == "unpack") return Unpack(rest);
    return ProjectUsage("unknown project command \"" + args[0] + "\"");
}

}  // namespace vt::cli
