// tessaly: the picture engine of Varn Tessaly on the command line.

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/FileUtil.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "app/ZembraApp.h"
#include "canvas/Composition.h"
#include "framing/FramingEngine.h"
#include "framing/Layouts.h"
#include "imaging/Errors.h"
#include "imaging/Picture.h"
#include "output/OutputSize.h"
#include "output/PrintPdf.h"
#include "output/PrintPlan.h"
#include "output/PrinterQueue.h"
#include "output/SavePicture.h"
#include "tools/tessaly/Arguments.h"

namespace {

using vt::cli::Args;
using vt::cli::Failure;
using vt::cli::ParseNumber;

// Runs one picture command per call: main takes the command's name off the arguments and passes
// the rest to a function that checks them, does the work and returns the exit status. Wrong usage
// goes through UsageError, which gives 2, and results are saved or sent to a printer queue as the
// last step that can fail. The usage text is also data: CommandUsage cuts one command's part out
// of it by indentation, so a command's line starts with two spaces and its name, and the lines
// that go on from it with at least three.
constexpr const char* kUsageText =
    "Usage: tessaly COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  info FILE                        size, depth, format, palette, key and colour profile of a\n"
    "                                   picture (a profile is converted to sRGB when read)\n"
    "  convert IN OUT [--quality Q]     write IN in the format of OUT's extension\n"
    "  resize IN OUT WIDTH HEIGHT       smooth resample to exactly WIDTH x HEIGHT\n"
    "  frame PHOTO FRAME OUT [--opacity N] [--rect LEFT,TOP,WIDTH,HEIGHT] [PRINT SIZE]\n"
    "                                   lay FRAME over PHOTO in the 320 x 240 framing area\n"
    "  assemble --template N|free OUT FRAMED... [PRINT SIZE]\n"
    "                                   put framed pictures into the slots of a layout (N 1..12)\n"
    "  render PROJECT OUT [PRINT SIZE]  a project's assembly made again from its original\n"
    "                                   pictures at print size (a 10 x 15 cm photo at 300 dpi\n"
    "                                   unless given); slots that cannot be are named\n"
    "       PRINT SIZE: [--paper 10x15cm|13x18cm|a4|letter|WxHmm|WxHcm|WxHin] [--dpi N]\n"
    "                   [--size WxH]: the picture fitted and centred on the paper (or on WxH\n"
    "                   pixels), white margins, the density written in the file\n"
    "  project save OUT.varnPrj --template N FRAMED...\n"
    "                                   save framed pictures in the slots of a layout as a project\n"
    "  project list FILE                the entries of a project, its layout and used slots\n"
    "  project unpack FILE DIR          write the files packed in a project into DIR\n"
    "  print FILE [--printer NAME] [--screen-dpi N]\n"
    "                                   print FILE at its screen size (N dots an inch, 96 unless\n"
    "                                   given) across pages, on the default printer unless named\n"
    "  print FILE --paper P [--dpi N] [--printer NAME]\n"
    "                                   print FILE on one page, fitted in the paper P (10x15cm,\n"
    "                                   13x18cm, a4, letter, page: the printable area, WxHmm,\n"
    "                                   WxHcm, WxHin) and centred, at N dots an inch (the\n"
    "                                   printer's own unless given)\n"
    "%EFFECT%"  // the effect command's lines, from the effect catalogue
    "  text IN OUT --text TEXT [--x X] [--y Y] [--font FACE] [--size PX] [--bold] [--italic]\n"
    "       [--color RRGGBB] [--align left|center|right] [--box RRGGBB | --no-box]\n"
    "       [--transparency 0..100] [--radius 0..50] [--hard]\n"
    "                                   draw TEXT on IN (\\n breaks a line): the box's bottom row\n"
    "                                   at Y, its left edge, centre or right edge at X (unless\n"
    "                                   given, the bottom row's centre); unset options from the\n"
    "                                   text-tool settings\n"
    "  sticker IN OUT STICKER [--x X --y Y | --place N]\n"
    "                                   lay STICKER on IN as a funny-face layer, its top-left colour\n"
    "                                   see-through: its top-left corner X, Y pixels from IN's\n"
    "                                   (0, 0 unless given), or by N against edges: 1 left, 2 right,\n"
    "                                   3 top, 4 bottom, 5 top-left, 6 bottom-left, 7 top-right,\n"
    "                                   8 bottom-right\n"
    "  --help                           this text\n"
    "  COMMAND --help                   the usage of that command (-h too)\n"
    "  --version                        the program's version\n";

// The text is put together on the first call and kept in a static string, so the returned pointer
// stays valid. The 8 is the length of the placeholder, which must be present in kUsageText:
// without it find gives npos and replace throws.
const char* Usage() {
    static const std::string usage = [] {
        std::string text = kUsageText;
        return text.replace(text.find("%EFFECT%"), 8, vt::cli::EffectUsage());
    }();
    return usage.c_str();
}

// For errors in the arguments. The usage is passed through %s, so a percent sign in it or in the
// message is printed as it stands.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "tessaly: %s\n%s", message.c_str(), Usage());
    return 2;
}

