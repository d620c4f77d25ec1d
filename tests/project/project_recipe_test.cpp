// Slot recipes in projects: saved as keys of the packed settings file with the originals they name
// packed after the slots, and given back on the unpacked copies. A project from elsewhere never
// makes the program read a path it names, nor hold or write more than a project may carry.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ProjectBytes.h"
#include "TestSupport.h"
#include "app/FileUtil.h"
#include "app/IniFile.h"
#include "base/PosixFile.h"
#include "framing/Layouts.h"
#include "project/ProjectFile.h"
#include "project/ProjectRecipes.h"
#include "support/Pictures.h"

namespace vt {
namespace {

using test::Bytes;
using test::Entries;
using test::Pack;

namespace fs = std::filesystem;

// Every source file a recipe names, in the order a project packs them.
std::vector<SourceFile*> Sources(SlotRecipe& r) {
    std::vector<SourceFile*> out = {&r.photo, &r.frame};
    for (RecipeStep& s : r.steps)
        for (RecipeLayer& l : s.layers)
            if (!l.text) out.push_back(&l.sticker);
    return out;
}

// The recipe without its sources, which an opening changes into the unpacked copies.
SlotRecipe WithoutSources(SlotRecipe r) {
    for (SourceFile* f : Sources(r)) *f = {};
    return r;
}

// A text record with every field away from its default, and a text a settings line would break on.
TextInfo OddText() {
    TextInfo t;
    t.text = " Happy\r\nday = 1; 100% \"fun\" 'x' #tag [box]\r\n\t\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD ";
    t.font = {-48, 3, 900, 450, 700, 1, 1, 1, 238, 3, 2, 4, 34, " Noto Sans; =%"};
    t.fcolor = 0x123456;
    t.align = 2;
    t.smooth = 0;
    t.opaque = 0;
    t.bcolor = 0xABCDEF;
    t.transparency = 0.3f;
    t.outline = 1;
    t.roundRadius = 50;
    return t;
}

struct RecipeProjects : ::testing::Test {
    test::TempDir dir;
    std::string settingsFile = dir.file("Varn_Tessaly.ini");
    std::string project = dir.file("trip.varnPrj");
    std::string openWork = dir.path() + "/open/";
    SourceFile photo, frame, sticker;

    void SetUp() override {
        test::WriteFileText(settingsFile, "[Setting]\nCapture_delay=3\n");
        photo = Saved("IMG_0012.jpg", test::Solid(64, 48, MakeRgb(200, 40, 10)), kTypeJpeg);
        frame = Saved("Gold frame.png", test::Solid(32, 24, MakeRgb(250, 200, 0)), kTypePng);
        sticker = Saved("Nose.png", test::Solid(8, 8, MakeRgb(255, 0, 0)), kTypePng);
    }

    SourceFile Saved(const std::string& name, const Picture& picture, PictureType type) {
        Picture p = picture;
        EXPECT_TRUE(p.Save(dir.file(name), type));
        return DescribeFile(dir.file(name));
    }

    SlotRecipe Full() const {
        SlotRecipe r;
        r.photo = photo;
        r.photoRect = {-12, 5, 333, 250};
        r.frame = frame;
        r.frameLaid = true;
        r.opacity = 137;
        r.background = Rgba{56, 34, 12, 7};
        RecipeLayer stuck;
        stuck.sticker = sticker;
        stuck.place = 3;
        stuck.x = -40;
        stuck.y = -1000000;
        RecipeLayer text;
        text.text = true;
        text.x = 160;
        text.y = 20;
        text.textInfo = OddText();
        r.steps = {{"Blur", {1.5, -0.25, 1e-7}, {}},
                   {"", {}, {stuck, text}},
                   {"Sharpen", {0.1, 0.2, 0.30000000000000004}, {}}};
        return r;
    }

