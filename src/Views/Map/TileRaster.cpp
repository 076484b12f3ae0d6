// SPDX-License-Identifier: MIT
#include "Views/Map/TileRaster.hpp"

#include "Views/Map/PixelRuns.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace TileRaster {
namespace {

using PixelRuns::clamp01;
using PixelRuns::Linear;
using PixelRuns::Vec;

inline Vec vec(const Premul& p) {
    return {p.r, p.g, p.b, p.a};
}

// The standard normal distribution function, from a table: the glow needs it for every
// pixel near a highlighted edge.
class NormalCdf {
public:
    static constexpr float kRange = 4;
    static constexpr int kSteps = 512;

    NormalCdf() {
        for (int i = 0; i <= kSteps; ++i) {
            const double z = -kRange + 2 * kRange * i / kSteps;
            table_[static_cast<std::size_t>(i)] =
                static_cast<float>(0.5 * (1 + std::erf(z / std::sqrt(2.0))));
        }
    }
    float operator()(float z) const {
        if (z <= -kRange) return 0;
        if (z >= kRange) return 1;
        const float at = (z + kRange) * (kSteps / (2 * kRange));
        const int i = static_cast<int>(at);
        const float f = at - static_cast<float>(i);
        return table_[static_cast<std::size_t>(i)] * (1 - f) +
               table_[static_cast<std::size_t>(i) + 1] * f;
    }

private:
    std::array<float, kSteps + 1> table_{};
};

const NormalCdf& normalCdf() {
    static const NormalCdf cdf;
    return cdf;
}

struct Cover {
    float shape = 0;   // of the pixel by the shape
    float outline = 0; // by the outline band
    float glow = 0;    // strength of the glow there, 0-1
};

bool whole(float v) {
    return v == std::floor(v);
}

class Raster {
public:
    explicit Raster(const Shape& shape)
        : s_(shape)
        , x0_(static_cast<float>(shape.rect.left()))
        , y0_(static_cast<float>(shape.rect.top()))
        , x1_(static_cast<float>(shape.rect.right()))
        , y1_(static_cast<float>(shape.rect.bottom()))
        , radius_(std::clamp(static_cast<float>(shape.radius), 0.0f,
                             std::max(0.0f, std::min(x1_ - x0_, y1_ - y0_) / 2)))
        , width_(static_cast<float>(shape.outlineWidth))
        , sigma_(static_cast<float>(shape.glowSigma))
        , hasGlow_(shape.glow.a > 0 && sigma_ > 0)
        , reach_(hasGlow_ ? static_cast<float>(glowReach(shape.glowSigma)) : 0)
        , aligned_(whole(x0_) && whole(y0_) && whole(x1_) && whole(y1_))
        ,
        // Within this many pixels of the top or bottom (and of the sides on those rows)
        // the coverage depends on both x and y; an edge that does not fall between
        // pixels needs one more for its antialiasing.
        band_(std::ceil(radius_ + width_ + reach_) + (aligned_ ? 0 : 1))
        , side_(std::ceil(width_ + reach_) + (aligned_ ? 0 : 1))
        , start_(vec(shape.bodyStart))
        , end_(vec(shape.bodyEnd))
        , outline_(vec(shape.outline))
        , glow_(vec(shape.glow))
        , wash_(vec(shape.wash)) {
        // body(x, y) = base + perX x + perY y: the gradient runs over the unit square.
        const Vec half = (end_ - start_) * 0.5f;
        bodyPerX_ = half * (1 / (x1_ - x0_));
        bodyPerY_ = half * (1 / (y1_ - y0_));
        bodyBase_ = start_ - bodyPerX_ * x0_ - bodyPerY_ * y0_;
    }

