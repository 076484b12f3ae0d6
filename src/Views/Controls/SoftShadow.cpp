// SPDX-License-Identifier: MIT
#include "SoftShadow.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace SoftShadow {

namespace {

// One pass of a box blur of half-width `r` over `count` values `stride` apart; outside
// the image counts as transparent.
void boxPass(std::uint8_t* line, int count, int stride, int r, std::vector<int>& scratch) {
    // The originals are copied first, because line is overwritten in place while the window still
    // needs them.
    scratch.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        scratch[static_cast<std::size_t>(i)] = line[i * stride];
    const int width = 2 * r + 1;
    int sum = 0;
    // The window for index 0 spans -r..r; the negative side lies outside the image and adds zero.
    for (int i = 0; i <= std::min(r, count - 1); ++i)
        sum += scratch[static_cast<std::size_t>(i)];
    for (int i = 0; i < count; ++i) {
        // Rounded: with r 1 (width 3) and values 0, 255, 0, the first result is (255 + 1) / 3 =
        // 85.
        line[i * stride] = static_cast<std::uint8_t>((sum + width / 2) / width);
        // Slides the window by adding the value that enters on the right and dropping the one that
        // leaves on the left.
        const int enter = i + r + 1;
        const int leave = i - r;
        if (enter < count) sum += scratch[static_cast<std::size_t>(enter)];
        if (leave >= 0) sum -= scratch[static_cast<std::size_t>(leave)];
    }
}

void blur(QImage& alpha, qreal deviation) {
    // Three boxes of width 2r + 1 have the variance of a Gaussian of this deviation.
    const int r = static_cast<int>(std::lround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2));
    // For example, deviation 3 gives sqrt(37) = 6.08, then (6.08 - 1) / 2 = 2.54, so r is 3. Below
    // a deviation of about 0.87, r rounds to 0 and the image is left unchanged.
    if (r < 1) return;
    std::vector<int> scratch;
    const int w = alpha.width();
    const int h = alpha.height();
    const int stride = static_cast<int>(alpha.bytesPerLine());
    // Rows, then columns, three times. The column pass steps by bytesPerLine, which can exceed the
    // width because of row padding.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            boxPass(alpha.scanLine(y), w, 1, r, scratch);
        for (int x = 0; x < w; ++x)
            boxPass(alpha.bits() + x, h, stride, r, scratch);
    }
}

} // namespace

void blurAlpha(QImage& alpha, qreal radius) {
    blur(alpha, radius / 2);
}

qreal reach(qreal radius) {
    // Radius 6 gives ceil(9) = 9, and negative radii count as 0.
    return std::ceil(std::max<qreal>(radius, 0) * 1.5);
}

QImage render(const QPainterPath& shape, QSize size, const QColor& color, qreal radius) {
    if (size.isEmpty()) return {};
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        // The painter lives in its own scope so it is finished before blur writes to the image.
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPath(shape);
    }
    // Halves the radius in the same way as blurAlpha, treating it as twice the deviation.
    blur(alpha, radius / 2);

    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    const QRgb base = color.rgba();
    for (int y = 0; y < size.height(); ++y) {
        const std::uint8_t* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The blurred coverage scales the colour's own alpha: coverage 128 with alpha 90 gives
            // 128 * 90 / 255 = 45.
            const int a = in[x] * qAlpha(base) / 255;
            // Premultiplied to match Format_ARGB32_Premultiplied.
            out[x] = qPremultiply(qRgba(qRed(base), qGreen(base), qBlue(base), a));
        }
    }
    return result;
}

} // namespace SoftShadow