    // Template 0 with these slots filled, each with its recipe.
    Composition WithRecipes(const std::vector<std::pair<int, SlotRecipe>>& slots) const {
        Composition c;
        c.ChooseTemplate(0);
        for (const auto& [slot, recipe] : slots)
            c.RestoreSlot(slot, test::SolidBitmap(test::Shade(slot)),
                          test::SolidBitmap(MakeRgb(255, 255, 255)), test::SolidBitmap(test::Shade(slot + 1)),
                          MakeRecipe(recipe));
        return c;
    }

    void Save(const Composition& c) {
        std::string message;
        ASSERT_TRUE(SaveProject(c, settingsFile, project, message)) << message;
    }

    Composition Open(std::vector<std::string>& files, ProjectOpening* out = nullptr) {
        AppSettings settings;
        settings.appFolder = dir.path() + "/program/";
        Composition c;
        ProjectOpening opening = LoadSettingsOrProject(project, openWork, files, settings, c, "/home/user");
        if (out) *out = opening;
        return c;
    }

    std::string PackedSettings() const {
        const auto entries = Entries(test::ReadFileBytes(project));
        return entries.empty() ? "" : std::string(entries[0].begin(), entries[0].end());
    }

    // The project with another packed settings file, its other entries kept.
    void RewriteSettings(const std::string& text) {
        auto entries = Entries(test::ReadFileBytes(project));
        ASSERT_FALSE(entries.empty());
        entries[0] = Bytes(text);
        test::WriteFileBytes(project, Pack(entries));
    }
};

// Where an opened source points: nothing, an entry the opening unpacked, or somewhere else.
std::string Where(const SourceFile& f, const std::vector<std::string>& files) {
    if (f.Empty()) return "none";
    for (size_t k = 0; k < files.size(); ++k)
        if (files[k] == f.path) return "entry " + std::to_string(k + 1);
    return "elsewhere: " + f.path;
}

TEST_F(RecipeProjects, RecipesComeBackWithTheirOriginalsUnpacked) {
    SlotRecipe shot;  // a camera shot: no file to read again, the frame in the picture
    shot.frame = frame;
    SlotRecipe longest;
    RecipeLayer text;
    text.text = true;
    for (size_t i = 0; text.textInfo.text.size() < TextInfo::kMaxText; ++i)
        text.textInfo.text += "\r\n=;%"[i % 5];
    text.textInfo.font.faceName = std::string(TextInfo::kMaxFaceName, '=');
    longest.steps = {{"", {}, {text}}};
    SlotRecipe many;
    many.photo = photo;
    for (int i = 0; i < 40; ++i)
        many.steps.push_back({"Effect " + std::to_string(i), {i * 0.1, -5e-324, 1.7976931348623157e308}, {}});
    const struct Case {
        const char* name;
        int slot;
        SlotRecipe recipe;
    } cases[] = {
        {"every field, a sticker and a text with CR LF, '=' and ';'", 0, Full()},
        {"a shot", 2, shot},
        {"the longest text and face name", 5, longest},
        {"forty steps, values at the ends of the range", 12, many},
    };
    std::vector<std::pair<int, SlotRecipe>> slots;
    for (const Case& c : cases) slots.emplace_back(c.slot, c.recipe);
    const std::string own = test::ReadFileText(settingsFile);
    Save(WithRecipes(slots));
    // The program's own settings file gets the used slots as before, never a recipe.
    EXPECT_EQ(test::ReadFileText(settingsFile), own + "AssembleId=0\nAssembleUsed=0,2,5,12,\n");

    std::vector<std::string> files;
    const Composition opened = Open(files);
    ASSERT_EQ(files.size(), 1u + 4 * 3 + 3);  // photo, frame and sticker once each
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecipeRef& got = opened.slotArray()[size_t(c.slot)].recipe;
        ASSERT_TRUE(got);
        EXPECT_EQ(WithoutSources(*got), WithoutSources(c.recipe));
        SlotRecipe saved = c.recipe, back = *got;
        const std::vector<SourceFile*> before = Sources(saved), after = Sources(back);
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i]->Empty()) {
                EXPECT_TRUE(after[i]->Empty()) << i;
                continue;
            }
            EXPECT_EQ(Where(*after[i], files).rfind("entry ", 0), 0u) << Where(*after[i], files);
            EXPECT_TRUE(StillSame(*after[i])) << i;
            EXPECT_EQ(after[i]->size, before[i]->size) << i;
            EXPECT_EQ(test::ReadFileBytes(after[i]->path), test::ReadFileBytes(before[i]->path)) << i;
        }
    }
    // The photo's copy is a JPEG named like the slot bitmaps: read by what it is, whatever the name
    // or the type a reader guesses from it.
    const std::string copy = opened.slotArray()[0].recipe->photo.path;
    EXPECT_EQ(GetPathPart(copy, PathPart::Extension), ".bmp");
    for (const PictureType type : {PictureTypeFromExtension(copy), kTypeUnknown, kTypePng}) {
        Picture full, reduced;
        ASSERT_TRUE(full.Load(copy, type)) << type << full.LastError();
        ASSERT_TRUE(reduced.LoadReduced(copy, type, 16, 12)) << type << reduced.LastError();
        for (const Picture* p : {&full, &reduced}) {
            EXPECT_EQ(p->Type(), kTypeJpeg);
            EXPECT_NEAR(p->PixelColor(p->Width() / 2, p->Height() / 2).r, 200, 4) << type;
            EXPECT_NEAR(p->PixelColor(p->Width() / 2, p->Height() / 2).g, 40, 4) << type;
        }
        EXPECT_EQ(full.Width(), 64u);
    }
}

