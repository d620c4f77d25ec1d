// Undo in the main window: one step back or forward for a full 13-slot layout, and the memory
// fifty steps keep beyond the assembly itself (the steps share the slotCount' pictures).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractButton>
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "CameraPhoto.h"
#include "app/IniFile.h"
#include "app/Registry.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "canvas/AssemblyHistory.h"
#include "framing/Layouts.h"
#include "main/DlgZembra.h"
#include "main/ZembraControls.h"

namespace {

namespace fs = std::filesystem;

// A main window over a scratch folder with four generated photos and an empty frame folder. The
// constructor puts the pictures, settings file and registry value in place before it builds the
// window.
struct Window {
    vt::AppSettings settings;
    vt::CZembraApp app;
    std::unique_ptr<vt::RegistryStore> registry;
    std::unique_ptr<vt::DlgZembra> window;

    Window() {
        const fs::path root = vt::bench::ScratchFolder("vt-bench-undo-");
        fs::create_directories(root / "Photo");
        fs::create_directories(root / "Frame");
        fs::create_directories(root / "tmp");
        for (int i = 0; i < 4; ++i) {
            vt::Picture photo;
            // The index i shifts red and blue so that the four photos differ. Red may wrap: at x =
            // 1599 and i = 3 it is 228 + 120 = 348, stored as 92.
            photo.Create(1600, 1200, 24);
            for (uint32_t y = 0; y < 1200; ++y)
                for (uint32_t x = 0; x < 1600; ++x)
                    photo.SetPixelColor(
                        x, y, vt::MakeRgb(uint8_t(x / 7 + i * 40), uint8_t(y / 5), uint8_t(i * 60)));
            photo.Save((root / "Photo" / ("p" + std::to_string(i) + ".jpg")).string(), vt::kTypeJpeg);
        }
        settings.appFolder = settings.dataFolder = root.string() + "/";
        settings.settingsFile = settings.dataFolder + "Varn_Tessaly.ini";
        settings.tempFolder = settings.dataFolder + "tmp/";
        settings.photoFolder = (root / "Photo").string();
        settings.frameFolder = (root / "Frame").string();
        // Copies each folder from its settings member to the settings file, so both agree. It must
        // follow the assignments above.
        for (const vt::LibraryFolderKey& key : vt::kLibraryFolderKeys)
            vt::WriteIniString(settings.settingsFile, vt::kSettingSection, key.key, settings.*key.field);
        app.title = "Varn Tessaly";
        registry = std::make_unique<vt::RegistryStore>(settings.dataFolder + "registry.ini");
        registry->Write(vt::RegistryRoot::LocalMachine, vt::kRegistryKey, "IfFirstRun", "1");
        window = std::make_unique<vt::DlgZembra>(app, settings, *registry, vt::ZembraServices{});
        window->show();
        QCoreApplication::processEvents();
    }
    // The cast is unchecked, so id must belong to a button.
    void Click(int id) { static_cast<QAbstractButton*>(window->control(id))->click(); }
    // The first layout (13 slots), each slot filled by "Generate Photo"; its number of slots.
    size_t FillLayout() {
        Click(vt::kTemplateCheckBoxIds[0]);
        // Read after the click, since that click selects the layout.
        const size_t slotCount = window->composition().slotArray().size();
        for (size_t i = 0; i < slotCount; ++i) {
            Click(vt::zembra::kIdGenerate);
            // Moves on to another photo before the next slot is filled.
            Click(vt::zembra::kIdNextPhoto);
            QCoreApplication::processEvents();
        }
        return slotCount;
    }
};

void BM_UndoRedoStepOfAFullLayout(benchmark::State& state) {
    Window w;
    const size_t slotCount = w.FillLayout();
    w.Click(vt::zembra::kIdClearSlots);
    QCoreApplication::processEvents();
    // UndoStep gets the opposite of this flag: false first, to go back from the cleared layout to
    // the full one, then true to go forward again.
    bool back = true;
    for (auto _ : state) {
        // Between the full layout and the cleared one: every slot changes at each step.
        w.window->UndoStep(!back);
        QCoreApplication::processEvents();
        back = !back;
    }
    state.counters["slots"] = double(slotCount);
}
BENCHMARK(BM_UndoRedoStepOfAFullLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FiftyStepsOfMemory(benchmark::State& state) {
    for (auto _ : state) {
        Window w;
        const size_t slotCount = w.FillLayout();
        // Taken once the layout is filled, so the window and the first fill are left out of the
        // difference.
        const size_t before = mallinfo2().uordblks;
        // Fifty changes: swaps of two slots, each a step holding a whole layout of records.
        for (int step = 0; step < 50; ++step) {
            // Neighbours are swapped in turn, wrapping at the end: with 13 slots, step 0 swaps 0
            // and 1, step 12 swaps 12 and 0, and step 13 starts over. slotCount must not be zero.
            w.window->composition().SwapSlots(step % int(slotCount), (step + 1) % int(slotCount));
            QCoreApplication::processEvents();
        }
        const size_t after = mallinfo2().uordblks;
        state.counters["steps"] = double(w.window->state().history().steps());
        // The sizes are unsigned, so a drop in use is reported as 0 rather than as a huge number.
        // Dividing by 1 << 20 turns bytes into MiB: 5,242,880 becomes 5.
        state.counters["MiB_for_50_steps"] = double(after > before ? after - before : 0) / (1 << 20);
    }
}
// A single iteration is enough, as the result is the memory counter and every iteration would
// build a new window.
BENCHMARK(BM_FiftyStepsOfMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("XDG_CACHE_HOME", (vt::bench::ScratchFolder("vt-bench-undo-") / "cache").c_str(), 1);
    // Each benchmark holds its Window as a local, so none is left when app is destroyed.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(vt::bench::ScratchFolder("vt-bench-undo-"), ignored);
    return 0;
}
