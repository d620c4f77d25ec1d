#pragma once
// Shared tools of the picture-library generator: a seeded random source, value noise, keyed
// (see-through) finishing and the writer that lays the pictures into the program folder.

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <cstdint>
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

// Writes pictures below "<program folder>/Picture Library", leaving every other file alone.
class Library {
public:
    explicit Library(std::string programDir);
    bool prepare();  // creates the four folders
    void saveBmp(const std::string& folder, const std::string& name, const QImage& image);
    void saveJpeg(const std::string& folder, const std::string& name, const QImage& image, int quality = 92);
    // A JPEG from the system picture collection, cropped to 4:3 (or to width:height) and scaled.
    // Returns false when the file is not there.
    bool importJpeg(const std::string& folder, const std::string& name, const std::string& source, int width,
                    int height);

    int written() const { return written_; }
    int unchanged() const { return unchanged_; }
    int failed() const { return failed_; }

private:
    void store(const std::string& folder, const std::string& name, const QImage& image, vt::PictureType type,
               int quality);
    std::string root_;
    int written_ = 0, unchanged_ = 0, failed_ = 0;
};

void MakeFrames(Library& library);
void MakeSeasonalFrames(Library& library);
// systemPhotos: folder of Debian's mate-backgrounds nature photographs; empty to leave them out.
void MakePhotos(Library& library, const std::string& systemPhotos);
void MakeBackgrounds(Library& library, const std::string& systemPhotos);
void MakeStickers(Library& library);

}  // namespace art