// The lines of the usage text about one command: those that start with its name, with the lines
// that go on from them (indented further).
std::string CommandUsage(const std::string& command) {
    // The space after the name keeps a command from matching a longer name that begins with it.
    const std::string text = Usage(), start = "  " + command + " ";
    std::string lines;
    bool in = false;
    // The text has to end in a newline. Otherwise end would be npos on the last line, end + 1
    // would wrap to 0 and the loop would start again from the top.
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos + 1);
        // A line indented by three spaces or more leaves the state as it is, and other lines end
        // the command's part. A command may have several entries: for print, both "  print FILE"
        // entries switch it on, and both are returned with their continuation lines.
        if (line.rfind(start, 0) == 0)
            in = true;
        else if (line.rfind("   ", 0) != 0)
            in = false;
        if (in) lines += line;
        pos = end + 1;
    }
    // An empty result means that the usage text has no such command.
    return lines.empty() ? std::string() : "Usage:\n" + lines;
}

// An argument --help or -h asks for the command's usage, unless it is the value of the option
// before it (a text to draw, a printer's name).
bool AsksForHelp(const Args& args) {
    // These options take no value. A new option of that kind has to be added here, or a --help
    // right after it would be taken for its value.
    static const char* const kFlags[] = {"--bold", "--italic", "--no-box", "--hard", "--help"};
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--help" && args[i] != "-h") continue;
        // In "--text --help" the second word is the text to draw, while in "--bold --help" it asks
        // for the usage. "--text --help --help" asks too: the first --help is a value, but --help
        // is itself in the list, so the second one is not.
        const bool isValue = i > 0 && args[i - 1].rfind("--", 0) == 0 &&
                             std::none_of(std::begin(kFlags), std::end(kFlags),
                                          [&](const char* flag) { return args[i - 1] == flag; });
        if (!isValue) return true;
    }
    return false;
}

int Info(const Args& args) {
    if (args.size() != 1) return UsageError("info takes one file");
    vt::Picture picture;
    if (!picture.Load(args[0], vt::PictureTypeFromExtension(args[0])))
        return Failure(args[0], picture.LastError());
    std::printf("width: %u\nheight: %u\nbits per pixel: %u\ntype: %d\npalette: %u\n", picture.Width(),
                picture.Height(), picture.Bpp(), picture.Type(), picture.PaletteSize());
    // A negative index means no key. Up to 8 bits a pixel the key is reported as a palette index,
    // above that as a colour.
    if (picture.KeyIndex() < 0) {
        std::printf("key: none\n");
    } else if (picture.Bpp() <= 8) {
        std::printf("key: index %ld\n", picture.KeyIndex());
    } else {
        vt::Rgba k = picture.KeyColor();
        std::printf("key: colour %u,%u,%u\n", k.r, k.g, k.b);
    }
    std::printf("alpha: %s\n", picture.HasAlpha() ? "yes" : "no");
    std::printf("format: %s\n", vt::PictureTypeName(picture.Type()));
    std::printf("colour profile: %s\n",
                picture.ColourProfile().empty() ? "none (sRGB)" : picture.ColourProfile().c_str());
    // Whole numbers as such (a PNG of 11811 pixels a metre gives 299.9994); others to a tenth.
    auto dpi = [](double v) {
        char text[400];  // room for any double written out whole
        const double whole = std::round(v);
        // 299.9994 is 0.0006 from 300 and prints as "300"; 72.5 is half a unit from a whole number
        // and prints as "72.5".
        if (std::fabs(v - whole) <= 0.01)
            std::snprintf(text, sizeof text, "%.0f", whole);
        else
            std::snprintf(text, sizeof text, "%.1f", v);
        return std::string(text);
    };
    // One positive direction is enough for the line to appear; the other is then printed with
    // whatever value it has.
    if (picture.DensityX() > 0 || picture.DensityY() > 0)
        std::printf("density: %s x %s dpi\n", dpi(picture.DensityX()).c_str(),
                    dpi(picture.DensityY()).c_str());
    else
        std::printf("density: none\n");
    return 0;
}