// A file two slots share is packed once, a link to a packed file too; the slot triples stay where
// they always were, the originals after them in the order the recipes name them.
TEST_F(RecipeProjects, SharedOriginalsArePackedOnceAfterTheSlots) {
    const std::string link = dir.file("frame link.png");
    ASSERT_EQ(::link(frame.path.c_str(), link.c_str()), 0);
    SlotRecipe a;
    a.photo = photo;
    a.frame = frame;
    SlotRecipe b = a;
    RecipeLayer linked;
    linked.sticker = DescribeFile(link);
    b.steps = {{"", {}, {linked}}};
    Save(WithRecipes({{1, a}, {4, b}}));

    const auto entries = Entries(test::ReadFileBytes(project));
    ASSERT_EQ(entries.size(), 1u + 2 * 3 + 2);
    for (size_t k = 1; k <= 6; ++k) EXPECT_EQ(entries[k][0], 'B') << "entry " << k + 1 << " is a slot bitmap";
    EXPECT_EQ(entries[7], test::ReadFileBytes(photo.path));
    EXPECT_EQ(entries[8], test::ReadFileBytes(frame.path));
    const IniText packed(PackedSettings());
    EXPECT_EQ(packed.Get("Slot 1", "Photo"), "8");
    EXPECT_EQ(packed.Get("Slot 4", "Photo"), "8");
    EXPECT_EQ(packed.Get("Slot 4", "Frame"), "9");
    EXPECT_EQ(packed.Get("Slot 4", "Step1.Layer1.Sticker"), "9");
    EXPECT_EQ(packed.Get("Slot 4", "Photo.Path"), photo.path);
    EXPECT_EQ(packed.Get("Slot 4", "Photo.Size"), std::to_string(photo.size));
    EXPECT_EQ(packed.Get("Slot 4", "Photo.Time"), std::to_string(photo.modifiedNs));
    EXPECT_EQ(packed.Get("Setting", "AssembleUsed"), "1,4,");

    std::vector<std::string> files;
    const Composition opened = Open(files);
    const RecipeRef& first = opened.slotArray()[1].recipe;
    const RecipeRef& second = opened.slotArray()[4].recipe;
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Where(first->photo, files), "entry 8");
    EXPECT_EQ(Where(second->photo, files), "entry 8");
    EXPECT_EQ(Where(second->frame, files), "entry 9");
    EXPECT_EQ(Where(second->steps[0].layers[0].sticker, files), "entry 9");
}