    void draw(const Target& image, int firstRow, int endRow) const {
        if (!(x1_ > x0_ && y1_ > y0_)) return;
        const float outside = aligned_ ? reach_ : reach_ + 1;
        const int top = std::max({0, firstRow, static_cast<int>(std::floor(y0_ - outside))});
        const int bottom =
            std::min({image.height, endRow, static_cast<int>(std::ceil(y1_ + outside))});
        if (top >= bottom) return;
        Columns columns;
        columns.left = std::max(0, static_cast<int>(std::floor(x0_ - outside)));
        columns.right = std::min(image.width, static_cast<int>(std::ceil(x1_ + outside)));
        // Away from the top and bottom, a column's coverage is the same on every row.
        columns.leftEnd = std::min(columns.right, static_cast<int>(x0_ + side_));
        columns.rightStart = std::max(columns.left, static_cast<int>(std::ceil(x1_ - side_)));
        const float cy = (y0_ + y1_) / 2;
        for (int x = columns.left; x < columns.leftEnd; ++x)
            columns.leftCover.push_back(cover(distance(static_cast<float>(x) + 0.5f, cy)));
        for (int x = columns.rightStart; x < columns.right; ++x)
            columns.rightCover.push_back(cover(distance(static_cast<float>(x) + 0.5f, cy)));
        // A rectangle on whole pixels has four equal corners, read from one table.
        const float corner = band_ + std::ceil(reach_);
        if (aligned_ && x1_ - x0_ >= 2 * corner && y1_ - y0_ >= 2 * corner)
            columns.corners = &cornerTable();

        std::vector<Raster> enclosing;
        if (s_.backdrop)
            for (const Shape* shape : s_.backdrop->enclosing)
                enclosing.emplace_back(*shape);
        std::vector<Linear> under(enclosing.size());
        for (int y = top; y < bottom; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            for (std::size_t i = 0; i < enclosing.size(); ++i)
                under[i] = enclosing[i].interior(py);
            row(image.line(y), y, columns, under);
        }
    }

    // The shape's colour along row `py` where it covers the pixel whole, away from the
    // outline and the glow.
    Linear interior(float py) const {
        Linear c = bodyRow(py);
        if (wash_.a > 0) c = {over(wash_, c.base), c.perX * (1 - wash_.a)};
        return c;
    }

private:
    // The coverage of the pixels around a corner of a rectangle on whole pixels, indexed
    // from `reach` pixels outside both of its edges; shared by every shape with the same
    // radius, outline and glow.
    struct CornerTable {
        float radius, width, sigma;
        int size;  // pixels a side
        int reach; // of them outside the edges
        std::vector<Cover> cells;
        // Per row, the first column from which the row's coverage no longer changes: the
        // rest of the row can join the run.
        std::vector<int> plainFrom;
        const Cover& at(int column, int row) const {
            return cells[static_cast<std::size_t>(row * size + column)];
        }
    };
    struct Columns {
        int left = 0, leftEnd = 0, rightStart = 0, right = 0;
        std::vector<Cover> leftCover, rightCover; // for the rows away from top and bottom
        const CornerTable* corners = nullptr;
    };
    struct Row {
        int y;
        float py;
        Linear body;
        int edgeLeft, edgeRight; // the run between them has the row's own coverage
        Cover middle;
        const Columns* columns;
        bool nearEnds;
        const std::vector<Linear>* under;
    };

    const CornerTable& cornerTable() const {
        thread_local std::vector<std::unique_ptr<CornerTable>> tables;
        for (const auto& table : tables)
            if (table->radius == radius_ && table->width == width_ && table->sigma == sigma_)
                return *table;
        auto table = std::make_unique<CornerTable>();
        table->radius = radius_;
        table->width = width_;
        table->sigma = sigma_;
        table->reach = static_cast<int>(std::ceil(reach_));
        table->size = static_cast<int>(band_) + table->reach + 1;
        for (int row = 0; row < table->size; ++row)
            for (int column = 0; column < table->size; ++column) {
                // The corner at the origin of a rectangle too large for its other corners
                // to matter.
                const float qx = radius_ - (static_cast<float>(column - table->reach) + 0.5f);
                const float qy = radius_ - (static_cast<float>(row - table->reach) + 0.5f);
                const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                const float d =
                    std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius_;
                table->cells.push_back(cover(d));
            }
        const auto same = [](const Cover& a, const Cover& b) {
            return a.shape == b.shape && a.outline == b.outline && a.glow == b.glow;
        };
        for (int row = 0; row < table->size; ++row) {
            int from = table->size - 1;
            while (from > 0 && same(table->at(from - 1, row), table->at(table->size - 1, row)))
                --from;
            table->plainFrom.push_back(from);
        }
        if (tables.size() >= 16) tables.erase(tables.begin());
        tables.push_back(std::move(table));
        return *tables.back();
    }

    // Signed distance from the point to the rounded rectangle's edge: negative inside.
    float distance(float px, float py) const {
        const float qx = std::abs(px - (x0_ + x1_) / 2) - (x1_ - x0_) / 2 + radius_;
        const float qy = std::abs(py - (y0_ + y1_) / 2) - (y1_ - y0_) / 2 + radius_;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        const float outside = ox > 0 && oy > 0 ? std::sqrt(ox * ox + oy * oy) : ox + oy;
        return outside + std::min(std::max(qx, qy), 0.0f) - radius_;
    }