// Hands the document, when written, to the queue as one job: its number, or 0 after saying why.
int Submit(const vt::PrinterQueue& queue, bool written, const std::vector<uint8_t>& pdf) {
    // Callers write the document inside the argument list of this call. That is finished before
    // this body runs, and pdf is a reference, so it holds the written bytes here.
    if (!written) {
        std::fprintf(stderr, "tessaly: %s\n", vt::kStartFailedMessage);
        return 0;
    }
    std::string error;
    const int job = vt::SubmitPdf(queue.name, queue.media, vt::kProductName, pdf, error);
    if (job <= 0) std::fprintf(stderr, "tessaly: %s (%s)\n", vt::kStartFailedMessage, error.c_str());
    // A negative job number becomes 0, so callers have one value for failure, and the reason has
    // been printed by then.
    return std::max(job, 0);
}

// The picture fitted in paper (the printable area for "page"), centred on one page of the queue,
// at dpi (0: the queue's own resolution).
int PrintOnPage(vt::Picture& picture, const std::string& paperName, int dpi, vt::PrinterQueue& queue) {
    // A square picture does not count as wide and is printed on an upright page.
    const bool wide = picture.Width() > picture.Height();
    // The page turned as the picture lies.
    vt::PaperArea paper = queue.paper;
    // Millimetres to points, 72 to the inch: 210 mm become about 595.3 points.
    double areaW = queue.metrics.widthMm * 72 / 25.4, areaH = queue.metrics.heightMm * 72 / 25.4;
    if (wide != (paper.width > paper.height)) {
        // Worked out before paper is overwritten. In the quarter turn the old top margin comes to
        // lie at the left and the old right margin at the top. A paper of 595 x 842 points with
        // left 10, top 20 and an area of 570 x 800 has a right margin of 15; turned, it is 842 x
        // 595 with left 20, top 15 and an area of 800 x 570.
        const double rightMargin = paper.width - paper.left - areaW;
        paper = {paper.height, paper.width, paper.top, rightMargin};
        std::swap(areaW, areaH);
    }
    vt::Paper size;
    // The area is already turned here, so "page" follows the picture's direction. Print has parsed
    // any other name before this call, which is why the result of ParsePaper is not looked at.
    if (strcasecmp(paperName.c_str(), "page") == 0)
        size = {areaW * 25.4 / 72, areaH * 25.4 / 72};
    else
        vt::ParsePaper(paperName, size);
    const vt::PrintSize fitted = vt::FitOnPaper(size, picture.Width(), picture.Height(), 0);
    const vt::PagePlace place = vt::PlaceOnPage(paper, areaW, areaH, fitted.widthMm, fitted.heightMm);
    // Without --dpi the printer's horizontal resolution is used, and the default if the queue
    // reports none.
    if (dpi <= 0) dpi = queue.metrics.printerDpiX > 0 ? queue.metrics.printerDpiX : vt::kDefaultPrintDpi;
    // Points to pixels: a place 288 points wide is 4 inches, which at 300 dpi makes 1200 pixels.
    const double w = std::round(place.width / 72 * dpi), h = std::round(place.height / 72 * dpi);
    // A picture 400 pixels wide that has to fill 1200 is enlarged 3.0 times, so the message names
    // 300 / 3 = 100 dpi. The max keeps a width of 0 out of the division.
    const double enlarged = w / std::max(1u, picture.Width());
    // This is a notice: the print goes on.
    if (enlarged > 1.5)
        std::fprintf(stderr, "tessaly: the picture prints at %ld dpi: it is enlarged %.1f times\n",
                     std::lround(dpi / enlarged), enlarged);
    // The limit is checked on 64-bit values before they are narrowed for Resample. When the limit
    // stops it, Resample has not run and may have left no error text, so the memory message stands
    // in.
    if (!vt::FitsPictureLimit(uint64_t(w), uint64_t(h)) || !picture.Resample(uint32_t(w), uint32_t(h)))
        return Failure("print", picture.LastError().empty() ? vt::kErrMaxMemory : picture.LastError());
    std::vector<uint8_t> pdf;
    const int job = Submit(queue, vt::WritePagePdf(picture, place, paper, pdf), pdf);
    if (job <= 0) return 1;
    // After Resample the picture's width and height are those of the printed image, not of the
    // file.
    std::printf("%s-%d: 1 page(s), %u x %u pixels at %d dpi, %.1f x %.1f mm\n", queue.name.c_str(), job,
                picture.Width(), picture.Height(), dpi, place.width * 25.4 / 72, place.height * 25.4 / 72);
    return 0;
}

