// Enhanced metafiles: libwmf cannot read them, so the common drawing records are rendered here
// onto a white page: shapes, poly-lines and polygons, Bézier curves, paths, solid pens and
// brushes, the mapping modes and world transforms, and device-independent bitmaps. Text, regions
// and EMF+ records are not drawn.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/codecs/dib_io.h"
#include "imaging/codecs/metafile.h"

namespace vt::codecs::metafile {

namespace {

struct Pt {
    double x = 0, y = 0;
};
using Figure = std::vector<Pt>;

// A pen or a brush; brushes have no width.
struct Tool {
    bool on = true;
    double width = 0;
    uint32_t colour = 0;  // 0x00BBGGRR
};
struct Object {
    int kind = 0;  // 0 free, 1 pen, 2 brush, 3 anything else
    Tool tool;
};

struct Dc {
    int mapMode = 1;
    double wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
    double m[6] = {1, 0, 0, 1, 0, 0};  // world transform M11 M12 M21 M22 Dx Dy
    Tool pen, brush{true, 0, 0xFFFFFF};
    bool winding = false, clockwise = false, clipped = false;
    double clip[4] = {0, 0, 0, 0};  // output pixels: left, top, right, bottom
    Pt pos;
};

// The first pixel whose centre is at or right of v, kept within 0..limit.
int PixelEdge(double v, int limit) { return int(std::clamp(std::ceil(v - 0.5), 0.0, double(limit))); }

// Every pixel drawn and every scanline visit of an edge count against this, so that a small hostile
// file (thousands of page-sized shapes) ends in bounded time.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Scaled down with the fuzzers' smaller pages (metafile.h): the same limit, reached sooner.
constexpr uint64_t kWorkBudget = uint64_t(1) << 18;
#else
constexpr uint64_t kWorkBudget = uint64_t(1) << 27;
#endif

// The fixed part of each record type we draw, in bytes from the record's start (type and size
// included): every field a case below reads lies inside it. Shorter records are skipped; types not
// listed read nothing past the record header.
struct RecordSize {
    uint32_t type, bytes;
};
constexpr RecordSize kMinimumSizes[] = {
    {2, 28},  {3, 28},  {4, 28},   {5, 28},   {6, 28},  {7, 32},  {8, 32},  {9, 16},  {10, 16}, {11, 16},
    {12, 16}, {17, 12}, {19, 12},  {27, 16},  {30, 24}, {34, 12}, {35, 32}, {36, 36}, {37, 12}, {38, 28},
    {39, 24}, {40, 12}, {42, 24},  {43, 24},  {44, 32}, {45, 40}, {46, 40}, {47, 40}, {49, 12}, {54, 16},
    {57, 12}, {75, 16}, {76, 100}, {77, 108}, {81, 80}, {82, 12}, {85, 28}, {86, 28}, {87, 28}, {88, 28},
    {89, 28}, {90, 32}, {91, 32},  {93, 12},  {94, 12}, {95, 44},
};

uint32_t MinimumSize(uint32_t type) {
    for (const RecordSize& r : kMinimumSizes)
        if (r.type == type) return r.bytes;
    return 8;
}

class EmfRenderer {
public:
    explicit EmfRenderer(Bytes d) : d_(d) {}
    bool Run(Picture& out, std::string& error);

private:
    int32_t I(size_t off) const { return int32_t(Get32LE(d_, at_ + off)); }
    uint32_t U(size_t off) const { return Get32LE(d_, at_ + off); }
    float F(size_t off) const {
        uint32_t v = U(off);
        float f;
        std::memcpy(&f, &v, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    Pt Map(Pt p) const;
    double PenPixels() const;
    bool ReadPoints(size_t off, uint32_t count, bool small, Figure& pts) const;
    void Record(uint32_t type);
    void PolyRecord(uint32_t type, bool small);
    void PolyPolyRecord(bool polygon, bool small);
    void Shape(const Figure& logical, bool closed, bool fill);
    void Draw(const std::vector<Figure>& logical, const std::vector<bool>& closed, bool fill, bool stroke);
    void Fill(const std::vector<Figure>& device, uint32_t colour);
    void StrokeLine(Pt a, Pt b, uint32_t colour, double width);
    void Stroke(const Figure& device, bool closed);
    void Plot(int x, int y, uint32_t colour);
    void Bitmap(const Figure& dest, size_t offBmi, size_t cbBmi, size_t offBits, size_t cbBits, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh);
    Figure Arc(int kind) const;
    void AddToPath(const Figure& logical, bool closed, bool join);

    Bytes d_;
    size_t at_ = 0, size_ = 0;
    int w_ = 0, h_ = 0;
    Picture* page_ = nullptr;  // drawn into directly: no second copy of a large page
    double refX_ = 0, refY_ = 0, scaleX_ = 1, scaleY_ = 1, pxPerMmX_ = 1, pxPerMmY_ = 1;
    Dc dc_;
    std::vector<Dc> saved_;
    std::vector<Object> objects_;
    bool inPath_ = false;
    std::vector<Figure> path_;
    std::vector<bool> pathClosed_;
    uint64_t work_ = 0;
};

Pt EmfRenderer::Map(Pt p) const {
    const double* m = dc_.m;
    double x = p.x * m[0] + p.y * m[2] + m[4] - dc_.wox, y = p.x * m[1] + p.y * m[3] + m[5] - dc_.woy;
    static const double kMm[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
    if (dc_.mapMode >= 2 && dc_.mapMode <= 6) {
        x *= kMm[dc_.mapMode] * pxPerMmX_;
        y *= -kMm[dc_.mapMode] * pxPerMmY_;
    } else if (dc_.mapMode == 7 || dc_.mapMode == 8) {
        double sx = dc_.wex ? dc_.vex / dc_.wex : 1, sy = dc_.wey ? dc_.vey / dc_.wey : 1;
        if (dc_.mapMode == 7) {
            double s = std::min(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(s, sx);
            sy = std::copysign(s, sy);
        }
        x *= sx;
        y *= sy;
    }
    return Pt{(x + dc_.vox - refX_) * scaleX_, (y + dc_.voy - refY_) * scaleY_};
}

double EmfRenderer::PenPixels() const {
    Pt o = Map({0, 0}), a = Map({1, 0}), b = Map({0, 1});
    double s = std::sqrt(std::fabs((a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x)));
    return std::max(1.0, dc_.pen.width * s);
}

bool EmfRenderer::ReadPoints(size_t off, uint32_t count, bool small, Figure& pts) const {
    size_t step = small ? 4 : 8;
    if (count > (size_ - std::min(size_, off)) / step) return false;
    pts.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t p = off + i * step;
        pts[i] = small ? Pt{double(GetI16LE(d_, at_ + p)), double(GetI16LE(d_, at_ + p + 2))}
                       : Pt{double(I(p)), double(I(p + 4))};
    }
    return true;
}

void EmfRenderer::Plot(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    if (dc_.clipped && (x < dc_.clip[0] || y < dc_.clip[1] || x >= dc_.clip[2] || y >= dc_.clip[3])) return;
    uint8_t* p = page_->Row(uint32_t(h_ - 1 - y)) + size_t(x) * 3;
    p[0] = uint8_t(c >> 16);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c);
}

// Scanline fill at pixel centres with the current fill rule.
void EmfRenderer::Fill(const std::vector<Figure>& figures, uint32_t colour) {
    struct Edge {
        double y0, y1, x0, slope;
        int dir;
    };
    std::vector<Edge> edges;
    for (const Figure& f : figures)
        for (size_t i = 0; i < f.size(); ++i) {
            Pt a = f[i], b = f[(i + 1) % f.size()];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
                return;
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            if (dir < 0) std::swap(a, b);
            edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y), dir});
        }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    double top = std::max(0.0, std::floor(edges.front().y0));
    if (top >= h_) return;
    size_t next = 0;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> xs;
    for (int y = int(top); y < h_ && (next < edges.size() || !active.empty()); ++y) {
        double yc = y + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= yc; }),
                     active.end());
        work_ += active.size() + 1;
        if (work_ > kWorkBudget) return;
        xs.clear();
        for (const Edge* e : active)
            if (e->y0 <= yc) xs.push_back({e->x0 + (yc - e->y0) * e->slope, e->dir});
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += dc_.winding ? xs[i].second : 1;
            bool inside = dc_.winding ? wind != 0 : (wind & 1);
            if (!inside) continue;
            int x = PixelEdge(xs[i].first, w_), end = PixelEdge(xs[i + 1].first, w_);
            work_ += uint64_t(std::max(0, end - x));
            for (; x < end; ++x) Plot(x, y, colour);
        }
    }
}

