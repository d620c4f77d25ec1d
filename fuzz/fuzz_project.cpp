// Opening a project: a project file comes from anywhere (the desktop, a mail, a card), so its
// bytes are untrusted. They go through the real opening path: written to a file, unpacked into a
// work folder, and the settings, slot bitmaps and slot recipes loaded into a composition.

#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Settings.h"
#include "base/PosixFile.h"
#include "canvas/Composition.h"
#include "framing/Layouts.h"
#include "project/ProjectFile.h"
#include "project/ProjectRecipes.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string& ScratchPath() {
    static std::string path;
    return path;
}

void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchPath(), ignored);
}

// A private folder made once for the whole run and removed at its end; every input reuses it, as
// the program reuses its open work folder.
const std::string& Scratch() {
    std::string& folder = ScratchPath();
    if (folder.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vt-fuzz-project-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        folder = pattern + "/";
        std::atexit(RemoveScratch);
    }
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string project = Scratch() + "input.varnPrj";
    {
        vt::UniqueFd fd = vt::OpenFile(project, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Check(fd && vt::WriteAll(fd.get(), data, size) && fd.Close());
    }
    vt::AppSettings settings;
    settings.appFolder = Scratch() + "program/";
    std::vector<std::string> files;
    vt::Composition composition;
    vt::LoadSettingsOrProject(project, Scratch() + vt::kOpenWorkFolder, files, settings, composition,
                              Scratch() + "home/");
    // Whatever the bytes, the project stays within its entry limit and a template is chosen.
    Check(files.size() <= vt::kMaxProjectEntries);
    Check(composition.templateId() >= 0 || composition.templateId() == vt::kFreeAssembly);
    // Every slot picture is one a slot can use, whatever size the bytes claimed.
    for (const vt::ComData& slot : composition.slotArray()) {
        if (slot.used != 1) continue;
        Check(slot.framedBitmap && slot.framedBitmap->IsValid());
        for (const vt::DeviceBitmap& picture : {slot.framedBitmap, slot.frameBitmap, slot.unframedBitmap})
            Check(!picture || uint64_t(picture->Width()) * picture->Height() <= vt::kMaxSlotPicturePixels);
        // A recipe is within a project's bounds, and each of its sources is a file the opening
        // unpacked, never a path the bytes name.
        if (!slot.recipe) continue;
        Check(vt::RecipeFitsProject(*slot.recipe));
        auto unpacked = [&](const vt::SourceFile& file) {
            Check(file.Empty() || (std::find(files.begin() + 1, files.end(), file.path) != files.end() &&
                                   vt::StillSame(file)));
        };
        unpacked(slot.recipe->photo);
        unpacked(slot.recipe->frame);
        for (const vt::RecipeStep& step : slot.recipe->steps)
            for (const vt::RecipeLayer& layer : step.layers) unpacked(layer.sticker);
    }
    return 0;
}