// Reads the options, then takes one of two ways: with --paper one fitted page through PrintOnPage,
// without it the screen size spread over pages by PlanPrint. Status 2 is for wrong usage, 1 for a
// missing queue or a job that was not accepted.
int Print(const Args& args) {
    std::string file, printer, paperName;
    // A dpi of 0 stands for "not given"; ParseNumber accepts nothing below kMinPrintDpi, so the
    // two cannot be confused.
    long screenDpi = 96, dpi = 0;
    bool screenGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option that comes last without its value fails this test and the ones like it, and
        // ends in the usage error of the last branch.
        if (args[i] == "--printer" && i + 1 < args.size()) {
            printer = args[++i];
        } else if (args[i] == "--screen-dpi" && i + 1 < args.size()) {
            if (!ParseNumber(args[++i], 1, 10000, screenDpi))
                return UsageError("--screen-dpi takes 1 to 10000");
            // Kept apart from the number, because --screen-dpi 96 equals the default and must
            // still be refused beside --paper.
            screenGiven = true;
        } else if (args[i] == "--paper" && i + 1 < args.size()) {
            paperName = args[++i];
            // Parsed here just to check the name before any picture is read. "page" is let
            // through, since its size is known once the queue has been found.
            vt::Paper paper;
            if (strcasecmp(paperName.c_str(), "page") != 0 && !vt::ParsePaper(paperName, paper))
                return UsageError("--paper takes 10x15cm, 13x18cm, a4, letter, page or WxHmm, WxHcm, WxHin");
        } else if (args[i] == "--dpi" && i + 1 < args.size()) {
            if (!ParseNumber(args[++i], vt::kMinPrintDpi, vt::kMaxPrintDpi, dpi))
                return UsageError("--dpi takes 30 to 2400");
        } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
            file = args[i];
        } else {
            return UsageError("print takes one file, --printer NAME, --screen-dpi N, --paper P and --dpi N");
        }
    }
    if (file.empty()) return UsageError("print takes one file");
    if (dpi > 0 && paperName.empty()) return UsageError("--dpi goes with --paper");
    if (screenGiven && !paperName.empty())
        return UsageError("--screen-dpi prints at the screen's size; --paper at a paper's");
    vt::Picture picture;
    if (!picture.Load(file, vt::PictureTypeFromExtension(file))) return Failure(file, picture.LastError());
    vt::PrinterQueue queue;
    std::string noQueue;
    // An empty printer name asks for the default queue. The reason in brackets is added when the
    // search gives one.
    if (!vt::FindPrinterQueue(printer, queue, &noQueue)) {
        if (!noQueue.empty())
            std::fprintf(stderr, "tessaly: %s (%s)\n", vt::kNoPrinterMessage, noQueue.c_str());
        else
            std::fprintf(stderr, "tessaly: %s\n", vt::kNoPrinterMessage);
        return 1;
    }
    if (!paperName.empty()) return PrintOnPage(picture, paperName, int(dpi), queue);
    // The screen's resolution comes from the command line, not from the queue, and has to be set
    // before PlanPrint reads the metrics.
    queue.metrics.screenDpiX = queue.metrics.screenDpiY = int(screenDpi);
    const vt::PrintPlan plan = vt::PlanPrint(int(picture.Width()), int(picture.Height()), queue.metrics);
    std::vector<uint8_t> pdf;
    const int job = Submit(queue, vt::WritePrintPdf(picture, plan, queue.metrics, queue.paper, pdf), pdf);
    if (job <= 0) return 1;
    std::printf("%s-%d: %zu page(s)\n", queue.name.c_str(), job, plan.pages.size());
    return 0;
}