// A line is filled as a band (width 1 still reaches a pixel centre in every row and column it
// crosses); wide lines get round joints, each part filled on its own since both are convex.
void EmfRenderer::StrokeLine(Pt a, Pt b, uint32_t colour, double width) {
    a.x += 0.5, a.y += 0.5, b.x += 0.5, b.y += 0.5;  // pens are centred on pixel centres
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy), r = width / 2;
    if (len > 0) {
        double nx = -dy / len * r, ny = dx / len * r;
        Fill({{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}},
             colour);
    }
    if (width <= 1.5 && len > 0) return;
    Figure cap;
    for (int i = 0; i < 12; ++i)
        cap.push_back({b.x + r * std::cos(i * M_PI / 6), b.y + r * std::sin(i * M_PI / 6)});
    Fill({cap}, colour);
}

void EmfRenderer::Stroke(const Figure& f, bool closed) {
    if (!dc_.pen.on || f.empty() || work_ > kWorkBudget) return;
    double width = PenPixels();
    for (size_t i = 0; i + 1 < f.size(); ++i) StrokeLine(f[i], f[i + 1], dc_.pen.colour, width);
    if (closed && f.size() > 2) StrokeLine(f.back(), f.front(), dc_.pen.colour, width);
    if (f.size() == 1) StrokeLine(f[0], f[0], dc_.pen.colour, width);
}