    // The body and gloss along row `py` (not yet cut to the shape's coverage).
    Linear bodyRow(float py) const {
        const Linear body{bodyBase_ + bodyPerY_ * py, bodyPerX_};
        const float v = (py - y0_) / (y1_ - y0_);
        const float gloss = v < 0.5f ? s_.glossAlpha * (1 - 2 * clamp01(v)) : 0;
        if (gloss <= 0) return body;
        return {over({gloss, gloss, gloss, gloss}, body.base), body.perX * (1 - gloss)};
    }

    Cover cover(float d) const {
        Cover c;
        c.shape = clamp01(0.5f - d);
        if (width_ > 0) c.outline = c.shape - clamp01(0.5f - (d + width_));
        if (hasGlow_) {
            const NormalCdf& cdf = normalCdf();
            c.glow = cdf(-d / sigma_) - cdf((-width_ - d) / sigma_);
        }
        return c;
    }

    // All layers of one pixel folded into one premultiplied colour.
    Vec layers(Vec body, const Cover& c) const {
        Vec out = body * c.shape;
        if (c.glow > 0) out = over(glow_ * c.glow, out);
        if (c.outline > 0) out = over(outline_ * c.outline, out);
        if (wash_.a > 0 && c.shape > 0) out = over(wash_ * c.shape, out);
        return out;
    }

    void pixel(std::uint32_t* line, int x, const Row& r, const Cover& c) const {
        if (c.shape <= 0 && c.glow <= 0) return;
        const Vec colour = layers(r.body.at(static_cast<float>(x) + 0.5f), c);
        if (colour.a > 0) line[x] = blendOver(colour, line[x]);
    }

    Cover edgeCover(int x, const Row& r) const {
        const Columns& c = *r.columns;
        if (!r.nearEnds) {
            if (x < c.leftEnd) return c.leftCover[static_cast<std::size_t>(x - c.left)];
            if (x >= c.rightStart) return c.rightCover[static_cast<std::size_t>(x - c.rightStart)];
        } else if (const CornerTable* t = c.corners) {
            const int x0 = static_cast<int>(x0_), x1 = static_cast<int>(x1_);
            const int y0 = static_cast<int>(y0_), y1 = static_cast<int>(y1_);
            const int column = x < (x0 + x1) / 2 ? x - x0 + t->reach : x1 - 1 - x + t->reach;
            const int row = r.y < (y0 + y1) / 2 ? r.y - y0 + t->reach : y1 - 1 - r.y + t->reach;
            if (column >= 0 && column < t->size && row >= 0 && row < t->size)
                return t->at(column, row);
        }
        return cover(distance(static_cast<float>(x) + 0.5f, r.py));
    }

    // A run whose coverage is the row's own: its colour is linear in x.
    void run(std::uint32_t* line, int from, int to, const Row& r) const {
        const Cover& c = r.middle;
        if (from >= to || (c.shape <= 0 && c.glow <= 0)) return;
        const bool interiorOnly = c.shape >= 1 && c.outline <= 0 && c.glow <= 0;
        const Linear colour =
            interiorOnly && wash_.a <= 0
                ? r.body
                : Linear::through(0.5f, [&](float px) { return layers(r.body.at(px), c); });
        const float x = static_cast<float>(from) + 0.5f;
        // A backdrop holds only under the interior.
        if (s_.backdrop && interiorOnly) {
            fillRun(line + from, to - from, x, colour, vec(s_.backdrop->base), *r.under);
            return;
        }
        if (colour.at(x).a <= 0 && colour.perX.a == 0) return; // nothing to lay over it
        blendRun(line + from, to - from, x, colour);
    }

    void span(std::uint32_t* line, int from, int to, const Row& r) const {
        for (int x = from; x < std::min(to, r.edgeLeft); ++x)
            pixel(line, x, r, edgeCover(x, r));
        run(line, std::max(from, r.edgeLeft), std::min(to, r.edgeRight), r);
        for (int x = std::max(from, r.edgeRight); x < to; ++x)
            pixel(line, x, r, edgeCover(x, r));
    }

