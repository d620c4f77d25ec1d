/*
 * Supplies the generator's shared drawing tools and the queue that turns drawings into picture
 * files. Seeded random numbers feed the lattice noise and the ridge lines, so one seed gives the
 * same picture on each run, which lets unchanged files be recognised. The Library collects jobs
 * that hold a drawing function; run() calls these on several threads and passes each non-null
 * image to store(), which encodes it, compares it with the file on disk and replaces that file
 * only if the bytes differ. Call prepare() first, then queue the pictures, then run(), because
 * store() creates no folders.
 */
#include <png.h>

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Art.h"
#include "imaging/Picture.h"

namespace art {

// Each call moves state_ on, so the order of calls decides which value a caller gets, and one
// generator must not be shared between threads.
uint64_t Random::next() {
    // splitmix64: tiny, fast and well mixed.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    // Both multipliers are odd and each xor-shift can be undone, so two different states never
    // give the same output.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is at
// least 0 and always below 1.
double Random::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

// Fills a 256 x 256 grid, stored row by row, with values from 0 to 1. The seed alone decides the
// pattern.
Noise::Noise(uint64_t seed) : lattice_(256 * 256) {
    Random random(seed);
    for (float& v : lattice_) v = float(random.uniform());
}

// Blends the four lattice values around the point, so the result stays within 0 to 1. The pattern
// repeats every 256 units in both directions.
double Noise::at(double x, double y) const {
    const double fx = std::floor(x), fy = std::floor(y);
    // The mask also wraps negative cells: x = -0.25 has floor -1, which becomes column 255, with
    // column 0 as its right neighbour. A plain int(x) would round towards zero and break the
    // pattern at the axes.
    const int ix = int(fx) & 255, iy = int(fy) & 255;
    const int jx = (ix + 1) & 255, jy = (iy + 1) & 255;
    double tx = x - fx, ty = y - fy;
    // The smoothstep curve is flat at 0 and 1, which hides the cell borders. For x = -0.25 the
    // fraction 0.75 becomes 0.84375.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = lattice_[iy * 256 + ix], b = lattice_[iy * 256 + jx];
    const double c = lattice_[jy * 256 + ix], d = lattice_[jy * 256 + jx];
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Adds up finer and finer layers of at(), each at twice the frequency and weighted by gain against
// the one before. At least one octave is needed, or the final division is 0 / 0.
double Noise::fbm(double x, double y, int octaves, double gain) const {
    double sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += at(x, y) * amplitude;
        total += amplitude;
        amplitude *= gain;
        // The odd offset keeps octaves from lining up on the lattice.
        x = x * 2 + 17.3;
        y = y * 2 + 5.1;
    }
    // Dividing by the summed weights brings the result back to 0 to 1. With gain 0.5 and three
    // octaves the weights are 1, 0.5 and 0.25, so total is 1.75.
    return sum / total;
}

// Builds a jagged line by midpoint displacement, then samples it at count evenly spaced places and
// scales it to 0 to 1. A smaller roughness damps the fine detail sooner and gives a smoother line.
std::vector<double> Ridge(Random& random, int count, double roughness) {
    int size = 1;
    while (size + 1 < count) size *= 2;
    // Halving needs a power of two plus one point: for count = 100, size grows to 128 and h holds
    // 129 heights.
    std::vector<double> h(size + 1, 0.5);
    h[0] = random.range(0.3, 0.7);
    h[size] = random.range(0.3, 0.7);
    double spread = 0.5;
    for (int step = size; step > 1; step /= 2) {
        // Visits the midpoints of the current spans. Both neighbours at i - step / 2 and i + step
        // / 2 were set by wider steps, so the steps must run from large to small.
        for (int i = step / 2; i < size; i += step)
            h[i] = (h[i - step / 2] + h[i + step / 2]) / 2 + random.range(-spread, spread);
        spread *= roughness;
    }
    const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
    // The lower limit on span avoids a division by zero when all heights are equal.
    const double low = *lo, span = std::max(1e-9, *hi - *lo);
    std::vector<double> out(count);
    for (int i = 0; i < count; ++i) {
        const double pos = double(i) * size / std::max(1, count - 1);
        // The last sample has pos == size. Capping k at size - 1 makes it read h[size] with a
        // fraction of 1 rather than reach past the end.
        const int k = std::min(size - 1, int(pos));
        const double v = h[k] + (h[k + 1] - h[k]) * (pos - k);
        out[i] = (v - low) / span;
    }
    return out;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    // Values of t outside 0 to 1 give a or b itself; Shade relies on this for factors above 2.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor Shade(const QColor& c, double factor) {
    if (factor >= 1) return Mix(c, QColor(255, 255, 255, c.alpha()), factor - 1);
    return Mix(QColor(0, 0, 0, c.alpha()), c, factor);
}

QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is drawn over
    // it.
    image.fill(Qt::transparent);
    return image;
}

QImage Canvas(int width, int height, double scale) {
    return Canvas(int(std::lround(width * scale)), int(std::lround(height * scale)));
}

// Lets the drawing code work in design units whatever the output size. The scale multiplies the
// transform already set, so a second call on the same painter would scale twice.
void DesignUnits(QPainter& p, double scale) {
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
}

// Paints an image pixel for pixel, with the position given in device pixels. Only the transform is
// dropped; a clip set earlier stays where it was, which DrawTexturedMoulding depends on.
void DrawFullSize(QPainter& p, const QImage& image, QPointF at) {
    p.save();
    p.setWorldTransform(QTransform());
    p.drawImage(at, image);
    p.restore();
}

// The inverse scale cancels that of DesignUnits, so the image tiles at its own pixel size. Use the
// same non-zero scale for both.
QBrush FullSizeBrush(const QImage& image, double scale) {
    QBrush brush(image);
    brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
    return brush;
}

// Replaces transparency by a key colour: pixels with alpha below 128 become exactly the key, the
// others become opaque. Opaque pixels too close to the key are shifted, so that they are not taken
// for transparent ones.
QImage Keyed(const QImage& artwork, QColor key) {
    // Unpremultiplied pixels are needed here, or half-transparent ones would come out too dark
    // once their alpha is dropped.
    const QImage art = artwork.convertToFormat(QImage::Format_ARGB32);
    QImage out(art.size(), QImage::Format_RGB32);
    const int kr = key.red(), kg = key.green(), kb = key.blue();
    for (int y = 0; y < art.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            if (qAlpha(in[x]) < 128) {
                o[x] = qRgb(kr, kg, kb);
                continue;
            }
            int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            // Move towards mid grey until clearly unlike the key; keys are saturated corners of
            // the colour cube, so grey is always far from them.
            for (int step = 0; std::abs(r - kr) + std::abs(g - kg) + std::abs(b - kb) < 96 && step < 16;
                 ++step) {
                // The extra 1 keeps the value moving when the quarter rounds to 0, as at 126. With
                // key and pixel both (255, 0, 255), one step gives (223, 33, 223), a distance of
                // 97, and the loop ends. The step limit ends it for a key near grey.
                r += (128 - r) / 4 + (r < 128 ? 1 : -1);
                g += (128 - g) / 4 + (g < 128 ? 1 : -1);
                b += (128 - b) / 4 + (b < 128 ? 1 : -1);
            }
            o[x] = qRgb(r, g, b);
        }
    }
    return out;
}