void EmfRenderer::AddToPath(const Figure& logical, bool closed, bool join) {
    if (join && !path_.empty() && !pathClosed_.back()) {
        path_.back().insert(path_.back().end(), logical.begin(), logical.end());
    } else {
        path_.push_back(logical);
        pathClosed_.push_back(closed);
    }
}

void EmfRenderer::Shape(const Figure& logical, bool closed, bool fill) {
    if (inPath_)
        AddToPath(logical, closed, false);
    else
        Draw({logical}, {closed}, fill && closed, true);
}

// Fills with the brush and outlines with the pen figures given in logical units.
void EmfRenderer::Draw(const std::vector<Figure>& logical, const std::vector<bool>& closed, bool fill,
                       bool stroke) {
    std::vector<Figure> device;
    for (const Figure& f : logical) {
        device.emplace_back();
        for (const Pt& p : f) device.back().push_back(Map(p));
    }
    if (fill && dc_.brush.on) Fill(device, dc_.brush.colour);
    for (size_t i = 0; stroke && i < device.size(); ++i) Stroke(device[i], closed[i]);
}

// Ellipse (0), arc (1), chord (2), pie (3), rounded rectangle (4) and rectangle (5) from the
// record's box.
Figure EmfRenderer::Arc(int kind) const {
    double l = I(8), t = I(12), r = I(16), b = I(20);
    if (kind == 5) return {{l, t}, {r, t}, {r, b}, {l, b}};
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    Figure f;
    if (kind == 4) {
        double ex = std::min(rx, std::fabs(I(24)) / 2.0), ey = std::min(ry, std::fabs(I(28)) / 2.0);
        const double corners[4][3] = {{r - ex, t + ey, -M_PI / 2},
                                      {r - ex, b - ey, 0},
                                      {l + ex, b - ey, M_PI / 2},
                                      {l + ex, t + ey, M_PI}};
        for (const auto& c : corners)
            for (int i = 0; i <= 8; ++i) {
                double a = c[2] + i * M_PI / 16;
                f.push_back({c[0] + ex * std::cos(a), c[1] + ey * std::sin(a)});
            }
        return f;
    }
    int n = int(std::clamp(std::max(rx, ry) * std::fabs(scaleX_) / 2, 16.0, 256.0));
    double a0 = 0, sweep = 2 * M_PI;
    if (kind != 0) {
        a0 = std::atan2(I(28) - cy, I(24) - cx);
        double a1 = std::atan2(I(36) - cy, I(32) - cx);
        // Counter-clockwise on a screen whose y grows downwards means decreasing angles.
        sweep = dc_.clockwise ? a1 - a0 : a0 - a1;
        while (sweep <= 0) sweep += 2 * M_PI;
        if (!dc_.clockwise) sweep = -sweep;
    }
    for (int i = 0; i <= n; ++i) {
        double a = a0 + sweep * i / n;
        f.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    if (kind == 3) f.push_back({cx, cy});
    if (kind == 0) f.pop_back();
    return f;
}

void EmfRenderer::PolyRecord(uint32_t type, bool small) {
    Figure pts;
    if (!ReadPoints(28, U(24), small, pts)) return;
    bool to = type == 5 || type == 6;  // ...TO records start at the current position
    if (type == 2 || type == 5) {      // Bézier: flattened into short lines
        Figure flat;
        Pt start = dc_.pos;
        size_t i = 0;
        if (!to && !pts.empty()) start = pts[i++];
        flat.push_back(start);
        for (; i + 3 <= pts.size(); i += 3) {
            Pt p0 = flat.back(), p1 = pts[i], p2 = pts[i + 1], p3 = pts[i + 2];
            for (double t = 1 / 16.0, u = 1 - t; t <= 1.0; t += 1 / 16.0, u = 1 - t)
                flat.push_back({u * u * u * p0.x + 3 * u * t * (u * p1.x + t * p2.x) + t * t * t * p3.x,
                                u * u * u * p0.y + 3 * u * t * (u * p1.y + t * p2.y) + t * t * t * p3.y});
        }
        pts = flat;
    } else if (to) {
        pts.insert(pts.begin(), dc_.pos);
    }
    if (pts.empty()) return;
    if (to) dc_.pos = pts.back();
    if (inPath_ && to) {
        AddToPath(Figure(pts.begin() + 1, pts.end()), false, true);
        return;
    }
    Shape(pts, type == 3, type == 3);
}

void EmfRenderer::PolyPolyRecord(bool polygon, bool small) {
    uint32_t polys = U(24), total = U(28);
    if (polys > (size_ - 32) / 4) return;
    Figure all;
    if (!ReadPoints(32 + size_t(polys) * 4, total, small, all)) return;
    std::vector<Figure> figures;
    size_t used = 0;
    for (uint32_t i = 0; i < polys; ++i) {
        uint32_t n = U(32 + i * 4);
        if (n > all.size() - used) return;
        figures.emplace_back(all.begin() + used, all.begin() + used + n);
        used += n;
    }
    if (inPath_)
        for (const Figure& f : figures) AddToPath(f, polygon, false);
    else
        Draw(figures, std::vector<bool>(figures.size(), polygon), polygon, true);
}

// A device-independent bitmap from the record, drawn into the mapped destination box.
void EmfRenderer::Bitmap(const Figure& dest, size_t offBmi, size_t cbBmi, size_t offBits, size_t cbBits,
                         int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    if (cbBmi < 40 || offBmi > size_ || cbBmi > size_ - offBmi || offBits > size_ || cbBits > size_ - offBits)
        return;
    // The header as stored; this renderer draws only what uncompressed Windows DIBs hold.
    const Bytes info = d_.subspan(at_ + offBmi, cbBmi);
    dib::StoredHeader stored;
    if (!dib::ReadStoredHeader(info, stored)) return;
    const int32_t bw = stored.width, bh = stored.height;
    const uint32_t bits = stored.bits, compression = stored.compression, used = stored.colorsUsed;
    if (stored.size < 40 || bw <= 0 || bh == 0 || bh < -(1 << 30) || bh > (1 << 30)) return;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return;
    if (compression != dib::kRgb && !(compression == dib::kBitFields && (bits == 16 || bits == 32))) return;
    uint32_t rows = uint32_t(std::abs(bh));
    uint64_t stride = dib::Stride(uint32_t(bw), bits);
    if (stride * rows > cbBits) return;
    uint32_t colours = bits <= 8 ? (used && used < (1u << bits) ? used : 1u << bits) : 0;
    dib::Header header;
    header.size = stored.size;
    header.compression = compression;
    dib::DefaultMasks(bits, header.masks);
    if (compression == dib::kBitFields && !dib::ReadMasks(info, header)) return;
    // The colour table follows the header and the masks stored after it.
    const size_t table = at_ + offBmi + stored.size + header.maskBytes;
    if (uint64_t(colours) * 4 > at_ + offBmi + cbBmi - table) return;
    auto sample = [&](uint32_t x, uint32_t y) -> uint32_t {
        const uint8_t* row = d_.data() + at_ + offBits + (bh < 0 ? y : rows - 1 - y) * stride;
        if (bits <= 8) {
            uint32_t index = (row[x * bits / 8] >> (8 - bits - (x * bits % 8))) & ((1u << bits) - 1);
            if (index >= colours) return 0;
            size_t e = table + index * 4;
            return uint32_t(d_[e + 2]) | uint32_t(d_[e + 1]) << 8 | uint32_t(d_[e]) << 16;
        }
        if (bits == 24)
            return uint32_t(row[x * 3 + 2]) | uint32_t(row[x * 3 + 1]) << 8 | uint32_t(row[x * 3]) << 16;
        uint32_t v = bits == 16 ? Get16LE(row + x * 2) : Get32LE(row + x * 4);
        uint32_t c = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t mask = header.masks[i];
            if (!mask) continue;
            int shift = __builtin_ctz(mask);
            uint32_t max = mask >> shift;
            c |= ((v & mask) >> shift) * 255 / max << (8 * i);
        }
        return c;
    };
    // Bottom-up bitmaps count the source box from their bottom row.
    int64_t srcTop = bh < 0 ? sy : int64_t(rows) - sy - sh;
    Pt a = Map(dest[0]), b = Map(dest[1]);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
        a.x == b.x || a.y == b.y)
        return;
    int x0 = PixelEdge(std::min(a.x, b.x), w_), x1 = PixelEdge(std::max(a.x, b.x), w_);
    int y0 = PixelEdge(std::min(a.y, b.y), h_), y1 = PixelEdge(std::max(a.y, b.y), h_);
    for (int y = y0; y < y1 && work_ <= kWorkBudget; ++y) {
        work_ += uint64_t(std::max(0, x1 - x0));
        int64_t v = srcTop + int64_t(std::floor((y + 0.5 - a.y) / (b.y - a.y) * sh));
        if (v < 0 || v >= int64_t(rows)) continue;
        for (int x = x0; x < x1; ++x) {
            int64_t u = sx + int64_t(std::floor((x + 0.5 - a.x) / (b.x - a.x) * sw));
            if (u >= 0 && u < bw) Plot(x, y, sample(uint32_t(u), uint32_t(v)));
        }
    }
}