int Convert(const Args& args) {
    Args files;
    // -1 means that no quality was given, and it is handed on to SavePictureToPath as such.
    long quality = -1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--quality") {
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], 0, 100, quality))
                return UsageError("--quality takes a number from 0 to 100");
            ++i;
        } else {
            // An unknown option lands among the files as well, so "convert a.png b.jpg --fast"
            // counts three of them and is refused below.
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) return UsageError("convert takes an input and an output file");
    vt::Picture picture;
    if (!picture.Load(files[0], vt::PictureTypeFromExtension(files[0])))
        return Failure(files[0], picture.LastError());
    std::string error;
    if (!vt::SavePictureToPath(picture, files[1], error, int(quality))) return Failure(files[1], error);
    return 0;
}

int Resize(const Args& args) {
    long width = 0, height = 0;
    if (args.size() != 4) return UsageError("resize takes an input, an output, a width and a height");
    // Both numbers are checked before the file is read, so the casts to uint32_t below cannot
    // change them.
    if (!ParseNumber(args[2], 1, 65535, width) || !ParseNumber(args[3], 1, 65535, height))
        return UsageError("width and height must be whole numbers from 1 to 65535");
    vt::Picture picture;
    // Shrinking a JPEG decodes it at a reduced scale; nothing larger than needed is built.
    if (!picture.LoadScaled(args[0], vt::PictureTypeFromExtension(args[0]), uint32_t(width),
                            uint32_t(height)))
        return Failure(args[0], picture.LastError());
    std::string error;
    if (!vt::SavePictureToPath(picture, args[1], error)) return Failure(args[1], error);
    return 0;
}

// The framed picture made at the size the paper needs, from the files.
int FrameAtPrintSize(const Args& files, const vt::ScreenRect& photoRect, int opacity,
                     const vt::cli::PrintSize& size) {
    vt::SlotRecipe recipe;
    recipe.photo = vt::DescribeFile(files[0]);
    recipe.photoRect = photoRect;
    recipe.frame = vt::DescribeFile(files[1]);
    recipe.frameLaid = true;
    recipe.opacity = opacity;
    // Checked first so that a missing photo or frame is named itself: the errors of the rendering
    // below are reported under the output file, files[2].
    for (size_t i = 0; i < 2; ++i)
        if (!vt::FileExists(files[i])) return Failure(files[i], "No such file");
    uint32_t paperWidth = 0, paperHeight = 0, width = 0, height = 0;
    vt::cli::PrintTarget(size, vt::kFramedWidth, vt::kFramedHeight, paperWidth, paperHeight, width, height);
    // The larger ratio makes the rendering cover the target both ways, and Resample then brings it
    // to the exact size. For a target of 1000 x 749 the ratios to 320 x 240 are 3.125 and about
    // 3.121, so k is 3.125 and the height is slightly reduced afterwards.
    const double k = std::max(double(width) / vt::kFramedWidth, double(height) / vt::kFramedHeight);
    vt::Picture made;
    std::string error;
    if (!vt::RenderRecipe(recipe, k, made, &error)) return Failure(files[2], error);
    // OnPaper centres by the fitted size, so the picture must have exactly that size before it is
    // handed over.
    if (!made.Resample(width, height)) return Failure(files[2], made.LastError());
    if (!vt::SavePictureToPath(vt::cli::OnPaper(std::move(made), paperWidth, paperHeight, size.dpi), files[2],
                               error))
        return Failure(files[2], error);
    return 0;
}

