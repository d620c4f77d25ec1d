// tessaly project: framed pictures saved as a project in the slots of a layout; a project's
// entries listed, or unpacked into a folder.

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

int List(const Args& args) {
    if (args.size() != 1) return ProjectUsage("project list takes one project file");
    const std::string work = PrivateTempFolder();
    if (work.empty()) return Failure(args[0], "no private temporary folder");
    std::vector<std::string> files;
    const UnpackResult result = UnpackProject(args[0], work + kOpenWorkFolder, files);
    if (files.empty())
        return Failure(args[0], result.message.empty() ? "not a readable project" : result.message);
    for (size_t i = 0; i < files.size(); ++i) {
        struct stat st {};
        ::stat(files[i].c_str(), &st);
        std::printf("%zu %s %lld\n", i + 1, GetPathPart(files[i], PathPart::NameAndExtension).c_str(),
                    static_cast<long long>(st.st_size));
    }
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