void EmfRenderer::Record(uint32_t type) {
    auto object = [&](uint32_t ih) -> Object* {
        if (ih >= 65536) return nullptr;
        if (ih >= objects_.size()) objects_.resize(ih + 1);
        return &objects_[ih];
    };
    // One check for every record: it must hold all the fixed fields its case reads.
    if (size_ < MinimumSize(type)) return;
    if ((type >= 2 && type <= 6) || (type >= 85 && type <= 89)) {
        PolyRecord(type >= 85 ? type - 83 : type, type >= 85);
        return;
    }
    if (type == 7 || type == 8 || type == 90 || type == 91) {
        PolyPolyRecord(type == 8 || type == 91, type >= 90);
        return;
    }
    switch (type) {
        case 9:  // window and viewport extents and origins
        case 10:
        case 11:
        case 12: {
            double* f[4][2] = {
                {&dc_.wex, &dc_.wey}, {&dc_.wox, &dc_.woy}, {&dc_.vex, &dc_.vey}, {&dc_.vox, &dc_.voy}};
            *f[type - 9][0] = I(8), *f[type - 9][1] = I(12);
            break;
        }
        case 17:
            dc_.mapMode = std::clamp(I(8), 1, 8);
            break;
        case 19:
            dc_.winding = U(8) == 2;
            break;
        case 27:
            dc_.pos = {double(I(8)), double(I(12))};
            if (inPath_) AddToPath({dc_.pos}, false, false);
            break;
        case 54: {
            Pt p{double(I(8)), double(I(12))};
            if (inPath_) {
                if (path_.empty() || pathClosed_.back()) AddToPath({dc_.pos}, false, false);
                AddToPath({p}, false, true);
            } else {
                Stroke({Map(dc_.pos), Map(p)}, false);
            }
            dc_.pos = p;
            break;
        }
        case 30: {
            Pt a = Map({double(I(8)), double(I(12))}), b = Map({double(I(16)), double(I(20))});
            double c[4] = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            if (dc_.clipped) {
                c[0] = std::max(c[0], dc_.clip[0]), c[1] = std::max(c[1], dc_.clip[1]);
                c[2] = std::min(c[2], dc_.clip[2]), c[3] = std::min(c[3], dc_.clip[3]);
            }
            std::copy(c, c + 4, dc_.clip);
            dc_.clipped = true;
            break;
        }
        case 33:
            saved_.push_back(dc_);
            break;
        case 34: {
            int32_t n = I(8);
            if (n < 0 && uint64_t(-int64_t(n)) <= saved_.size()) {
                saved_.resize(saved_.size() + n + 1);
                dc_ = saved_.back();
                saved_.pop_back();
            }
            break;
        }
        case 35:
            for (int i = 0; i < 6; ++i) dc_.m[i] = F(8 + 4 * i);
            break;
        case 36: {  // identity (1), before (2) or after (3) the current transform, replace (4)
            double x[6], m[6], r[6] = {1, 0, 0, 1, 0, 0};
            for (int i = 0; i < 6; ++i) x[i] = F(8 + 4 * i), m[i] = dc_.m[i];
            uint32_t mode = U(32);
            const double* p = mode == 2 ? x : m;  // row vectors: the left matrix applies first
            const double* q = mode == 2 ? m : x;
            if (mode == 4) std::copy(x, x + 6, r);
            if (mode == 2 || mode == 3) {
                r[0] = p[0] * q[0] + p[1] * q[2], r[1] = p[0] * q[1] + p[1] * q[3];
                r[2] = p[2] * q[0] + p[3] * q[2], r[3] = p[2] * q[1] + p[3] * q[3];
                r[4] = p[4] * q[0] + p[5] * q[2] + q[4], r[5] = p[4] * q[1] + p[5] * q[3] + q[5];
            }
            if (mode >= 1 && mode <= 4) std::copy(r, r + 6, dc_.m);
            break;
        }
        case 37: {
            uint32_t ih = U(8);
            if (ih & 0x80000000u) {
                static const uint32_t kGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
                uint32_t stock = ih & 0x7FFFFFFF;
                if (stock <= 5) dc_.brush = Tool{stock != 5, 0, stock < 5 ? kGreys[stock] : 0};
                if (stock >= 6 && stock <= 8) dc_.pen = Tool{stock != 8, 0, stock == 6 ? 0xFFFFFFu : 0u};
            } else if (Object* o = object(ih); o && (o->kind == 1 || o->kind == 2)) {
                (o->kind == 1 ? dc_.pen : dc_.brush) = o->tool;
            }
            break;
        }
        case 38:
            if (Object* o = object(U(8)))
                *o = Object{1, Tool{(U(12) & 0xF) != 5, double(std::abs(I(16))), U(24) & 0xFFFFFF}};
            break;
        case 95:
            if (Object* o = object(U(8)))
                *o = Object{1, Tool{(U(28) & 0xF) != 5 && U(36) != 1, double(U(32)), U(40) & 0xFFFFFF}};
            break;
        case 39:
            if (Object* o = object(U(8))) *o = Object{2, Tool{U(12) != 1, 0, U(16) & 0xFFFFFF}};
            break;
        case 93:
        case 94:  // pattern brushes are shown as a plain mid grey
            if (Object* o = object(U(8))) *o = Object{2, Tool{true, 0, 0x808080}};
            break;
        case 40:
            if (Object* o = object(U(8))) *o = Object{};
            break;
        case 49:
        case 82:
            if (Object* o = object(U(8))) *o = Object{3, {}};
            break;
        case 42:  // ellipse, rectangle, rounded rectangle, arc, chord, pie
        case 43:
        case 44:
        case 45:
        case 46:
        case 47: {
            static const int kKind[] = {0, 5, 4, 1, 2, 3};
            int kind = kKind[type - 42];
            Shape(Arc(kind), type != 45, type != 45);
            break;
        }
        case 57:
            dc_.clockwise = U(8) == 2;
            break;
        case 59:  // path bracket begins, ends, figure closes, path dropped
        case 68:
            inPath_ = type == 59;
            path_.clear();
            pathClosed_.clear();
            break;
        case 60:
            inPath_ = false;
            break;
        case 61:
            if (!pathClosed_.empty()) pathClosed_.back() = true;
            break;
        case 62:
        case 63:
        case 64: {
            Draw(path_, pathClosed_, type != 64, type != 62);
            path_.clear();
            pathClosed_.clear();
            break;
        }
        case 75:
            if (U(8) == 0 && U(12) == 5) dc_.clipped = false;  // RGN_COPY of no region: clipping off
            break;
        case 76:
        case 77: {
            double x = I(24), y = I(28), cx = I(32), cy = I(36);
            Figure dest{{x, y}, {x + cx, y + cy}};
            if (U(88) != 0) {
                Bitmap(dest, U(84), U(88), U(92), U(96), I(44), I(48), type == 76 ? I(32) : I(100),
                       type == 76 ? I(36) : I(104));
                break;
            }
            uint32_t rop = U(40);
            uint32_t colour = rop == 0x42 ? 0 : rop == 0xFF0062 ? 0xFFFFFF : dc_.brush.colour;
            if (rop == 0x42 || rop == 0xFF0062 || (rop == 0xF00021 && dc_.brush.on)) {
                Figure box = {{x, y}, {x + cx, y}, {x + cx, y + cy}, {x, y + cy}};
                for (Pt& p : box) p = Map(p);
                Fill({box}, colour);
            }
            break;
        }
        case 81:
            Bitmap({{double(I(24)), double(I(28))}, {double(I(24)) + I(72), double(I(28)) + I(76)}}, U(48),
                   U(52), U(56), U(60), I(32), I(36), I(40), I(44));
            break;
        default:
            break;
    }
}