    void row(std::uint32_t* line, int y, const Columns& columns,
             const std::vector<Linear>& under) const {
        const float py = static_cast<float>(y) + 0.5f;
        // Beyond the edge columns the coverage no longer depends on x: the corner arcs,
        // the edge's antialiasing, the outline and the glow all lie nearer the side.
        const bool nearEnds = py < y0_ + band_ || py > y1_ - band_;
        Row r{y,
              py,
              bodyRow(py),
              columns.leftEnd,
              columns.rightStart,
              nearEnds ? cover(distance((x0_ + x1_) / 2, py)) : Cover{1, 0, 0},
              &columns,
              nearEnds,
              &under};
        if (nearEnds) {
            r.edgeLeft = static_cast<int>(x0_ + band_);
            r.edgeRight = static_cast<int>(std::ceil(x1_ - band_));
            if (const CornerTable* t = columns.corners) {
                const int y0 = static_cast<int>(y0_), y1 = static_cast<int>(y1_);
                const int tableRow = y < (y0 + y1) / 2 ? y - y0 + t->reach : y1 - 1 - y + t->reach;
                if (tableRow >= 0 && tableRow < t->size) {
                    const int plain = t->plainFrom[static_cast<std::size_t>(tableRow)] - t->reach;
                    r.edgeLeft = static_cast<int>(x0_) + plain;
                    r.edgeRight = static_cast<int>(x1_) - plain;
                    r.middle = t->at(t->size - 1, tableRow);
                }
            }
        }
        if (r.edgeLeft >= r.edgeRight) r.edgeLeft = r.edgeRight = columns.right;

        const QRect& hole = s_.hole;
        if (!hole.isEmpty() && y >= hole.top() && y <= hole.bottom()) {
            span(line, columns.left, std::min(columns.right, hole.left()), r);
            span(line, std::max(columns.left, hole.right() + 1), columns.right, r);
        } else {
            span(line, columns.left, columns.right, r);
        }
    }

    const Shape& s_;
    const float x0_, y0_, x1_, y1_;
    const float radius_;
    const float width_;
    const float sigma_;
    const bool hasGlow_;
    const float reach_;
    const bool aligned_;
    const float band_; // rows this near the top or bottom have corners or edges across
    const float side_; // columns this near the sides have edges across, on the other rows
    const Vec start_, end_, outline_, glow_, wash_;
    Vec bodyBase_{}, bodyPerX_{}, bodyPerY_{};
};

} // namespace

Premul premul(const QColor& color, double opacity) {
    const float a = static_cast<float>(color.alphaF() * opacity);
    return {color.redF() * a, color.greenF() * a, color.blueF() * a, a};
}

double glowReach(double sigma) {
    return std::ceil(3 * sigma) + 1;
}

Target::Target(QImage& image)
    : bits(image.bits())
    , stride(image.bytesPerLine())
    , width(image.width())
    , height(image.height()) {}

void draw(QImage& image, const Shape& shape) {
    if (image.isNull()) return;
    Raster(shape).draw(Target(image), 0, image.height());
}

void draw(const Target& target, const Shape& shape, int firstRow, int endRow) {
    Raster(shape).draw(target, firstRow, endRow);
}

void clipToRoundedRect(QImage& image, const QRectF& rect, double radius) {
    // Corners never meet: on a small rectangle each takes at most half of it.
    const float r =
        static_cast<float>(std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2));
    const int size = std::min(static_cast<int>(std::ceil(r)) + 1,
                              static_cast<int>(std::min(rect.width(), rect.height()) / 2));
    const float x0 = static_cast<float>(rect.left()), x1 = static_cast<float>(rect.right());
    const float y0 = static_cast<float>(rect.top()), y1 = static_cast<float>(rect.bottom());
    const int left = static_cast<int>(std::floor(x0)), right = static_cast<int>(std::ceil(x1));
    const int top = static_cast<int>(std::floor(y0)), bottom = static_cast<int>(std::ceil(y1));
    const auto scaled = [](std::uint32_t c, float k) {
        return static_cast<std::uint32_t>(static_cast<float>(c) * k + 0.5f);
    };
    for (const int rowStart : {top, bottom - size})
        for (int y = std::max(0, rowStart); y < std::min(image.height(), rowStart + size); ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            const float py = static_cast<float>(y) + 0.5f;
            for (const int columnStart : {left, right - size})
                for (int x = std::max(0, columnStart);
                     x < std::min(image.width(), columnStart + size); ++x) {
                    const float px = static_cast<float>(x) + 0.5f;
                    if ((px >= x0 + r && px <= x1 - r) || (py >= y0 + r && py <= y1 - r)) continue;
                    const float cx = px < x0 + r ? x0 + r : x1 - r;
                    const float cy = py < y0 + r ? y0 + r : y1 - r;
                    const float keep = clamp01(0.5f - (std::hypot(px - cx, py - cy) - r));
                    if (keep >= 1) continue;
                    const std::uint32_t d = line[x];
                    line[x] = scaled(d >> 24, keep) << 24 | scaled((d >> 16) & 0xff, keep) << 16 |
                              scaled((d >> 8) & 0xff, keep) << 8 | scaled(d & 0xff, keep);
                }
        }
}

} // namespace TileRaster
