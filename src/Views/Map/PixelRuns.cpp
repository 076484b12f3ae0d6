// SPDX-License-Identifier: MIT
#include "Views/Map/PixelRuns.hpp"

#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PixelRuns {

std::uint32_t pack(Vec c) {
    const auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v * 255 + 0.5f, 0.0f, 255.0f));
    };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

std::uint32_t blendOver(Vec s, std::uint32_t d) {
    const float keep = 1 - s.a;
    const auto channel = [keep](float c, std::uint32_t dc) {
        return std::min<std::uint32_t>(
            255, static_cast<std::uint32_t>(
                     std::max(0.0f, c * 255 + static_cast<float>(dc) * keep + 0.5f)));
    };
    return channel(s.a, d >> 24) << 24 | channel(s.r, (d >> 16) & 0xff) << 16 |
           channel(s.g, (d >> 8) & 0xff) << 8 | channel(s.b, d & 0xff);
}

#if defined(__SSE2__)
namespace {

// A component (0-1) in 8.8 fixed point of the 0-255 scale, rounded. Values from 128 up
// wrap into the sign bit, which the unsigned 16-bit lanes read back correctly.
inline short fixedPoint(float v) {
    return static_cast<short>(_mm_cvtss_si32(_mm_set_ss(v * 255 * 256)));
}

// A linear colour over four pixels at a time in 16-bit lanes: 8.8 fixed point, in the lane
// order of unpacked ARGB32 pixels (B, G, R, A); `lo` holds the first two pixels, `hi` the
// other two. Restarted from the exact value now and then, so the step cannot drift.
struct FixedRamp {
    __m128i lo, hi, step;

    explicit FixedRamp(const Linear& colour) {
        const Vec& d = colour.perX;
        const short sb = fixedPoint(d.b * 4), sg = fixedPoint(d.g * 4), sr = fixedPoint(d.r * 4),
                    sa = fixedPoint(d.a * 4);
        step = _mm_setr_epi16(sb, sg, sr, sa, sb, sg, sr, sa);
        lo = hi = _mm_setzero_si128();
    }
    // The four pixels from `x` on.
    void restart(const Linear& colour, float x) {
        const auto lanes = [&](int pixel) {
            const Vec c = colour.at(x + static_cast<float>(pixel));
            return std::array<short, 4>{fixedPoint(c.b), fixedPoint(c.g), fixedPoint(c.r),
                                        fixedPoint(c.a)};
        };
        const auto p0 = lanes(0), p1 = lanes(1), p2 = lanes(2), p3 = lanes(3);
        lo = _mm_setr_epi16(p0[0], p0[1], p0[2], p0[3], p1[0], p1[1], p1[2], p1[3]);
        hi = _mm_setr_epi16(p2[0], p2[1], p2[2], p2[3], p3[0], p3[1], p3[2], p3[3]);
    }
    void advance() {
        lo = _mm_add_epi16(lo, step);
        hi = _mm_add_epi16(hi, step);
    }
};

} // namespace
#endif

// Premultiplied colours keep every result within 0-255.
void blendRun(std::uint32_t* line, int count, float x, const Linear& colour) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, restarted every 256 pixels so the fixed-point step cannot
    // drift by a level.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    FixedRamp ramp(colour);
    while (i + 4 <= count) {
        const int end = i + std::min(256, (count - i) & ~3);
        ramp.restart(colour, x + static_cast<float>(i));
        for (; i < end; i += 4) {
            auto* at4 = reinterpret_cast<__m128i*>(line + i);
            const __m128i d = _mm_loadu_si128(at4);
            const __m128i colours[2] = {ramp.lo, ramp.hi};
            const __m128i under[2] = {_mm_unpacklo_epi8(d, zero), _mm_unpackhi_epi8(d, zero)};
            __m128i out[2];
            for (int k = 0; k < 2; ++k) {
                const __m128i c = _mm_srli_epi16(_mm_add_epi16(colours[k], half), 8);
                __m128i alpha = _mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3));
                alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
                __m128i t =
                    _mm_add_epi16(_mm_mullo_epi16(under[k], _mm_sub_epi16(full, alpha)), half);
                t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8); // / 255
                out[k] = _mm_add_epi16(t, c);
            }
            _mm_storeu_si128(at4, _mm_packus_epi16(out[0], out[1]));
            ramp.advance();
        }
    }
#endif
    for (; i < count; ++i)
        line[i] = blendOver(colour.at(x + static_cast<float>(i)), line[i]);
}

void fillLinear(std::uint32_t* line, int count, float x, const Linear& colour) {
    int i = 0;
#if defined(__SSE2__)
    // As in blendRun, restarted every 1024 pixels (the step's rounding moves it by half a
    // level at most).
    const __m128i half = _mm_set1_epi16(128);
    FixedRamp ramp(colour);
    while (i + 4 <= count) {
        const int end = i + std::min(1024, (count - i) & ~3);
        ramp.restart(colour, x + static_cast<float>(i));
        for (; i < end; i += 4) {
            const __m128i a = _mm_srli_epi16(_mm_add_epi16(ramp.lo, half), 8);
            const __m128i b = _mm_srli_epi16(_mm_add_epi16(ramp.hi, half), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), _mm_packus_epi16(a, b));
            ramp.advance();
        }
    }
#endif
    for (; i < count; ++i)
        line[i] = pack(colour.at(x + static_cast<float>(i)));
}

// Laid over another linear colour the result is no longer linear, but so nearly that it is
// worked out exactly every 256 pixels and joined by straight lines in between (off by a
// fraction of a level).
void fillRun(std::uint32_t* line, int count, float x, const Linear& colour, Vec base,
             const std::vector<Linear>& under) {
    const auto exact = [&](float at) {
        Vec backdrop = base;
        for (const Linear& layer : under)
            backdrop = over(layer.at(at), backdrop);
        return over(colour.at(at), backdrop);
    };
    const int segment = under.empty() ? count : 256;
    Vec start = exact(x);
    for (int i = 0; i < count; i += segment) {
        const int n = std::min(segment, count - i);
        const float at = x + static_cast<float>(i);
        const Vec end = n > 1 ? exact(at + static_cast<float>(n)) : start;
        const Vec perX = (end - start) * (1.0f / static_cast<float>(n));
        fillLinear(line + i, n, at, {start - perX * at, perX});
        start = end;
    }
}

} // namespace PixelRuns