// "LEFT,TOP,WIDTH,HEIGHT" within the framing area.
bool ParseRect(const std::string& text, vt::ScreenRect& rect) {
    long v[4];
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        size_t comma = text.find(',', pos);
        // The first three parts must be followed by a comma and the fourth must not, so "1,2,3"
        // and "1,2,3,4,5" are both refused.
        if ((i < 3) != (comma != std::string::npos)) return false;
        std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // Left and top may be negative, which puts part of the photo outside the area; width and
        // height start at 1.
        if (!ParseNumber(part, i < 2 ? -100000 : 1, 100000, v[i])) return false;
        // After the fourth part comma is npos and this wraps to 0, but the loop has ended and pos
        // is not read again.
        pos = comma + 1;
    }
    // The rectangle holds edges, not a size: "10,20,100,50" becomes 10, 20, 110, 70. It is written
    // after all four parts have passed, so a refused text leaves the caller's value alone.
    rect = {int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3])};
    return true;
}

// Works on its own copy of the arguments, because the print-size options are cut out of it before
// the rest is read; left in, they would be counted as files.
int Frame(Args args) {
    vt::cli::PrintSize size;
    std::string error;
    if (!vt::cli::TakePrintSize(args, size, error)) return UsageError(error);
    Args files;
    long opacity = 255;
    vt::ScreenRect area{0, 0, int(vt::kFramedWidth), int(vt::kFramedHeight)};
    // Without --rect the photo fills the whole framing area.
    vt::ScreenRect photoRect = area;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--opacity") {
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], 0, 255, opacity))
                return UsageError("--opacity takes a number from 0 to 255");
            ++i;
        } else if (args[i] == "--rect") {
            if (i + 1 >= args.size() || !ParseRect(args[i + 1], photoRect))
                return UsageError("--rect takes LEFT,TOP,WIDTH,HEIGHT (width and height at least 1)");
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 3) return UsageError("frame takes a photo, a frame and an output file");
    // Both ways share the checks above. With a print size the picture is made anew from the files
    // at that size; without one it is composed at the size of the framing area.
    if (size.Given()) return FrameAtPrintSize(files, photoRect, int(opacity), size);
    // The photo is shown at the size of its rectangle, as in the framing area.
    vt::Picture photo, frame;
    // The size is at least 1 x 1, from ParseRect or the default area, so the casts to unsigned are
    // sound.
    if (!photo.LoadScaled(files[0], vt::PictureTypeFromExtension(files[0]), uint32_t(photoRect.Width()),
                          uint32_t(photoRect.Height())))
        return Failure(files[0], photo.LastError());
    if (!frame.Load(files[1], vt::PictureTypeFromExtension(files[1])))
        return Failure(files[1], frame.LastError());
    vt::FramedPhoto framed = vt::ComposeFramedPhoto(vt::MakeBackgroundHolder(), photo, frame, photoRect, area,
                                                    int(opacity), false);
    if (!vt::SavePictureToPath(framed.composedImage, files[2], error)) return Failure(files[2], error);
    return 0;
}

// Reads framed pictures and places them, in order, in the slots of a layout.
int FillLayout(const std::string& layout, const Args& framedFiles, vt::Composition& composition) {
    long id = 0;
    if (layout == "free") {
        composition.ChooseTemplate(vt::kFreeAssembly);
    } else if (ParseNumber(layout, 1, vt::kTemplateCount, id)) {
        // Layouts are counted from 1 on the command line and from 0 in the composition: 1 becomes
        // 0 and 12 becomes 11.
        composition.ChooseTemplate(int(id) - 1);
    } else {
        return UsageError("--template takes a layout number from 1 to 12, or free");
    }
    // A file that cannot be read ends the filling with the pictures before it already placed, so
    // the composition is of use only after a return of 0.
    for (const std::string& file : framedFiles) {
        vt::Picture picture;
        if (!picture.Load(file, vt::PictureTypeFromExtension(file)))
            return Failure(file, picture.LastError());
        vt::DeviceBitmap bitmap = vt::MakeDeviceBitmap(picture);
        composition.PlaceFramedPicture(bitmap, bitmap, nullptr, 255);
    }
    return 0;
}

