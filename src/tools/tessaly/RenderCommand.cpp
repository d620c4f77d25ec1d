// tessaly render: a project's assembly made again from its original pictures at print size; and
// the print-size options that frame and assemble share with it.

#include <cmath>
#include <cstdio>
#include <string>

#include "app/FileUtil.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "canvas/Composition.h"
#include "framing/Layouts.h"
#include "imaging/Compose.h"
#include "output/PaperSize.h"
#include "output/SavePicture.h"
#include "project/ProjectFile.h"
#include "render/Render.h"
#include "tools/tessaly/Arguments.h"

namespace vt::cli {

namespace {

// Makes a project's picture at print size and provides the steps that other commands reuse.
// TakePrintSize moves the size options out of the arguments into a PrintSize, PrintTarget turns
// that into pixels for the sheet and for the picture fitted on it, and OnPaper centres the
// finished picture on a white sheet. RenderCommand runs them in that order around the loading and
// rendering of the composition, so a bad option ends with status 2 before the project is opened.
int RenderUsage(const std::string& message) {
    std::fprintf(
        stderr,
        "tessaly: %s\n"
        "Usage: tessaly render PROJECT OUT [--paper 10x15cm|13x18cm|a4|letter|WxHmm|WxHin] [--dpi N]\n"
        "                                  [--size WxH]\n",
        message.c_str());
    return 2;
}

}  // namespace

// Takes the options and their values out of args and leaves the rest in order for the caller to
// check. On failure args may already have lost the options read before the bad one, so the caller
// has to give up.
bool TakePrintSize(Args& args, PrintSize& size, std::string& error) {
    for (size_t i = 0; i < args.size();) {
        const std::string& option = args[i];
        if (option != "--paper" && option != "--dpi" && option != "--size") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = args[i + 1];
        if (option == "--paper") {
            if (!ParsePaper(value, size.paper)) {
                error = "--paper takes 10x15cm, 13x18cm, a4, letter, or WxHmm, WxHcm, WxHin";
                return false;
            }
            size.hasPaper = true;
        } else if (option == "--dpi") {
            long dpi = 0;
            if (!ParseNumber(value, 1, 4800, dpi)) {
                error = "--dpi takes a number from 1 to 4800";
                return false;
            }
            size.dpi = int(dpi);
            size.hasDpi = true;
        } else {
            if (!ParsePixelSize(value, size.width, size.height)) {
                error = "--size takes WIDTHxHEIGHT in pixels, each from 1 to 65535";
                return false;
            }
        }
        // The next argument slides into place i, so i is not advanced. option and value are
        // references into args and stand for other elements after this.
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
    }
    // A width other than 0 marks that --size was given. --dpi may go with either option.
    if (size.width && size.hasPaper) {
        error = "--size and --paper cannot be given together";
        return false;
    }
    return true;
}

void PrintTarget(const PrintSize& size, uint32_t pictureWidth, uint32_t pictureHeight, uint32_t& paperWidth,
                 uint32_t& paperHeight, uint32_t& fittedWidth, uint32_t& fittedHeight) {
    // With --size the sheet has exactly these pixels, and the dpi plays no part in this function.
    if (size.width) {
        paperWidth = size.width;
        paperHeight = size.height;
    } else {
        // A photo print unless a paper is named.
        Paper paper;
        ParsePaper("10x15cm", paper);
        if (size.hasPaper) paper = size.paper;
        PaperPixels(paper, size.dpi, pictureWidth, pictureHeight, paperWidth, paperHeight);
    }
    FitInside(pictureWidth, pictureHeight, paperWidth, paperHeight, fittedWidth, fittedHeight);
}

Picture OnPaper(Picture&& picture, uint32_t paperWidth, uint32_t paperHeight, int dpi,
                bool cornerSeeThrough) {
    Picture paper = MakeSolidPicture(paperWidth, paperHeight, MakeRgb(255, 255, 255));
    // The difference is halved as a whole number: a sheet 7 pixels wider than the picture leaves 3
    // on the left and 4 on the right. The picture must not be larger than the sheet; callers take
    // both sizes from one PrintTarget call.
    if (paper.IsValid()) {
        // Centred; the margins are white paper, the picture keeps its proportions.
        PasteWithKey(paper, picture, Align::kAt, int(paperWidth - picture.Width()) / 2,
                     int(paperHeight - picture.Height()) / 2,
                     cornerSeeThrough ? KeyFrom::kCorner : KeyFrom::kNone);
    }
    paper.SetDensity(dpi, dpi);
    return paper;
}

// Warnings go to stderr and leave the exit status alone. Callers print them after the save, so a
// failed save reports just its own error.
void SayWarnings(const std::vector<LowResolution>& warnings) {
    for (const LowResolution& low : warnings)
        std::fprintf(stderr, "tessaly: %s: %s\n", WarningText(low).c_str(), low.reason.c_str());
}

int RenderCommand(Args args) {
    PrintSize size;
    std::string error;
    if (!TakePrintSize(args, size, error)) return RenderUsage(error);
    // The size options are gone from args by now, so a leftover that starts with '-' is an unknown
    // option, not a file.
    if (args.size() != 2 || args[0].empty() || args[0][0] == '-' || args[1].empty() || args[1][0] == '-')
        return RenderUsage("render takes a project, an output file and --paper, --dpi or --size");
    const std::string& project = args[0];
    const std::string& out = args[1];

    AppSettings settings;
    Composition composition;
    std::vector<std::string> files;
    const std::string folder = PrivateTempFolder() + "render/";
    const ProjectOpening opening = LoadSettingsOrProject(project, folder, files, settings, composition, "");
    // A project that was cut short is still rendered, with its message on stderr; other ends than
    // these two stop the command.
    if (opening.unpack.end != UnpackResult::kWhole && opening.unpack.end != UnpackResult::kCutShort)
        return Failure(project, opening.unpack.message);
    if (opening.unpack.end == UnpackResult::kCutShort)
        std::fprintf(stderr, "tessaly: %s\n", opening.unpack.message.c_str());

    uint32_t paperWidth = 0, paperHeight = 0, width = 0, height = 0;
    PrintTarget(size, kAreaWidth, kAreaHeight, paperWidth, paperHeight, width, height);
    RenderOptions options;
    options.dpi = size.dpi;
    // Rendered at the fitted size, not the sheet's, so that OnPaper can paste it without scaling.
    AssemblyRender made = RenderAssemblyAt(composition, width, height, options);
    if (!made.picture.IsValid()) return Failure(out, made.picture.LastError());
    // As the print-photo window lays it: the see-through black between the slots (the corner's
    // colour) shows its plain white background, here the paper itself.
    const Picture paper = OnPaper(std::move(made.picture), paperWidth, paperHeight, size.dpi, true);
    if (!SavePictureToPath(paper, out, error)) return Failure(out, error);
    SayWarnings(made.warnings);
    return 0;
}

}  // namespace vt::cli
