#pragma once
// Shared tools of the picture-library generator: a seeded random source, value noise, keyed
// (see-through) finishing, the sizes pictures are drawn at and the writer that lays them into the
// program folder.

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/Picture.h"

namespace art {

// Our own generator and number mapping: the standard distributions differ between libraries,
// and the pictures must come out the same on every build.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int between(int lo, int hi) { return lo + int(uniform() * (hi - lo + 1)); }  // inclusive
    bool chance(double p) { return uniform() < p; }

private:
    uint64_t state_;
};

// Smooth value noise on a wrapping 256 x 256 lattice, values in [0, 1].
class Noise {
public:
    explicit Noise(uint64_t seed);
    double at(double x, double y) const;
    double fbm(double x, double y, int octaves, double gain = 0.5) const;

private:
    std::vector<float> lattice_;
};

// A jagged horizon: count heights in [0, 1] by midpoint displacement.
std::vector<double> Ridge(Random& random, int count, double roughness);

QColor Mix(const QColor& a, const QColor& b, double t);
QColor Shade(const QColor& c, double factor);  // >1 lighter, <1 darker

// Brand-new transparent canvas for artwork that is keyed afterwards.
QImage Canvas(int width, int height);

// Opaque RGB picture from artwork drawn on a transparent canvas: every pixel at least half
// covered keeps its own colour, every other pixel becomes exactly the key. Artwork colours that
// come close to the key are pushed away, so only true key pixels are see-through.
QImage Keyed(const QImage& artwork, QColor key);

// Fills the whole canvas except the window, so the window edge stays geometric.
QPainterPath Outside(const QSizeF& size, const QPainterPath& window);

// Regular star outline: points tips, alternating outer and inner radius.
QPainterPath StarPath(QPointF centre, double outer, double inner, int points, double rotation = -90);
// Heart outline of the given width, centred on centre.
QPainterPath HeartPath(QPointF centre, double width);

// Adds a little film grain, so generated scenes do not look flat and compress like photos.
void AddGrain(QImage& image, Random& random, int amount);

// Crops the middle of the picture to width:height proportions.
QImage CropToAspect(const QImage& image, int width, int height);

// Pictures of the library are designed at the size the program shows them and drawn at print
// resolution (a 10 x 15 cm print at 300 dpi): each kind has its design size and the factor it is
// drawn at. Frames: the 320 x 240 framing area at 1800 x 1350.
constexpr double kFrameScale = 5.625;
// Backgrounds: designed at 722 x 556 (twice the 361 x 278 assembly), drawn at 1805 x 1390, which
// covers the assembly printed at 300 dpi (1800 x 1387).
constexpr double kBackgroundScale = 2.5;
// Stickers: five times their shown size, stating five times a screen's 96 dpi.
constexpr double kStickerScale = 5;
constexpr double kStickerDpi = 96 * kStickerScale;

// A transparent canvas of a design size drawn at scale, and a painter on it that draws in design
// units.
QImage Canvas(int width, int height, double scale);
void DesignUnits(QPainter& p, double scale);
// Draws a picture made at the canvas's own resolution (a texture) pixel for pixel at `at` (in the
// canvas's pixels), whatever the painter's scale.
void DrawFullSize(QPainter& p, const QImage& image, QPointF at = {});
// A brush of such a picture, laid pixel for pixel under a painter that draws in design units.
QBrush FullSizeBrush(const QImage& image, double scale);

// Writes pictures below "<program folder>/Picture Library", leaving every other file alone.
// Pictures are only listed as they are added; run() draws and writes them, several at once.
class Library {
public:
    using Drawing = std::function<QImage()>;
    explicit Library(std::string programDir);
    bool prepare();  // creates the four folders
    // A PNG, lossless, so a see-through colour stays exact; dpi 0 states no density. Earlier builds
    // wrote frames and stickers as BMP: a BMP of the same name is removed, so a program folder
    // built before shows each picture once.
    void savePng(const std::string& folder, const std::string& name, Drawing draw, double dpi = 0);
    // A frame: a PNG as above whose rows are stored without a filter. The main window decodes the
    // whole frame at every step through the frames, and such rows decode several times faster
    // than the picture model's Paeth-filtered ones (an 1800 x 1350 frame: 9 against 34 ms) while
    // deflating about as small.
    void saveFrame(const std::string& name, Drawing draw);
    void saveJpeg(const std::string& folder, const std::string& name, Drawing draw, int quality = 92);
    // A JPEG from the system picture collection, cropped to width:height and brought down to that
    // size, or left at the largest size it has when it is smaller: never enlarged. Nothing when the
    // file is not there.
    void importJpeg(const std::string& folder, const std::string& name, const std::string& source, int width,
                    int height);
    // Draws and writes everything added, on up to `threads` threads; the files are the same
    // whatever the number.
    void run(unsigned threads);

    int written() const { return written_; }
    int unchanged() const { return unchanged_; }
    int failed() const { return failed_; }
    int retired() const { return retired_; }

private:
    struct Job {
        std::string folder, name;
        Drawing draw;
        vt::PictureType type;
        int quality;
        double dpi;
        bool unfiltered = false;
    };
    void store(const Job& job, const QImage& image);
    bool importInto(const std::string& source, int width, int height, QImage& image);
    std::string root_;
    std::vector<Job> jobs_;
    std::atomic<int> written_{0}, unchanged_{0}, failed_{0};
    int retired_ = 0;
};

void MakeFrames(Library& library);
void MakeSeasonalFrames(Library& library);
// systemPhotos: folder of Debian's mate-backgrounds nature photographs; empty to leave them out.
void MakePhotos(Library& library, const std::string& systemPhotos);
void MakeBackgrounds(Library& library, const std::string& systemPhotos);
void MakeStickers(Library& library);

}  // namespace art