// A source changed or gone since its slot was made is not packed, and its key says so; the
// opened slot's source is then empty. The packed settings file is the program's own, line for
// line, without recipe sections an earlier save left in it.
TEST_F(RecipeProjects, ChangedOrGoneSourcesStayOutAndOnlyThePackedCopyHasRecipes) {
    const std::string own =
        "; the user's own\r\n[Setting]\r\nCapture_delay=3\r\n[Slot 4]\r\nRecipe=1\r\nOpacity=3\r\n"
        "[slot  09]\r\nX=1\r\n[Slots]\r\nkept=1";
    test::WriteFileText(settingsFile, own);
    SlotRecipe recipe = Full();
    recipe.photo.modifiedNs -= 1;  // the photo was changed after the slot was made
    ASSERT_EQ(::unlink(frame.path.c_str()), 0);
    Save(WithRecipes({{0, recipe}}));

    const std::string used = "AssembleId=0\r\nAssembleUsed=0,\r\n";
    EXPECT_EQ(test::ReadFileText(settingsFile),
              "; the user's own\r\n[Setting]\r\nCapture_delay=3\r\n" + used +
                  "[Slot 4]\r\nRecipe=1\r\nOpacity=3\r\n[slot  09]\r\nX=1\r\n[Slots]\r\nkept=1");
    const std::string packed = PackedSettings();
    const std::string head = "; the user's own\r\n[Setting]\r\nCapture_delay=3\r\n" + used +
                             "[Slots]\r\nkept=1\r\n[Slot 0]\r\nRecipe=1\r\nPhoto=changed\r\n";
    EXPECT_EQ(packed.substr(0, head.size()), head);
    EXPECT_NE(packed.find("\r\nFrame=gone\r\n"), std::string::npos) << packed;
    EXPECT_NE(packed.find("\r\nStep2.Layer1.Sticker=5\r\n"), std::string::npos) << packed;
    EXPECT_EQ(Entries(test::ReadFileBytes(project)).size(), 1u + 3 + 1);

    std::vector<std::string> files;
    const RecipeRef got = Open(files).slotArray()[0].recipe;
    ASSERT_TRUE(got);
    EXPECT_EQ(Where(got->photo, files), "none");
    EXPECT_EQ(Where(got->frame, files), "none");
    EXPECT_EQ(Where(got->steps[1].layers[0].sticker, files), "entry 5");
    EXPECT_EQ(WithoutSources(*got), WithoutSources(recipe));
}