// Gives the area around the window. The rectangle reaches 2 units past the given size on each
// side, so its own edge lies off the picture.
QPainterPath Outside(const QSizeF& size, const QPainterPath& window) {
    QPainterPath all;
    all.addRect(QRectF(QPointF(-2, -2), size + QSizeF(4, 4)));
    return all.subtracted(window);
}

// Alternates outer and inner corners at equal angles. Rotation is in degrees; 0 puts the first
// outer corner to the right, and angles grow clockwise on screen because y points down.
QPainterPath StarPath(QPointF centre, double outer, double inner, int points, double rotation) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double a = (rotation + i * 180.0 / points) * M_PI / 180;
        const double r = (i % 2) ? inner : outer;
        const QPointF p(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath HeartPath(QPointF centre, double width) {
    // The classic heart curve spans 32 units across and about 29 from top to tip.
    const double s = width / 32.0;
    QPainterPath path;
    for (int i = 0; i <= 240; ++i) {
        const double t = i * 2 * M_PI / 240;
        const double x = 16 * std::pow(std::sin(t), 3);
        const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        // The curve runs from about 12 at the top to -17 at the tip, so adding 2.5 puts its middle
        // on centre. The subtraction turns the curve's upward y into Qt's downward one.
        const QPointF p(centre.x() + x * s, centre.y() - (y + 2.5) * s);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

// Adds the same offset to red, green and blue, so the grain changes brightness and not hue. It
// draws one random number per pixel and drops any alpha.
void AddGrain(QImage& image, Random& random, int amount) {
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // An amount of 3 takes the remainder by 7 and gives offsets from -3 to 3.
            const int n = int(random.next() % uint64_t(2 * amount + 1)) - amount;
            row[x] = qRgb(std::clamp(qRed(row[x]) + n, 0, 255), std::clamp(qGreen(row[x]) + n, 0, 255),
                          std::clamp(qBlue(row[x]) + n, 0, 255));
        }
    }
}

// Cuts the largest centred piece with the proportions width : height, without scaling. An image of
// 1920 x 1080 cropped to 4 : 3 keeps 1440 x 1080, starting at x = 240. Both heights must be above
// zero.
QImage CropToAspect(const QImage& image, int width, int height) {
    const double want = double(width) / height, have = double(image.width()) / image.height();
    if (have > want) {
        const int w = int(std::lround(image.height() * want));
        return image.copy((image.width() - w) / 2, 0, w, image.height());
    }
    const int h = int(std::lround(image.width() / want));
    return image.copy(0, (image.height() - h) / 2, image.width(), h);
}

namespace {

// QImage rows run from the top in RGB order and the picture's from the bottom in BGR, so both the
// row and the byte order are turned round. ToImage undoes this.
vt::Picture ToPicture(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    vt::Picture picture;
    picture.Create(uint32_t(rgb.width()), uint32_t(rgb.height()), 24);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* in = rgb.constScanLine(y);
        uint8_t* out = picture.Row(uint32_t(rgb.height() - 1 - y));
        for (int x = 0; x < rgb.width(); ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return picture;
}

// Takes the picture by non-const reference because one of another depth is widened to 24 bits in
// place.
QImage ToImage(vt::Picture& picture) {
    if (picture.Bpp() != 24) picture.IncreaseBpp24();
    QImage image(int(picture.Width()), int(picture.Height()), QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* in = picture.Row(uint32_t(image.height() - 1 - y));
        uchar* out = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return image;
}

// Called by libpng whenever it has output ready; the io pointer is the vector passed to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// libpng does not allow its error handler to return. The message is saved first, then control
// jumps back to the setjmp in EncodeUnfilteredPng.
void ThrowPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

// 8-bit RGB rows, each stored unfiltered, deflated at zlib's usual level (its best one saves 4 % for a
// fifth more drawing time).
bool EncodeUnfilteredPng(const QImage& image, std::vector<uint8_t>& bytes, std::string& error) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, ThrowPngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null if either allocation failed, and the destroy call copes with a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    bytes.clear();
    // setjmp returns 0 at first. A later libpng error comes back here with a non-zero value and
    // with error already filled in. rgb is built before this point, so the jump skips no
    // destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, AppendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    // Rows are passed one by one because QImage pads each to a multiple of 4 bytes, which must not
    // end up in the file.
    for (int y = 0; y < rgb.height(); ++y) png_write_row(png, rgb.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Library::Library(std::string programDir) : root_(std::move(programDir) + "/Picture Library/") {}

// Existing folders are no error, so this can run before each rebuild. It stops at the first folder
// that cannot be made.
bool Library::prepare() {
    std::error_code error;
    for (const char* folder : {"Frame", "Photo", "Background", "Expression"}) {
        std::filesystem::create_directories(root_ + folder, error);
        if (error) {
            std::fprintf(stderr, "cannot create %s%s: %s\n", root_.c_str(), folder, error.message().c_str());
            return false;
        }
    }
    return true;
}

// Queues a PNG and at once deletes a .bmp of the same name, counting it in retired_. The drawing
// itself waits for run().
void Library::savePng(const std::string& folder, const std::string& name, Drawing draw, double dpi) {
    std::filesystem::path former = std::filesystem::path(root_ + folder) / name;
    former.replace_extension(".bmp");
    std::error_code error;
    if (std::filesystem::remove(former, error)) ++retired_;
    jobs_.push_back({folder, name, std::move(draw), vt::kTypePng, 0, dpi});
}

void Library::saveFrame(const std::string& name, Drawing draw) {
    savePng("Frame", name, std::move(draw));
    // Marks the job savePng has just added. store() then uses EncodeUnfilteredPng, which leaves
    // out the dpi setting.
    jobs_.back().unfiltered = true;
}

void Library::saveJpeg(const std::string& folder, const std::string& name, Drawing draw, int quality) {
    jobs_.push_back({folder, name, std::move(draw), vt::kTypeJpeg, quality, 0});
}

// A missing source is passed over without counting as a failure. Otherwise the decoding happens on
// a worker thread in run(); if it fails, the null image returned makes run() skip store(), so the
// failure is counted once.
void Library::importJpeg(const std::string& folder, const std::string& name, const std::string& source,
                         int width, int height) {
    if (!std::filesystem::exists(source)) return;
    auto draw = [this, source, width, height] {
        QImage image;
        if (!importInto(source, width, height, image)) ++failed_;
        return image;
    };
    jobs_.push_back({folder, name, draw, vt::kTypeJpeg, 92, 0});
}

bool Library::importInto(const std::string& source, int width, int height, QImage& image) {
    vt::Picture picture;
    // The reduced decode keeps the big wallpapers cheap: we only need the target size.
    if (!picture.LoadReduced(source, vt::kTypeJpeg, uint32_t(width), uint32_t(height))) {
        std::fprintf(stderr, "cannot read %s: %s\n", source.c_str(), picture.LastError().c_str());
        return false;
    }
    const QImage cropped = CropToAspect(ToImage(picture), width, height);
    // A photograph smaller than asked for keeps its own pixels: enlarging adds no detail.
    image = cropped.width() <= width
                ? cropped
                : cropped.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return true;
}

// Returns once the queued jobs are done. Drawing functions run side by side, so they must not
// change shared data, and no job may be added meanwhile because jobs_ is read without a lock.
void Library::run(unsigned threads) {
    // In the order they were added, frames (the largest) first, so that no thread is left with a
    // big one at the end.
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment gives each index to just one thread.
        for (size_t i; (i = next++) < jobs_.size();) {
            const QImage image = jobs_[i].draw();
            if (!image.isNull()) store(jobs_[i], image);
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so 4 threads start 3 extra ones, and 0 or 1 starts none.
    for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
}

// Each call ends by raising exactly one of written_, unchanged_ and failed_. Paths must differ
// between jobs, as two threads would otherwise write the same .part file.
void Library::store(const Job& job, const QImage& image) {
    std::vector<uint8_t> bytes;
    const std::string path = root_ + job.folder + "/" + job.name;
    if (job.unfiltered) {
        std::string why;
        if (!EncodeUnfilteredPng(image, bytes, why)) {
            std::fprintf(stderr, "cannot encode %s: %s\n", path.c_str(), why.c_str());
            ++failed_;
            return;
        }
    } else {
        vt::Picture picture = ToPicture(image);
        if (job.quality > 0) picture.SetJpegQuality(float(job.quality));
        if (job.dpi > 0) picture.SetDensity(job.dpi, job.dpi);
        if (!picture.Encode(bytes, job.type)) {
            std::fprintf(stderr, "cannot encode %s: %s\n", path.c_str(), picture.LastError().c_str());
            ++failed_;
            return;
        }
    }
    // Unchanged pictures are left untouched, so a rebuild keeps their dates.
    std::ifstream existing(path, std::ios::binary);
    if (existing) {
        const std::vector<uint8_t> old((std::istreambuf_iterator<char>(existing)),
                                       std::istreambuf_iterator<char>());
        if (old == bytes) {
            ++unchanged_;
            return;
        }
    }
    // Windows may refuse to replace a file that is still open, so the old one is closed before the
    // rename.
    existing.close();
    // The temporary file lies beside its target, so the rename stays within one file system and a
    // broken write does not damage the old picture.
    const std::string temp = path + ".part";
    {
        // The inner scope closes the stream, which flushes it, before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", temp.c_str());
            ++failed_;
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.message().c_str());
        ++failed_;
        return;
    }
    ++written_;
}

}  // namespace art