bool EmfRenderer::Run(Picture& out, std::string& error) {
    size_t headerSize = Get32LE(d_, 4);
    if (headerSize < 88 || headerSize % 4 || headerSize > d_.size()) {
        error = "EMF: bad header";
        return false;
    }
    auto field = [&](size_t at) { return double(int32_t(Get32LE(d_, at))); };
    double devW = field(72), devH = field(76), mmW = field(80), mmH = field(84);
    pxPerMmX_ = devW > 0 && mmW > 0 ? devW / mmW : kScreenDpi / 25.4;
    pxPerMmY_ = devH > 0 && mmH > 0 ? devH / mmH : kScreenDpi / 25.4;
    double fl = field(24), ft = field(28), fr = field(32), fb = field(36);
    double bl = field(8), bt = field(12), br = field(16), bb = field(20);
    double refW, refH, width, height;
    if (fr > fl && fb > ft) {  // the picture frame, in hundredths of a millimetre
        refX_ = fl / 100 * pxPerMmX_, refY_ = ft / 100 * pxPerMmY_;
        refW = (fr - fl) / 100 * pxPerMmX_, refH = (fb - ft) / 100 * pxPerMmY_;
        width = (fr - fl) / 2540 * kScreenDpi, height = (fb - ft) / 2540 * kScreenDpi;
    } else if (br >= bl && bb >= bt) {  // else the drawing's bounds, in reference device pixels
        refX_ = bl, refY_ = bt;
        width = refW = br - bl + 1, height = refH = bb - bt + 1;
    } else {
        error = "EMF: empty picture";
        return false;
    }
    FitSize(width, height);
    w_ = int(width), h_ = int(height);
    scaleX_ = width / refW, scaleY_ = height / refH;
    objects_.resize(std::min<size_t>(Get16LE(d_, 56), 65536));
    if (!out.Create(uint32_t(w_), uint32_t(h_), 24)) {
        error = out.LastError();
        return false;
    }
    std::memset(out.Bits(), 255, out.ImageSize());
    page_ = &out;

    for (size_t at = headerSize; at < d_.size();) {
        if (d_.size() - at < 8) break;  // padding after the last record
        uint32_t type = Get32LE(d_, at), size = Get32LE(d_, at + 4);
        if (size < 8 || size % 4 || size > d_.size() - at) {
            out.Destroy();
            error = "EMF: truncated or damaged record";
            return false;
        }
        if (type == 14) break;  // EOF
        at_ = at, size_ = size;
        Record(type);
        at += size;
    }
    return true;
}

}  // namespace

bool RenderEmf(Bytes data, Picture& out, std::string& error) {
    EmfRenderer renderer(data);
    return renderer.Run(out, error);
}

}  // namespace vt::codecs::metafile