// Recipe keys from elsewhere: a source comes only from the project's own originals, and a recipe
// that cannot be read whole gives none; a project without recipe keys opens as it always did.
TEST_F(RecipeProjects, RecipeKeysFromElsewhereNeverReachOutsideTheProject) {
    Save(WithRecipes({{0, Full()}}));
    const std::string saved = PackedSettings();
    auto set = [](const char* key, std::string value) {
        return [key, value](std::string text) {
            IniText ini(std::move(text));
            EXPECT_TRUE(ini.Set("Slot 0", key, value)) << key;
            return ini.text();
        };
    };
    auto drop = [](const char* key) {
        return [key](std::string text) {
            const size_t at = text.find("\n" + std::string(key) + "=");
            EXPECT_NE(at, std::string::npos) << key;
            return text.erase(at + 1, text.find('\n', at + 1) - at);
        };
    };
    const std::string as = "photo entry 5, frame entry 6, 3 steps";
    const std::string noPhoto = "photo none, frame entry 6, 3 steps";
    const struct Case {
        const char* name;
        std::function<std::string(std::string)> edit;
        std::string expected;
    } cases[] = {
        {"as saved", [](std::string t) { return t; }, as},
        {"no recipe keys, as before recipes", [](std::string t) { return WithoutRecipeSections(t); },
         "no recipe"},
        {"a photo key naming /etc/passwd", set("Photo", "/etc/passwd"), noPhoto},
        {"a photo path naming /etc/passwd", set("Photo.Path", "/etc/passwd"), as},
        {"a photo entry past the last", set("Photo", "999"), noPhoto},
        {"a photo entry holding a slot picture", set("Photo", "2"), noPhoto},
        {"a photo entry holding the settings file", set("Photo", "1"), noPhoto},
        {"a photo entry 0", set("Photo", "0"), noPhoto},
        {"a negative photo entry", set("Photo", "-5"), noPhoto},
        {"the frame's entry with the photo's size", set("Photo", "6"), noPhoto},
        {"a size that is not the entry's", set("Photo.Size", "12"), noPhoto},
        {"no size", drop("Photo.Size"), noPhoto},
        {"a used list naming more slots than the project holds",
         [](std::string t) {
             IniText ini(std::move(t));
             ini.Set("Setting", "AssembleUsed", "0,1,");
             return ini.text();
         },
         "photo none, frame none, 3 steps"},
        {"a second section of the slot's name",
         [](std::string t) { return t + "[SLOT 0]\nPhoto=/etc/passwd\nOpacity=1\n"; }, as},
        {"a text over the limit", set("Step2.Layer2.Text", std::string(TextInfo::kMaxText + 1, 'a')),
         "no recipe"},
        {"a face name over the limit", set("Step2.Layer2.Face", std::string(TextInfo::kMaxFaceName + 1, 'F')),
         "no recipe"},
        {"a broken escape", set("Step2.Layer2.Text", "ab%4"), "no recipe"},
        {"an escape of no hex digits", set("Step2.Layer2.Text", "%zz"), "no recipe"},
        {"opacity 256", set("Opacity", "256"), "no recipe"},
        {"opacity with a sign", set("Opacity", "+12"), "no recipe"},
        {"opacity followed by letters", set("Opacity", "12x"), "no recipe"},
        {"more steps than a project keeps", set("Steps", "1001"), "no recipe"},
        {"more steps than keys", set("Steps", "4"), "no recipe"},
        {"no step count", drop("Steps"), "no recipe"},
        {"more layers than a project keeps", set("Step2.Layers", "257"), "no recipe"},
        {"a rectangle of three numbers", set("PhotoRect", "1,2,3"), "no recipe"},
        {"a rectangle of five numbers", set("PhotoRect", "1,2,3,4,5"), "no recipe"},
        {"a rectangle far outside", set("PhotoRect", "0,0,2000000,240"), "no recipe"},
        {"a value not a number", set("Step1.Values", "nan,0,0"), "no recipe"},
        {"a value beyond a double", set("Step1.Values", "1e999,0,0"), "no recipe"},
        {"two values", set("Step1.Values", "1,2"), "no recipe"},
        {"values with a comma more", set("Step1.Values", "1,2,3,"), "no recipe"},
        {"a layer of no known kind", set("Step2.Layer1", "picture"), "no recipe"},
        {"a font byte of 256", set("Step2.Layer2.Font", "-48,3,900,450,700,256,1,1,238,3,2,4,34"),
         "no recipe"},
        {"an endless transparency", set("Step2.Layer2.Transparency", "inf"), "no recipe"},
        {"a recipe of another version", set("Recipe", "2"), "no recipe"},
        {"a colour beyond 255", set("Background", "1,2,300,4"), "no recipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewriteSettings(c.edit(saved));
        std::vector<std::string> files;
        const Composition opened = Open(files);
        const ComData& slot = opened.slotArray()[0];
        ASSERT_EQ(slot.used, 1);
        std::string got = "no recipe";
        if (slot.recipe)
            got = "photo " + Where(slot.recipe->photo, files) + ", frame " +
                  Where(slot.recipe->frame, files) + ", " + std::to_string(slot.recipe->steps.size()) +
                  " steps";
        EXPECT_EQ(got, c.expected);
    }
}

// Entries that claim more than a project may hold are refused before anything is written, even
// when the bytes are really there; entries past what the slots and originals allow are left in
// the file.
TEST_F(RecipeProjects, EntriesBeyondWhatAProjectHoldsAreRefusedOrLeftInTheFile) {
    const std::vector<uint8_t> ini = Bytes("[Setting]\nAssembleId=0\nAssembleUsed=0,\n");
    const std::vector<uint8_t> bitmap = Bytes("BM tiny");
    // After one slot, entries of these sizes, their bytes holes in a sparse file.
    auto sparse = [&](const std::vector<uint64_t>& sizes, uint64_t cut = 0) {
        std::vector<uint8_t> head = Pack({ini, bitmap, bitmap, bitmap});
        test::WriteFileBytes(project, head);
        UniqueFd fd = OpenFile(project, O_WRONLY);
        uint64_t at = head.size();
        for (const uint64_t size : sizes) {
            const uint8_t length[4] = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                                       uint8_t(size >> 24)};
            EXPECT_EQ(::pwrite(fd.get(), length, 4, off_t(at)), 4);
            at += 4 + size;
        }
        EXPECT_EQ(::ftruncate(fd.get(), off_t(at - cut)), 0);
    };
    const uint64_t mib = uint64_t(1) << 20;
    const struct Case {
        const char* name;
        std::vector<uint64_t> sizes;
        uint64_t cut;
    } cases[] = {
        {"an original of 300 MiB", {300 * mib}, 0},
        {"five originals of 250 MiB", {250 * mib, 250 * mib, 250 * mib, 250 * mib, 250 * mib}, 0},
        {"an original claiming 4 GiB in a short file", {0xFFFFFFFFu}, 0xFFFFFFFFu - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sparse(c.sizes, c.cut);
        std::vector<std::string> files;
        const std::string folder = dir.path() + "/unpacked/";
        const UnpackResult result = UnpackProject(project, folder, files);
        EXPECT_EQ(result.end, UnpackResult::kTooLarge) << result.message;
        EXPECT_TRUE(files.empty());
        EXPECT_FALSE(fs::exists(folder));
        // Opened over an assembly in use, it leaves it as it was.
        AppSettings settings;
        Composition c2;
        c2.ChooseTemplate(3);
        LoadSettingsOrProject(project, openWork, files, settings, c2, "/home/user");
        EXPECT_EQ(c2.templateId(), 3);
        EXPECT_TRUE(files.empty());
    }

    // Two hundred originals: the entries up to the limit are unpacked, a recipe naming one past it
    // gets no source.
    SlotRecipe recipe;
    recipe.photo = photo;
    RecipeLayer layer;
    layer.sticker = photo;
    recipe.steps = {{"", {}, {layer}}};
    Save(WithRecipes({{0, recipe}}));
    auto entries = Entries(test::ReadFileBytes(project));
    ASSERT_EQ(entries.size(), 5u);
    entries.resize(4 + 200, entries[4]);
    IniText packed(PackedSettings());
    packed.Set("Slot 0", "Photo", "100");
    packed.Set("Slot 0", "Step1.Layer1.Sticker", "150");
    entries[0] = Bytes(packed.text());
    test::WriteFileBytes(project, Pack(entries));
    std::vector<std::string> files;
    ProjectOpening opening;
    const Composition opened = Open(files, &opening);
    EXPECT_TRUE(opening.unpack.whole()) << opening.unpack.message;
    EXPECT_EQ(files.size(), kMaxProjectEntries);
    const RecipeRef& got = opened.slotArray()[0].recipe;
    ASSERT_TRUE(got);
    EXPECT_EQ(Where(got->photo, files), "entry 100");
    EXPECT_EQ(Where(got->steps[0].layers[0].sticker, files), "none");
}

}  // namespace
}  // namespace vt