// Splits "--template N" out of the arguments.
bool TakeTemplate(Args& args, std::string& layout) {
    // Takes the first --template it meets, wherever it stands. False means that there is none or
    // that it has no value, and args is then unchanged.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--template") continue;
        if (i + 1 >= args.size()) return false;
        // Copied before the erase, which moves the later arguments down over it.
        layout = args[i + 1];
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        return true;
    }
    return false;
}

// The order matters: the print size and the template are cut out first, so that what is left
// starts with the output file and goes on with the framed pictures.
int Assemble(Args args) {
    vt::cli::PrintSize size;
    std::string error;
    if (!vt::cli::TakePrintSize(args, size, error)) return UsageError(error);
    std::string layout;
    if (!TakeTemplate(args, layout) || args.empty())
        return UsageError("assemble takes --template N|free, an output file and framed pictures");
    // A copy, since the next line removes the element.
    const std::string out = args.front();
    args.erase(args.begin());
    // An assembly of nothing is an empty layout: no picture anyone asked for.
    if (args.empty()) return UsageError("assemble needs at least one framed picture after the output file");
    vt::Composition composition;
    // FillLayout has already printed the reason; its status is passed on.
    if (int rc = FillLayout(layout, args, composition); rc != 0) return rc;
    // Without print-size options the assembly is saved at its own size, with neither paper nor
    // warnings.
    if (!size.Given()) {
        if (!vt::SavePictureToPath(composition.RenderAssembly(), out, error)) return Failure(out, error);
        return 0;
    }
    // Framed pictures are all there is to make the slots from: each is enlarged, and said.
    uint32_t paperWidth = 0, paperHeight = 0, width = 0, height = 0;
    vt::cli::PrintTarget(size, vt::kAreaWidth, vt::kAreaHeight, paperWidth, paperHeight, width, height);
    vt::RenderOptions options;
    options.dpi = size.dpi;
    vt::AssemblyRender made = vt::RenderAssemblyAt(composition, width, height, options);
    if (!made.picture.IsValid()) return Failure(out, made.picture.LastError());
    if (!vt::SavePictureToPath(vt::cli::OnPaper(std::move(made.picture), paperWidth, paperHeight, size.dpi),
                               out, error))
        return Failure(out, error);
    // Reached after a successful save, so slots of low resolution are reported but the status is
    // still 0.
    vt::cli::SayWarnings(made.warnings);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    vt::ProcessUmask();  // read before any thread could start a child process
    vt::TunePictureMemory();
    Args args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command given");
    // A copy, because the erase below moves the next argument into its place. The command
    // functions get the arguments without the name.
    const std::string command = args.front();
    args.erase(args.begin());
    // Help that was asked for goes to stdout with status 0, unlike UsageError, which writes to
    // stderr and returns 2.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(Usage(), stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("%s %s\n", vt::kProductName, vt::kDefaultVersion);
        return 0;
    }
    // Tested before any command runs, so asking for help reads and writes no picture. A name that
    // the usage text does not have gives an empty string and goes on to the unknown-command error
    // at the end.
    if (const std::string usage = CommandUsage(command); !usage.empty() && AsksForHelp(args)) {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (command == "info") return Info(args);
    if (command == "convert") return Convert(args);
    if (command == "resize") return Resize(args);
    if (command == "effect") return vt::cli::EffectCommand(args);
    if (command == "text") return vt::cli::TextCommand(args);
    if (command == "sticker") return vt::cli::StickerCommand(args);
    if (command == "frame") return Frame(args);
    if (command == "assemble") return Assemble(args);
    if (command == "project") return vt::cli::ProjectCommand(args);
    if (command == "render") return vt::cli::RenderCommand(args);
    if (command == "print") return Print(args);
    return UsageError("unknown command \"" + command + "\"");
}
