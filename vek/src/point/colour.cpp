/*
 * colour.cpp - conversions between RGB and the colour models HSV, HLS, XYZ,
 * YUV, YCrCb, LUV and PhotoYCC.
 *
 * Every conversion takes two three-channel images of one depth and origin
 * and converts whole pixels: it reads the three channels of each source
 * pixel and writes the destination's walked channels (its channel of
 * interest alone, or all three), over the common ROI, under every
 * operand's mask, through tiles as any element-wise function.  Two
 * four-channel images whose fourth channel is their alpha channel (RGBA
 * pictures) convert the same way in their first three channels, and the
 * alpha channel goes across unchanged wherever the destination writes it:
 * with no channel of interest, or with the alpha channel as that channel.
 *
 * Where the channels lie:
 *  - The RGB side holds R in channel 0 and B in channel 2 when the first
 *    letter of its channelSeq is 'R', else B in 0 and R in 2; G is channel
 *    1.  The XYZ conversions always take R from channel 0.
 *  - The other side holds its model's channels in the model's order,
 *    whatever its channelSeq says: H, S, V; H, L, S; X, Y, Z; Y, U, V;
 *    Y, Cb, Cr; L, u, v; Y, C1, C2.
 *
 * Values: integer results are truncated toward zero and saturated to the
 * depth.  M is the depth's full scale (255, 65535, 4294967295).  32s
 * values enter HSV, HLS and XYZ shifted by 2^31 (0 .. 2^32 - 1) and leave
 * shifted back; YUV and YCrCb take them signed as stored.  Hue is stored
 * on the scale 0 .. M for 360 degrees, both ways.  32f runs every
 * conversion in single precision.
 */
#include <immintrin.h>

#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/cpu.h"
#include "point/colourfast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace {

/* ---- Element domains ---------------------------------------------------- */

/* The depths a conversion accepts, as bits. */
enum : unsigned { k8u = 1, k16u = 2, k32s = 4, k32f = 8 };

unsigned depthBit(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:  return k8u;
    case VEK_DEPTH_16U: return k16u;
    case VEK_DEPTH_32S: return k32s;
    case VEK_DEPTH_32F: return k32f;
    }
    return 0;
}

template <class T> constexpr bool kInteger = std::is_integral<T>::value;

/* Full scale M of an integer depth, and the shift that brings 32s into
 * 0 .. M (HSV, HLS, XYZ). */
template <class T> constexpr double fullScale()
{
    if constexpr (kInteger<T>)
        return (double)std::numeric_limits<T>::max() - (double)std::numeric_limits<T>::min();
    return 1.0;
}

template <class T> constexpr double shiftOf()
{
    if constexpr (kInteger<T>) return -(double)std::numeric_limits<T>::min();
    return 0.0;
}

/* The chroma offsets of YUV and YCrCb. */
template <class T> constexpr double yuvOffset()
{
    if constexpr (std::is_same<T, uint8_t>::value) return 127;
    if constexpr (std::is_same<T, uint16_t>::value) return 32767;
    return 0;
}

template <class T> constexpr double ycrcbOffset()
{
    if constexpr (std::is_same<T, uint8_t>::value) return 128;
    if constexpr (std::is_same<T, uint16_t>::value) return 32768;
    if constexpr (std::is_same<T, float>::value) return 0.5;
    return 0;
}

/* ---- Per-pixel kernels ----------------------------------------------------
 * Each takes the three stored values of a source pixel (RGB as R, G, B;
 * another model in its own order) and gives the three values to store. */

/* Hue in degrees 0 .. 360 of a colour whose largest component is mx and
 * whose spread is delta > 0. */
double hueOf(double r, double g, double b, double mx, double delta)
{
    double h;
    if (r == mx)
        h = (g - b) * 60 / delta;
    else if (g == mx)
        h = (b - r) * 60 / delta + 120;
    else
        h = (r - g) * 60 / delta + 240;
    return h < 0 ? h + 360 : h;
}

struct HsvFromRgb {
    template <class T> static void run(const double* in, double* out)
    {
        const double M = fullScale<T>(), off = shiftOf<T>();
        double r = in[0] + off, g = in[1] + off, b = in[2] + off;
        double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
        double delta = mx - mn;
        double s = mx != 0 ? delta / mx : 0;
        double h = s != 0 ? hueOf(r, g, b, mx, delta) : 0;
        out[0] = h * M / 360 - off;
        out[1] = s * M - off;
        out[2] = mx - off;
    }
};

struct RgbFromHsv {
    template <class T> static void run(const double* in, double* out)
    {
        const double M = fullScale<T>(), off = shiftOf<T>();
        double v = in[2] + off, s = (in[1] + off) / M;
        if (in[1] + off == 0) {
            out[0] = out[1] = out[2] = in[2];
            return;
        }
        double h = (in[0] + off) / M * 360;
        if (h >= 360) h = 0;
        double sector = std::floor(h / 60);
        double f = h / 60 - sector;
        double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        double r, g, b;
        switch ((int)sector) {
        case 0:  r = v; g = t; b = p; break;
        case 1:  r = q; g = v; b = p; break;
        case 2:  r = p; g = v; b = t; break;
        case 3:  r = p; g = q; b = v; break;
        case 4:  r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
        }
        out[0] = r - off;
        out[1] = g - off;
        out[2] = b - off;
    }
};

struct HlsFromRgb {
    template <class T> static void run(const double* in, double* out)
    {
        const double M = fullScale<T>(), off = shiftOf<T>();
        double r = in[0] + off, g = in[1] + off, b = in[2] + off;
        double mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
        double l = (mx + mn) / 2, h = 0, s = 0;
        if (mx != mn) {
            double delta = mx - mn, sum = mx + mn;
            s = l > M / 2 ? delta / (2 * M - sum) : delta / sum;
            h = hueOf(r, g, b, mx, delta);
        }
        out[0] = h * M / 360 - off;
        out[1] = l - off;
        out[2] = s * M - off;
    }
};

/* One component of HLS to RGB at the given hue (degrees). */
double hlsComponent(double m1, double m2, double hue)
{
    if (hue > 360) hue -= 360;
    if (hue < 0) hue += 360;
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

struct RgbFromHls {
    template <class T> static void run(const double* in, double* out)
    {
        const double M = fullScale<T>(), off = shiftOf<T>();
        double h = (in[0] + off) * 360 / M, l = (in[1] + off) / M, s = (in[2] + off) / M;
        double r = l, g = l, b = l;
        if (s != 0) {
            double m2 = l > 0.5 ? l + s - l * s : l * (1 + s);
            double m1 = 2 * l - m2;
            r = hlsComponent(m1, m2, h + 120);
            g = hlsComponent(m1, m2, h);
            b = hlsComponent(m1, m2, h - 120);
        }
        out[0] = r * M - off;
        out[1] = g * M - off;
        out[2] = b * M - off;
    }
};

/* The XYZ matrices; 32f works with them rounded to single precision. */
const double kToXyz[3][3] = {{0.412453, 0.357580, 0.180423},
                             {0.212671, 0.715160, 0.072169},
                             {0.019334, 0.119193, 0.950227}};
const double kFromXyz[3][3] = {{3.240479, -1.537150, -0.498535},
                               {-0.969256, 1.875992, 0.041556},
                               {0.055648, -0.204043, 1.057311}};

template <class R> inline R rowTimes(const double* m, R a, R b, R c)
{
    return (R)m[0] * a + (R)m[1] * b + (R)m[2] * c;
}

template <class R> inline void xyzOf(R r, R g, R b, R* xyz)
{
    for (int k = 0; k < 3; k++) xyz[k] = rowTimes<R>(kToXyz[k], r, g, b);
}

template <class R> inline void rgbOfXyz(R x, R y, R z, R* rgb)
{
    for (int k = 0; k < 3; k++) rgb[k] = rowTimes<R>(kFromXyz[k], x, y, z);
}

struct XyzFromRgb {
    template <class T> static void run(const double* in, double* out)
    {
        if constexpr (kInteger<T>) {
            const double M = fullScale<T>(), off = shiftOf<T>();
            double xyz[3];
            xyzOf<double>(in[0] + off, in[1] + off, in[2] + off, xyz);
            /* X and Y stay within M; Z of a bright blue-ish white passes it
             * and is held at M. */
            if (xyz[2] >= M) xyz[2] = M;
            for (int k = 0; k < 3; k++) out[k] = xyz[k] - off;
        } else {
            float xyz[3];
            xyzOf<float>((float)in[0], (float)in[1], (float)in[2], xyz);
            for (int k = 0; k < 3; k++) out[k] = xyz[k];
        }
    }
};

struct RgbFromXyz {
    template <class T> static void run(const double* in, double* out)
    {
        if constexpr (kInteger<T>) {
            const double off = shiftOf<T>();
            double rgb[3];
            rgbOfXyz<double>(in[0] + off, in[1] + off, in[2] + off, rgb);
            for (int k = 0; k < 3; k++) out[k] = rgb[k] - off;
        } else {
            float rgb[3];
            rgbOfXyz<float>((float)in[0], (float)in[1], (float)in[2], rgb);
            for (int k = 0; k < 3; k++) out[k] = rgb[k];
        }
    }
};

/* The forward YUV and YCrCb matrices.  Integer depths sum their products
 * in double; 32f in single precision, the matrix rounded to float.  A
 * subtracted product is the added product of the negated constant, the
 * same value. */
const double kToYuv[3][3] = {{0.299, 0.587, 0.114}, {-0.146, -0.288, 0.434}, {0.617, -0.517, -0.100}};
const double kToYcrcb[3][3] = {{0.299, 0.587, 0.114}, {-0.1687359, -0.331264, 0.5},
                               {0.5, -0.41868759, -0.08131241}};

/* out[k] = m[k][0] * r + m[k][1] * g + m[k][2] * b + (k ? c : -0), left to
 * right; Y takes no offset, and -0 adds nothing. */
template <class T> inline void lumaChromaOf(const double (&m)[3][3], double c, const double* in,
                                            double* out)
{
    if constexpr (kInteger<T>) {
        for (int k = 0; k < 3; k++) out[k] = rowTimes<double>(m[k], in[0], in[1], in[2]) + (k ? c : -0.0);
    } else {
        for (int k = 0; k < 3; k++)
            out[k] = rowTimes<float>(m[k], (float)in[0], (float)in[1], (float)in[2])
                     + (k ? (float)c : -0.0f);
    }
}

struct YuvFromRgb {
    template <class T> static void run(const double* in, double* out)
    {
        lumaChromaOf<T>(kToYuv, yuvOffset<T>(), in, out);
    }
};

template <class R> inline void rgbOfYuv(R y, R u, R v, double* out)
{
    out[0] = y + (R)1.135920183 * v;
    out[1] = y - (R)0.3959190767 * u - (R)0.5782887929 * v;
    out[2] = y + (R)2.041101518 * u;
}

struct RgbFromYuv {
    template <class T> static void run(const double* in, double* out)
    {
        const double c = yuvOffset<T>();
        if constexpr (kInteger<T>)
            rgbOfYuv<double>(in[0], in[1] - c, in[2] - c, out);
        else
            rgbOfYuv<float>((float)in[0], (float)in[1], (float)in[2], out);
    }
};

struct YcrcbFromRgb {
    template <class T> static void run(const double* in, double* out)
    {
        lumaChromaOf<T>(kToYcrcb, ycrcbOffset<T>(), in, out);
    }
};

template <class R> inline void rgbOfYcrcb(R y, R cb, R cr, double* out)
{
    out[0] = y + (R)1.4019999991573 * cr;
    out[1] = y - (R)0.71413631643017 * cr - (R)0.34413629776123 * cb;
    out[2] = y + (R)1.7720000660742 * cb;
}

struct RgbFromYcrcb {
    template <class T> static void run(const double* in, double* out)
    {
        const double c = ycrcbOffset<T>();
        if constexpr (kInteger<T>) {
            rgbOfYcrcb<double>(in[0], in[1] - c, in[2] - c, out);
        } else {
            rgbOfYcrcb<float>((float)in[0], (float)in[1] - (float)c, (float)in[2] - (float)c, out);
            /* 32f has no floor to saturate to: results not above 0 are 0. */
            for (int k = 0; k < 3; k++)
                if (!(out[k] > 0)) out[k] = 0;
        }
    }
};

/* The white point of LUV as u', v' chromaticities. */
struct WhitePoint {
    float un, vn;
};

WhitePoint luvWhite()
{
    const float xn = 0.3127313f, yn = 0.3290329f;
    float d = -2 * xn + 12 * yn + 3;
    return {4 * xn / d, 9 * yn / d};
}

struct LuvFromRgb {
    WhitePoint white;
    template <class T> void run(const double* in, double* out) const
    {
        float xyz[3];
        xyzOf<float>((float)in[0], (float)in[1], (float)in[2], xyz);
        float x = xyz[0], y = xyz[1], z = xyz[2];
        out[0] = out[1] = out[2] = 0;
        if (!(y > 0.01f)) return;
        float l = 116 * (float)std::pow((double)y, 0.3333333333333333) - 16;
        float d = x + 15 * y + 3 * z;
        out[0] = l;
        out[1] = 13 * l * (4 * x / d - white.un);
        out[2] = 13 * l * (9 * y / d - white.vn);
    }
};

struct RgbFromLuv {
    template <class T> static void run(const double* in, double* out)
    {
        const float un = 0.19783941f, vn = 0.46834221f;
        float l = (float)in[0], u = (float)in[1], v = (float)in[2];
        out[0] = out[1] = out[2] = 0;
        if (!(l > 8.7f)) return;
        float up = u / (13 * l) + un, vp = v / (13 * l) + vn;
        float t = (l + 16) / 116;
        float y = t * t * t;
        float x = 9 * y * up / (4 * vp);
        float z = 3 * y / vp - 5 * y - x / 3;
        float rgb[3];
        rgbOfXyz<float>(x, y, z, rgb);
        for (int k = 0; k < 3; k++) out[k] = rgb[k];
    }
};

struct RgbFromYcc {
    template <class T> static void run(const double* in, double* out)
    {
        double y = 1.3584 * in[0], c1 = in[1] - 156, c2 = in[2] - 137;
        out[0] = y + 1.8215 * c2;
        out[1] = y - 0.4302726 * c1 - 0.9271435 * c2;
        out[2] = y + 2.2179 * c1;
    }
};

/* ---- Calls ------------------------------------------------------------------ */

/* One conversion: which side is RGB, whether its channelSeq places R and B,
 * the depths it takes, and the one mix of data orders it accepts (8u only;
 * -1 none): the source's order, with the destination in the other. */
struct Conversion {
    bool toRgb;
    bool rgbBySeq;
    unsigned depths;
    int mixedSrcOrder;
};

/* Where the kernel's three inputs and outputs lie, and which outputs the
 * destination's walked channels take. */
struct Plan {
    int in[3], out[3];
    bool write[3];
};

/* Four channels of which the last is the alpha channel. */
bool hasAlpha(const VekImage* img) { return img->nChannels == 4 && img->alphaChannel == 4; }

bool accept(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst,
            const Conversion& conv)
{
    if (walk.source(src, "srcImage") < 0 || walk.dest(dst, "dstImage") < 0 || !walk.sameDepth())
        return false;
    if (!(src->nChannels == 3 && dst->nChannels == 3) && !(hasAlpha(src) && hasAlpha(dst)))
        return VEK_REFUSE(call, "srcImage and dstImage must both have 3 channels, "
                                "or 4 with alpha channel 4");
    if (src->origin != dst->origin) return VEK_REFUSE(call, "dstImage->origin != srcImage->origin");
    if (!(depthBit(src->depth) & conv.depths))
        return VEK_REFUSE(call, "srcImage->depth is not a depth of this conversion");
    if (src->dataOrder != dst->dataOrder
        && !(src->depth == VEK_DEPTH_8U && src->dataOrder == conv.mixedSrcOrder))
        return VEK_REFUSE(call, "dstImage->dataOrder != srcImage->dataOrder");
    return true;
}

Plan planOf(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Conversion& conv)
{
    const VekImage* rgbSide = conv.toRgb ? dst : src;
    int r = conv.rgbBySeq && rgbSide->channelSeq[0] != 'R' ? 2 : 0;
    const int rgb[3] = {r, 1, 2 - r}, model[3] = {0, 1, 2};
    Plan plan;
    for (int q = 0; q < 3; q++) {
        plan.in[q] = conv.toRgb ? model[q] : rgb[q];
        plan.out[q] = conv.toRgb ? rgb[q] : model[q];
        plan.write[q] = false;
    }
    for (int c : walk.op(1).channels)
        for (int q = 0; q < 3; q++)
            if (plan.out[q] == c) plan.write[q] = true;
    return plan;
}

/* ---- Whole-row kernels -----------------------------------------------------
 * 8u, 16u and 32s images written in all three channels run the same double
 * arithmetic as the kernels above, several pixels at a time in vector
 * registers: each lane does the operations of run<T>() in the same order,
 * so every stored value is the same.  A chunk of pixels is gathered into
 * planes of doubles, converted, and stored truncated and saturated as
 * pixPut() does.  The forward linear conversions of 8u take a
 * fixed-point kernel (colourfast.h) that stores the same values. */

#define VEK_COLOUR_INLINE __attribute__((always_inline)) inline

/* The vector helpers below are always inlined, so the ABI of passing wide
 * vectors never arises. */
#pragma GCC diagnostic ignored "-Wpsabi"

template <class V> VEK_COLOUR_INLINE V colourSplat(double v) { return V{} + v; }

/* The larger and smaller of two integral values (no NaN, no -0), as
 * std::max and std::min give them. */
template <class V> VEK_COLOUR_INLINE V colourMax(V a, V b) { return a < b ? b : a; }
template <class V> VEK_COLOUR_INLINE V colourMin(V a, V b) { return b < a ? b : a; }

/* hueOf() with delta > 0 in the lanes that keep the result: one division,
 * its numerator and addend chosen per lane (adding 0 leaves the quotient's
 * value, the only -0 being none: g == b gives +0). */
template <class V> VEK_COLOUR_INLINE V colourHue(V r, V g, V b, V mx, V delta)
{
    const V zero = colourSplat<V>(0);
    auto isR = r == mx, isG = g == mx;
    V num = isR ? g - b : (isG ? b - r : r - g);
    V add = isR ? zero : (isG ? colourSplat<V>(120) : colourSplat<V>(240));
    V h = num * 60 / delta + add;
    return h < zero ? h + 360 : h;
}

/* Three rows of doubles in, three out, over vector lanes.  M is the depth's
 * full scale and off its shift (0 for unsigned depths, where adding and
 * subtracting it leaves every value as it is). */
struct HsvRows {
    double M, off;
    template <class V> VEK_COLOUR_INLINE void run(const V* in, V* out) const
    {
        const V zero = colourSplat<V>(0), one = colourSplat<V>(1);
        V r = in[0] + off, g = in[1] + off, b = in[2] + off;
        V mx = colourMax(r, colourMax(g, b)), mn = colourMin(r, colourMin(g, b));
        V delta = mx - mn;
        /* Lanes that divide by 0 here are thrown away; 1 keeps them quiet. */
        V s = mx != zero ? delta / (mx != zero ? mx : one) : zero;
        V h = s != zero ? colourHue(r, g, b, mx, s != zero ? delta : one) : zero;
        out[0] = h * M / 360 - off;
        out[1] = s * M - off;
        out[2] = mx - off;
    }
};

struct HlsRows {
    double M, off;
    template <class V> VEK_COLOUR_INLINE void run(const V* in, V* out) const
    {
        const V zero = colourSplat<V>(0), one = colourSplat<V>(1);
        V r = in[0] + off, g = in[1] + off, b = in[2] + off;
        V mx = colourMax(r, colourMax(g, b)), mn = colourMin(r, colourMin(g, b));
        V l = (mx + mn) / 2;
        auto grey = mx == mn;
        V delta = grey ? one : mx - mn, sum = mx + mn;
        V below = grey ? one : sum, above = grey ? one : 2 * M - sum;
        V s = l > M / 2 ? delta / above : delta / below;
        V h = colourHue(r, g, b, mx, delta);
        out[0] = (grey ? zero : h * M / 360) - off;
        out[1] = l - off;
        out[2] = (grey ? zero : s * M) - off;
    }
};

/* RgbFromHsv: the sector's three candidates chosen per lane; grey lanes
 * (no saturation) copy V as stored. */
struct HsvInverseRows {
    double M, off;
    template <class V> VEK_COLOUR_INLINE void run(const V* in, V* out) const
    {
        typedef int32_t Ints __attribute__((vector_size(sizeof(V) / 2)));
        const V zero = colourSplat<V>(0);
        V v = in[2] + off, sRaw = in[1] + off;
        V s = sRaw / M;
        V h = (in[0] + off) / M * 360;
        h = h >= 360 ? zero : h;
        /* h is not negative, so truncation is the floor. */
        V sector = __builtin_convertvector(__builtin_convertvector(h / 60, Ints), V);
        V f = h / 60 - sector;
        V p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        auto s0 = sector == 0, s1 = sector == 1, s2 = sector == 2, s3 = sector == 3,
             s4 = sector == 4;
        V r = s0 ? v : s1 ? q : (s2 || s3) ? p : s4 ? t : v;
        V g = s0 ? t : (s1 || s2) ? v : s3 ? q : p;
        V b = (s0 || s1) ? p : s2 ? t : (s3 || s4) ? v : q;
        auto grey = sRaw == zero;
        out[0] = grey ? in[2] : r - off;
        out[1] = grey ? in[2] : g - off;
        out[2] = grey ? in[2] : b - off;
    }
};

/* hlsComponent() per lane. */
template <class V> VEK_COLOUR_INLINE V colourHlsComponent(V m1, V m2, V hue)
{
    hue = hue > 360 ? hue - 360 : hue;
    hue = hue < 0 ? hue + 360 : hue;
    V rising = m1 + (m2 - m1) * hue / 60, falling = m1 + (m2 - m1) * (240 - hue) / 60;
    return hue < 60 ? rising : hue < 180 ? m2 : hue < 240 ? falling : m1;
}

struct HlsInverseRows {
    double M, off;
    template <class V> VEK_COLOUR_INLINE void run(const V* in, V* out) const
    {
        V h = (in[0] + off) * 360 / M, l = (in[1] + off) / M, s = (in[2] + off) / M;
        V m2 = l > 0.5 ? l + s - l * s : l * (1 + s);
        V m1 = 2 * l - m2;
        auto grey = s == 0;
        V r = grey ? l : colourHlsComponent(m1, m2, h + 120);
        V g = grey ? l : colourHlsComponent(m1, m2, h);
        V b = grey ? l : colourHlsComponent(m1, m2, h - 120);
        out[0] = r * M - off;
        out[1] = g * M - off;
        out[2] = b * M - off;
    }
};

/* out[k] = m[k][0] * a + m[k][1] * b + m[k][2] * c + add[k], left to right:
 * the forward YUV and YCrCb of integer depths (and XYZ of unsigned
 * depths), where a
 * subtracted product is the added product of the negated constant and a
 * sum the kernel offsets by nothing takes add -0, which leaves every value
 * as it is. */
struct LinearRows {
    double m[3][3];
    double add[3];
    template <class V> VEK_COLOUR_INLINE void run(const V* in, V* out) const
    {
        for (int k = 0; k < 3; k++)
            out[k] = m[k][0] * in[0] + m[k][1] * in[1] + m[k][2] * in[2] + add[k];
    }
};

/* The other linear conversions, in the kernel's arithmetic R (double, or
 * float for the 32f kernels that work in single precision): a[q] =
 * (in[q] - sub[q]) * pre[q], then out[k] = m[k][0] * a[o[k][0]] + m[k][1] *
 * a[o[k][1]] (+ m[k][2] * a[o[k][2]] where terms[k] is 3) + add[k], left to
 * right, and with floorZero every result not above 0 is 0.  Subtracting +0,
 * multiplying by 1 and adding -0 leave every value as it is, -0 included;
 * a kernel's lone y is 1 * y, exact. */
template <class R> struct AffineRows {
    R sub[3], pre[3];
    R m[3][3];
    int o[3][3];
    int terms[3];
    R add[3];
    bool floorZero;
    template <class V> VEK_COLOUR_INLINE void run(const V* in, V* out) const
    {
        typedef R VR __attribute__((vector_size(sizeof(V) / (sizeof(double) / sizeof(R)))));
        VR a[3];
        for (int q = 0; q < 3; q++) a[q] = (__builtin_convertvector(in[q], VR) - sub[q]) * pre[q];
        for (int k = 0; k < 3; k++) {
            VR x = m[k][0] * a[o[k][0]] + m[k][1] * a[o[k][1]];
            if (terms[k] == 3) x = x + m[k][2] * a[o[k][2]];
            x = x + add[k];
            if (floorZero) x = x > 0 ? x : VR{};
            out[k] = __builtin_convertvector(x, V);
        }
    }
};

constexpr int kColourChunk = 64;

/* in[q][i] := channel channel[q] of pixel base + i of the span's source for
 * i < m (unless the pixels were already gathered by shuffles), and 0 up to
 * lanes, so that whole vectors read no stale values. */
template <class T, class G>
VEK_COLOUR_INLINE void colourReadChunk(vk::CPtr<T> src, int64_t ss, int64_t sc,
                                       const int channel[3], int base, int m, int lanes,
                                       bool gathered, G (*in)[kColourChunk])
{
    for (int q = 0; q < 3; q++) {
        vk::CPtr<T> p = src + (int64_t)base * ss + channel[q] * sc;
        if (!gathered)
            for (int i = 0; i < m; i++) in[q][i] = p[i * ss];
        for (int i = m; i < lanes; i++) in[q][i] = 0;
    }
}

/* Byte shuffles between 16 pixels of three interleaved 8u channels (48
 * bytes, three vectors) and their 16 values of channel c: gather[c][v]
 * picks channel c's bytes out of vector v, scatter[c][v] puts them into
 * their places of vector v (0x80: none). */
struct ColourShuffles {
    alignas(16) uint8_t gather[3][3][16], scatter[3][3][16];
    ColourShuffles()
    {
        for (int c = 0; c < 3; c++)
            for (int v = 0; v < 3; v++)
                for (int i = 0; i < 16; i++) {
                    const int from = 3 * i + c, at = 16 * v + i;
                    gather[c][v][i] = from / 16 == v ? (uint8_t)(from % 16) : 0x80;
                    scatter[c][v][i] = at % 3 == c ? (uint8_t)(at / 3) : 0x80;
                }
    }
};

const ColourShuffles kColourShuffles;

/* out[q][i] := channel in[q] of pixel i of p (pixel order, three 8u
 * channels a pixel) for i < m, sixteen pixels a step. */
__attribute__((target("avx2"))) void colourGather3x8u(vk::CPtr<uint8_t> p,
                                                                        const int in[3], int m,
                                                                        int32_t (*out)[kColourChunk])
{
    const uint8_t* b = (const uint8_t*)p;
    int i = 0;
    for (; i + 16 <= m; i += 16) {
        const __m128i v0 = _mm_loadu_si128((const __m128i*)(b + 3 * (ptrdiff_t)i)),
                      v1 = _mm_loadu_si128((const __m128i*)(b + 3 * (ptrdiff_t)i + 16)),
                      v2 = _mm_loadu_si128((const __m128i*)(b + 3 * (ptrdiff_t)i + 32));
        for (int q = 0; q < 3; q++) {
            const uint8_t (*g)[16] = kColourShuffles.gather[in[q]];
            const __m128i c = _mm_or_si128(
                _mm_or_si128(_mm_shuffle_epi8(v0, _mm_load_si128((const __m128i*)g[0])),
                             _mm_shuffle_epi8(v1, _mm_load_si128((const __m128i*)g[1]))),
                _mm_shuffle_epi8(v2, _mm_load_si128((const __m128i*)g[2])));
            _mm256_store_si256((__m256i*)&out[q][i], _mm256_cvtepu8_epi32(c));
            _mm256_store_si256((__m256i*)&out[q][i + 8], _mm256_cvtepu8_epi32(_mm_srli_si128(c, 8)));
        }
    }
    for (; i < m; i++)
        for (int q = 0; q < 3; q++) out[q][i] = b[3 * i + in[q]];
}

/* Channel o[q] of pixel i of p := v[q][i] (0 .. 255) for i < m. */
__attribute__((target("avx2"))) void colourScatter3x8u(
    vk::Ptr<uint8_t> p, const int o[3], int m, const int32_t (*v)[kColourChunk])
{
    uint8_t* b = (uint8_t*)p;
    int i = 0;
    for (; i + 16 <= m; i += 16) {
        __m128i c[3];
        for (int q = 0; q < 3; q++) {
            const __m128i lo = _mm_packus_epi32(_mm_load_si128((const __m128i*)&v[q][i]),
                                                _mm_load_si128((const __m128i*)&v[q][i + 4]));
            const __m128i hi = _mm_packus_epi32(_mm_load_si128((const __m128i*)&v[q][i + 8]),
                                                _mm_load_si128((const __m128i*)&v[q][i + 12]));
            c[o[q]] = _mm_packus_epi16(lo, hi);
        }
        for (int u = 0; u < 3; u++) {
            __m128i x = _mm_setzero_si128();
            for (int ch = 0; ch < 3; ch++)
                x = _mm_or_si128(x, _mm_shuffle_epi8(
                                        c[ch], _mm_load_si128((const __m128i*)kColourShuffles.scatter[ch][u])));
            _mm_storeu_si128((__m128i*)(b + 3 * (ptrdiff_t)i + 16 * (ptrdiff_t)u), x);
        }
    }
    for (; i < m; i++)
        for (int q = 0; q < 3; q++) b[3 * i + o[q]] = (uint8_t)v[q][i];
}

/* The chunk's 8u results v[q][0..m) into channel o[q] of pixels base ..
 * base + m - 1 of the destination: by shuffles where whole pixel-order
 * rows of three channels allow (shuffled), else an element at a time. */
VEK_COLOUR_INLINE void colourWriteChunk8u(
    vk::Ptr<uint8_t> dst, int64_t ds, int64_t dc, const int o[3], int base, int m,
    bool shuffled, const int32_t (*v)[kColourChunk])
{
    if (shuffled) {
        colourScatter3x8u(dst + (int64_t)base * 3, o, m, v);
        return;
    }
    for (int q = 0; q < 3; q++) {
        vk::Ptr<uint8_t> p = dst + (int64_t)base * ds + o[q] * dc;
        for (int i = 0; i < m; i++) p[i * ds] = (uint8_t)v[q][i];
    }
}

/* Eight pixels of three interleaved 32f channels (24 floats, three
 * vectors) and their three channel vectors.  Channel c of pixel j is float
 * 3j + c: vector (3j + c) / 8, lane (3j + c) % 8.  As j runs over the eight
 * pixels those lanes are all different, so a channel takes its floats from
 * the three vectors by two blends, each already in its own lane, and one
 * permute puts them in pixel order; the way back is the inverse permute and
 * two blends an output vector. */
struct ColourPermutes {
    /* toPixels[c][j]: the lane of pixel j's channel c; toLanes[c][l]: the
     * pixel whose channel c lies at lane l */
    alignas(32) int32_t toPixels[3][8], toLanes[3][8];
    ColourPermutes()
    {
        for (int c = 0; c < 3; c++)
            for (int i = 0; i < 8; i++) {
                toPixels[c][i] = (3 * i + c) % 8;
                toLanes[c][i] = 3 * (i - c + 8) % 8;   /* 3 is its own inverse mod 8 */
            }
    }
};

const ColourPermutes kColourPermutes;

/* The lanes where channel c's floats lie in input vector v. */
constexpr int colourSplitLanes(int c, int v)
{
    int bits = 0;
    for (int l = 0; l < 8; l++)
        if ((3 * (3 * (l - c + 8) % 8) + c) / 8 == v) bits |= 1 << l;
    return bits;
}

/* The lanes of output vector u that hold channel c. */
constexpr int colourJoinLanes(int u, int c)
{
    int bits = 0;
    for (int l = 0; l < 8; l++)
        if ((8 * u + l) % 3 == c) bits |= 1 << l;
    return bits;
}

template <int C, int From1 = colourSplitLanes(C, 1), int From2 = colourSplitLanes(C, 2)>
__attribute__((target("avx2"))) VEK_COLOUR_INLINE __m256 colourSplitChannel(__m256 v0, __m256 v1,
                                                                            __m256 v2)
{
    const __m256 x = _mm256_blend_ps(_mm256_blend_ps(v0, v1, From1), v2, From2);
    return _mm256_permutevar8x32_ps(x, _mm256_load_si256((const __m256i*)kColourPermutes.toPixels[C]));
}

/* ch[c] := channel c of the eight pixels at p. */
__attribute__((target("avx2"))) VEK_COLOUR_INLINE void colourSplit3x32f(const float* p, __m256* ch)
{
    const __m256 v0 = _mm256_loadu_ps(p), v1 = _mm256_loadu_ps(p + 8), v2 = _mm256_loadu_ps(p + 16);
    ch[0] = colourSplitChannel<0>(v0, v1, v2);
    ch[1] = colourSplitChannel<1>(v0, v1, v2);
    ch[2] = colourSplitChannel<2>(v0, v1, v2);
}

template <int U, int From1 = colourJoinLanes(U, 1), int From2 = colourJoinLanes(U, 2)>
__attribute__((target("avx2"))) VEK_COLOUR_INLINE __m256 colourJoinVector(const __m256* y)
{
    return _mm256_blend_ps(_mm256_blend_ps(y[0], y[1], From1), y[2], From2);
}

/* The eight pixels at p := channel vectors ch[0], ch[1], ch[2]. */
__attribute__((target("avx2"))) VEK_COLOUR_INLINE void colourJoin3x32f(const __m256* ch, float* p)
{
    __m256 y[3];
    for (int c = 0; c < 3; c++)
        y[c] = _mm256_permutevar8x32_ps(ch[c], _mm256_load_si256((const __m256i*)kColourPermutes.toLanes[c]));
    _mm256_storeu_ps(p, colourJoinVector<0>(y));
    _mm256_storeu_ps(p + 8, colourJoinVector<1>(y));
    _mm256_storeu_ps(p + 16, colourJoinVector<2>(y));
}

/* out[q][i] := channel in[q] of pixel i of p (pixel order, three 32f
 * channels a pixel) for i < m.  Only the pixels that colourAffine32f()
 * leaves come here (fewer than 8: the walk gives both sides of a 32f
 * conversion the same layout, so a pixel-order span of three channels
 * takes that kernel first), a pixel at a time. */
void colourGather3x32f(vk::CPtr<float> p, const int in[3], int m, float (*out)[kColourChunk])
{
    for (int i = 0; i < m; i++)
        for (int q = 0; q < 3; q++) out[q][i] = p[3 * i + in[q]];
}

/* Channel o[q] of pixel i of p := v[q][i] for i < m; as colourGather3x32f(),
 * the fewer than 8 pixels that colourAffine32f() leaves. */
void colourScatter3x32f(vk::Ptr<float> p, const int o[3], int m, const float (*v)[kColourChunk])
{
    for (int i = 0; i < m; i++)
        for (int q = 0; q < 3; q++) p[3 * i + o[q]] = v[q][i];
}

template <int N> struct ColourLanes {
    typedef double V __attribute__((vector_size(8 * N)));
    typedef int32_t Ints __attribute__((vector_size(4 * N)));
    typedef float Floats __attribute__((vector_size(4 * N)));
};

/* The pixels of one span through rows, N lanes at a time: gathered as
 * doubles in the kernel's input order, converted, saturated to T as
 * satReal() does (integers: below the smallest value is the smallest,
 * above the largest value or NaN is the largest value, else truncated;
 * 32f: rounded to float), stored where the plan writes. */
template <class T, int N, class Rows>
VEK_COLOUR_INLINE void colourLanes(const vk::Span& s, const Plan& plan, const Rows& rows)
{
    typedef typename ColourLanes<N>::V V;
    /* Elements gathered as 32-bit values and widened a vector at a time: a
     * scalar conversion to double would wait on the register it merges. */
    constexpr bool kFloat = std::is_same<T, float>::value;
    typedef typename std::conditional<kFloat, float, int32_t>::type G;
    typedef typename std::conditional<kFloat, typename ColourLanes<N>::Floats,
                                      typename ColourLanes<N>::Ints>::type Gs;
    vk::CPtr<T> src = (vk::CPtr<T>)s.p[0];
    vk::Ptr<T> dst = (vk::Ptr<T>)s.p[1];
    const int64_t ss = s.step[0], sc = s.cstep[0], ds = s.step[1], dc = s.cstep[1];
    const V lo = V{} + (double)std::numeric_limits<T>::lowest(),
            hi = V{} + (double)std::numeric_limits<T>::max();
    alignas(32) G in[3][kColourChunk];
    alignas(32) G out[3][kColourChunk];
    for (int base = 0; base < s.n; base += kColourChunk) {
        const int m = std::min(kColourChunk, s.n - base);
        const int lanes = (m + N - 1) / N * N;
        /* three channels of pixel order: 8u by vector shuffles (AVX2), 32f
         * (the few pixels colourAffine32f() leaves) a pixel at a time */
        bool gathered = false;
        if constexpr (N == 4 && (kFloat || std::is_same<T, uint8_t>::value))
            if (ss == 3 && sc == 1) {
                if constexpr (kFloat) colourGather3x32f(src + (int64_t)base * 3, plan.in, m, in);
                else colourGather3x8u(src + (int64_t)base * 3, plan.in, m, in);
                gathered = true;
            }
        colourReadChunk<T>(src, ss, sc, plan.in, base, m, lanes, gathered, in);
        for (int i = 0; i < lanes; i += N) {
            V a[3], b[3];
            for (int q = 0; q < 3; q++) a[q] = __builtin_convertvector(*(const Gs*)&in[q][i], V);
            rows.run(a, b);
            for (int q = 0; q < 3; q++) {
                if constexpr (kFloat) {
                    *(Gs*)&out[q][i] = __builtin_convertvector(b[q], Gs);
                } else {
                    V x = b[q] < lo ? lo : b[q];
                    x = x <= hi ? x : hi;
                    *(Gs*)&out[q][i] = __builtin_convertvector(x, Gs);
                }
            }
        }
        if constexpr (N == 4 && (kFloat || std::is_same<T, uint8_t>::value))
            if (ds == 3 && dc == 1 && plan.write[0] && plan.write[1] && plan.write[2]) {
                if constexpr (kFloat) colourScatter3x32f(dst + (int64_t)base * 3, plan.out, m, out);
                else colourScatter3x8u(dst + (int64_t)base * 3, plan.out, m, out);
                continue;
            }
        for (int q = 0; q < 3; q++) {
            if (!plan.write[q]) continue;
            vk::Ptr<T> p = dst + (int64_t)base * ds + plan.out[q] * dc;
            for (int i = 0; i < m; i++) p[i * ds] = (T)out[q][i];
        }
    }
}

template <class T, class Rows>
__attribute__((target("avx2"))) void colourLanesAvx2(const vk::Span& s, const Plan& plan,
                                                     const Rows& rows)
{
    colourLanes<T, 4>(s, plan, rows);
}

/* ---- 8u hue models in integers ----------------------------------------------
 * At 8u the results of RGB to HSV and to HLS are quotients of small
 * integers: with d the spread (largest less smallest component), S of HSV
 * is 255 d / max, S of HLS 255 d / (max + min) or 255 d / (510 - max - min),
 * and the hue 17 (60 e + 120 j d) / (24 d) (e the difference of the other
 * two components in the sector j of the largest, 360 d added where
 * negative), each truncated.  Their numerators stay below 2^24 and their
 * remainders, where not 0, at least 1 / 6120 from the next integer, so a
 * quotient in float truncates to the exact one.  The double kernels store
 * these same truncated quotients but for six hues that their rounding
 * leaves just below an exact integer (all checked over every 8u pixel):
 * those are taken one lower. */
template <int N> struct HueLanes {
    typedef int32_t I __attribute__((vector_size(4 * N)));
    typedef float F __attribute__((vector_size(4 * N)));
};

/* trunc(num / den) of non-negative num < 2^24 and den > 0. */
template <class I, class F> VEK_COLOUR_INLINE I hueQuotient(I num, I den)
{
    return __builtin_convertvector(__builtin_convertvector(num, F) / __builtin_convertvector(den, F), I);
}

template <int N>
VEK_COLOUR_INLINE void colourHueLanes(const vk::Span& s, const Plan& plan, bool hls)
{
    typedef typename HueLanes<N>::I I;
    typedef typename HueLanes<N>::F F;
    vk::CPtr<uint8_t> src = (vk::CPtr<uint8_t>)s.p[0];
    vk::Ptr<uint8_t> dst = (vk::Ptr<uint8_t>)s.p[1];
    const int64_t ss = s.step[0], sc = s.cstep[0], ds = s.step[1], dc = s.cstep[1];
    alignas(32) int32_t in[3][kColourChunk];
    alignas(32) int32_t out[3][kColourChunk];
    const I zero = I{}, one = zero + 1;
    for (int base = 0; base < s.n; base += kColourChunk) {
        const int m = std::min(kColourChunk, s.n - base);
        const int lanes = (m + N - 1) / N * N;
        bool gathered = false;
        if constexpr (N == 8)
            if (ss == 3 && sc == 1) {
                colourGather3x8u(src + (int64_t)base * 3, plan.in, m, in);
                gathered = true;
            }
        colourReadChunk<uint8_t>(src, ss, sc, plan.in, base, m, lanes, gathered, in);
        for (int i = 0; i < lanes; i += N) {
            const I r = *(const I*)&in[0][i], g = *(const I*)&in[1][i], b = *(const I*)&in[2][i];
            /* Pairwise, so that each is two maxima (minima) of lanes. */
            const I rg = r > g ? r : g, rgn = r < g ? r : g;
            const I mx = rg > b ? rg : b;
            const I mn = rgn < b ? rgn : b;
            const I d = mx - mn;
            const I isR = r == mx, isG = (g == mx) & ~isR, isB = ~(isR | isG);
            const I e = isR ? g - b : isG ? b - r : r - g;
            I a = 60 * e + 120 * ((isG & d) + (isB & (d + d)));
            a = a < zero ? a + 360 * d : a;
            const I dd = d > one ? d : one;    /* lane maxima, as are the divisors below */
            const I den = 24 * dd, num = 17 * a;
            I h = hueQuotient<I, F>(num, den);
            const I exact = h * den == num;
            /* The six hues are taken one lower wherever they are exact: the
             * sector of the largest component bounds the hue (R 0 .. 42 and
             * 212 .. 254, G 42 .. 127, B 127 .. 212), so each of them can
             * come only from the sector it was found in, which needs no
             * test. */
            I low;
            if constexpr (N == 8) {
                /* Bit h of a 256-bit set: its word by a lane permute, then
                 * the bit by a shift of each lane. */
                const I bits = {0, 1 << (47 - 32) | 1 << (53 - 32), 1 << (64 - 64), 1 << (111 - 96),
                                1 << (128 - 128) | 1 << (145 - 128), 0, 0, 0};
#if defined(__clang__)
                /* clang permutes vectors by constant lanes only: the word
                 * by selection (the fuzz build's compiler). */
                const I k = h >> 5;
                I word = zero;
                for (int j = 0; j < N; j++) word |= (k == j) & bits[j];
#else
                const I word = __builtin_shuffle(bits, h >> 5);
#endif
                low = -((word >> (h & 31)) & 1);
            } else {
                low = (h == 47) | (h == 53) | (h == 64) | (h == 111) | (h == 128) | (h == 145);
            }
            h = h + (exact & low);          /* a true lane is -1 */
            *(I*)&out[0][i] = d > zero ? h : zero;
            if (hls) {
                const I sum = mx + mn;
                const I below = sum > 255 ? 510 - sum : sum;
                const I sat = hueQuotient<I, F>(255 * d, below > one ? below : one);
                *(I*)&out[1][i] = sum >> 1;
                *(I*)&out[2][i] = d > zero ? sat : zero;
            } else {
                const I sat = hueQuotient<I, F>(255 * d, mx > one ? mx : one);
                *(I*)&out[1][i] = mx > zero ? sat : zero;
                *(I*)&out[2][i] = mx;
            }
        }
        colourWriteChunk8u(dst, ds, dc, plan.out, base, m, N == 8 && ds == 3 && dc == 1, out);
    }
}

__attribute__((target("avx2"))) void colourHueLanesAvx2(const vk::Span& s, const Plan& plan,
                                                        bool hls)
{
    colourHueLanes<8>(s, plan, hls);
}

/* ---- 8u inverse hue models --------------------------------------------------
 * HSV and HLS to RGB at 8u in the double operations of their row kernels,
 * with the values that depend on one stored channel alone (S / 255, the
 * hue's sector and fraction, L / 255 and each component's wrapped hue)
 * taken from tables made by those same operations, so a pixel keeps only
 * its products and (HLS) one division a component. */
struct ColourInverseTables {
    alignas(32) double frac[256], sector[256], part[256];   /* HSV: by H; S / 255 by S */
    /* HLS: hue[k][H] the hue of component k (R, G, B) wrapped into
     * 0 .. 360, where it rises (below 60: hue) or falls (180 .. 240:
     * 240 - hue), else -1 where the component is m2, -2 where it is m1 */
    alignas(32) double hue[3][256];

    ColourInverseTables()
    {
        const double M = fullScale<uint8_t>(), off = shiftOf<uint8_t>();
        for (int k = 0; k < 256; k++) {
            part[k] = (k + off) / M;
            double h = (k + off) / M * 360;
            h = h >= 360 ? 0 : h;
            sector[k] = (double)(int)(h / 60);
            frac[k] = h / 60 - sector[k];
            const double hh = (k + off) * 360 / M;
            const double at[3] = {hh + 120, hh, hh - 120};
            for (int c = 0; c < 3; c++) {
                double u = at[c];
                u = u > 360 ? u - 360 : u;
                u = u < 0 ? u + 360 : u;
                hue[c][k] = u < 60 ? u : u < 180 ? -1 : u < 240 ? 240 - u : -2;
            }
        }
    }
};

const ColourInverseTables& colourInverseTables()
{
    static const ColourInverseTables tables;
    return tables;
}

typedef double ColourD4 __attribute__((vector_size(32)));

/* The stored 8u form of four results: saturated to 0 .. 255, truncated. */
__attribute__((target("avx2"))) VEK_COLOUR_INLINE __m128i colourStore4(ColourD4 x)
{
    const ColourD4 lo = ColourD4{} + 0.0, hi = ColourD4{} + 255.0;
    x = x < lo ? lo : x;
    x = x <= hi ? x : hi;
    return _mm256_cvttpd_epi32((__m256d)x);
}

/* y / 60 correctly rounded without a division: the quotient by the
 * rounded reciprocal, mended by its exact remainder (a fused multiply-add)
 * times the reciprocal, which rounds to the quotient correctly where the
 * reciprocal is within half an ulp (here, for every value the 8u tables
 * give; every 8u pixel is checked). */
__attribute__((target("avx2,fma"))) VEK_COLOUR_INLINE ColourD4 colourBy60(ColourD4 y)
{
    const __m256d r = _mm256_set1_pd(1.0 / 60), b = _mm256_set1_pd(60);
    const __m256d q = _mm256_mul_pd((__m256d)y, r);
    const __m256d rem = _mm256_fnmadd_pd(q, b, (__m256d)y);
    return (ColourD4)_mm256_fmadd_pd(rem, r, q);
}

/* Four table entries by index. The masked form starts from zeros, where
 * the plain one starts from an undefined register the compiler warns of. */
__attribute__((target("avx2"))) VEK_COLOUR_INLINE ColourD4 colourTableAt(const double* table,
                                                                         __m128i index)
{
    return (ColourD4)_mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index,
                                              _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
}

/* HSV (hls false) or HLS to RGB of the span's 8u pixels, all three
 * channels written, four lanes of double; the source may be the
 * destination. */
__attribute__((target("avx2,fma"))) void colourInverse8u(const vk::Span& s, const Plan& plan, bool hls)
{
    const ColourInverseTables& t = colourInverseTables();
    vk::CPtr<uint8_t> src = (vk::CPtr<uint8_t>)s.p[0];
    vk::Ptr<uint8_t> dst = (vk::Ptr<uint8_t>)s.p[1];
    const int64_t ss = s.step[0], sc = s.cstep[0], ds = s.step[1], dc = s.cstep[1];
    alignas(32) int32_t in[3][kColourChunk];
    alignas(32) int32_t out[3][kColourChunk];
    const double M = fullScale<uint8_t>(), off = shiftOf<uint8_t>();
    const ColourD4 zero = ColourD4{}, one = zero + 1.0;
    for (int base = 0; base < s.n; base += kColourChunk) {
        const int m = std::min(kColourChunk, s.n - base);
        const int lanes = (m + 3) / 4 * 4;
        const bool gathered = ss == 3 && sc == 1;
        if (gathered) colourGather3x8u(src + (int64_t)base * 3, plan.in, m, in);
        colourReadChunk<uint8_t>(src, ss, sc, plan.in, base, m, lanes, gathered, in);
        for (int i = 0; i < lanes; i += 4) {
            const __m128i a0 = _mm_load_si128((const __m128i*)&in[0][i]),
                          a1 = _mm_load_si128((const __m128i*)&in[1][i]),
                          a2 = _mm_load_si128((const __m128i*)&in[2][i]);
            const ColourD4 c2 = (ColourD4)_mm256_cvtepi32_pd(a2);
            ColourD4 r, g, b;
            if (!hls) {
                /* HsvInverseRows with s, the sector and f from the tables */
                const ColourD4 v = c2 + off;
                const ColourD4 sv = colourTableAt(t.part, a1);
                const ColourD4 sector = colourTableAt(t.sector, a0);
                const ColourD4 f = colourTableAt(t.frac, a0);
                const ColourD4 p = v * (1 - sv), q = v * (1 - sv * f), tt = v * (1 - sv * (1 - f));
                const auto s0 = sector == 0, s1 = sector == 1, s2 = sector == 2,
                           s3 = sector == 3, s4 = sector == 4;
                r = s0 ? v : s1 ? q : (s2 || s3) ? p : s4 ? tt : v;
                g = s0 ? tt : (s1 || s2) ? v : s3 ? q : p;
                b = (s0 || s1) ? p : s2 ? tt : (s3 || s4) ? v : q;
                const auto grey = (ColourD4)_mm256_cvtepi32_pd(a1) + off == zero;
                r = grey ? c2 : r - off;
                g = grey ? c2 : g - off;
                b = grey ? c2 : b - off;
            } else {
                /* HlsInverseRows with l, s and each component's hue from
                 * the tables */
                const ColourD4 l = colourTableAt(t.part, a1);
                const ColourD4 sv = colourTableAt(t.part, a2);
                const ColourD4 m2 = l > 0.5 ? l + sv - l * sv : l * (1 + sv);
                const ColourD4 m1 = 2 * l - m2;
                ColourD4 c[3];
                for (int k = 0; k < 3; k++) {
                    const ColourD4 u = colourTableAt(t.hue[k], a0);
                    const ColourD4 x = u < 0 ? one : u;
                    const ColourD4 slope = m1 + colourBy60((m2 - m1) * x);
                    c[k] = u == -1 ? m2 : u == -2 ? m1 : slope;
                }
                const auto grey = sv == 0;
                r = (grey ? l : c[0]) * M - off;
                g = (grey ? l : c[1]) * M - off;
                b = (grey ? l : c[2]) * M - off;
            }
            _mm_store_si128((__m128i*)&out[0][i], colourStore4(r));
            _mm_store_si128((__m128i*)&out[1][i], colourStore4(g));
            _mm_store_si128((__m128i*)&out[2][i], colourStore4(b));
        }
        colourWriteChunk8u(dst, ds, dc, plan.out, base, m, ds == 3 && dc == 1, out);
    }
}

/* RGB to HSV (hls false) or HLS of the span's 8u pixels, all three
 * channels written; the source may be the destination. */
void colourHue8u(const vk::Span& s, const Plan& plan, bool hls)
{
    if (vk::cpuHas(vk::CpuUnit::Avx2)) colourHueLanesAvx2(s, plan, hls);
    else colourHueLanes<4>(s, plan, hls);
}

/* The linear conversions of 32f pixel order (XYZ, YUV and YCrCb both
 * ways, in single precision), eight pixels from three loads: the same
 * operations as AffineRows<float>, in registers.  The channels' places
 * are known at compile time: a side's channels lie in its model's order
 * or reversed (revIn, revOut), and a plain kernel's terms are in[0],
 * in[1], in[2] in that order, so the vectors stay in registers.  Returns
 * how many leading pixels it converted (a multiple of 8). */
template <bool revIn, bool revOut, bool plain>
__attribute__((target("avx2"))) int colourAffine32fAs(const vk::Span& s, const AffineRows<float>& a)
{
    typedef float F8 __attribute__((vector_size(32)));
    /* broadcast as they are: an add of -0 must stay -0 */
    F8 sub[3], pre[3], m[3][3], add[3];
    for (int q = 0; q < 3; q++) {
        sub[q] = (F8)_mm256_set1_ps(a.sub[q]);
        pre[q] = (F8)_mm256_set1_ps(a.pre[q]);
        add[q] = (F8)_mm256_set1_ps(a.add[q]);
        for (int j = 0; j < 3; j++) m[q][j] = (F8)_mm256_set1_ps(a.m[q][j]);
    }
    const bool floorZero = a.floorZero;
    const float* src = (const float*)s.p[0];
    float* dst = (float*)s.p[1];
    int i = 0;
    for (; i + 8 <= s.n; i += 8) {
        __m256 ch[3];
        colourSplit3x32f(src + 3 * (ptrdiff_t)i, ch);
        F8 t[3];
#pragma GCC unroll 3
        for (int q = 0; q < 3; q++) t[q] = ((F8)ch[revIn ? 2 - q : q] - sub[q]) * pre[q];
        __m256 out[3];
#pragma GCC unroll 3
        for (int j = 0; j < 3; j++) {
            F8 x;
            if constexpr (plain) {
                x = m[j][0] * t[0] + m[j][1] * t[1];
                x = x + m[j][2] * t[2];
            } else {
                x = m[j][0] * t[a.o[j][0]] + m[j][1] * t[a.o[j][1]];
                if (a.terms[j] == 3) x = x + m[j][2] * t[a.o[j][2]];
            }
            x = x + add[j];
            if (floorZero) x = x > 0 ? x : F8{};
            out[revOut ? 2 - j : j] = (__m256)x;
        }
        colourJoin3x32f(out, dst + 3 * (ptrdiff_t)i);
    }
    return i;
}

/* A side's channels lie in its model's order or reversed (planOf()). */
int colourAffine32f(const vk::Span& s, const Plan& plan, const AffineRows<float>& a)
{
    bool plain = true;
    for (int j = 0; j < 3; j++)
        plain = plain && a.terms[j] == 3 && a.o[j][0] == 0 && a.o[j][1] == 1 && a.o[j][2] == 2;
    const bool revIn = plan.in[0] == 2, revOut = plan.out[0] == 2;
    if (plain) {
        if (revIn)
            return revOut ? colourAffine32fAs<true, true, true>(s, a)
                          : colourAffine32fAs<true, false, true>(s, a);
        return revOut ? colourAffine32fAs<false, true, true>(s, a)
                      : colourAffine32fAs<false, false, true>(s, a);
    }
    if (revIn)
        return revOut ? colourAffine32fAs<true, true, false>(s, a)
                      : colourAffine32fAs<true, false, false>(s, a);
    return revOut ? colourAffine32fAs<false, true, false>(s, a)
                  : colourAffine32fAs<false, false, false>(s, a);
}

/* Processors with AVX2 take four lanes, the others two; the lanes do the
 * same operations.  The 8u forward linear conversions first take the
 * fixed-point kernel over whole groups of pixels. */
template <class T, class Rows>
void colourSpan(const vk::Span& span, const Plan& plan, const Rows& rows)
{
    vk::Span s = span;
    if constexpr (std::is_same<T, uint8_t>::value && std::is_same<Rows, LinearRows>::value) {
        const int done = vk::colourLinear8u(s, plan.in, plan.out, rows.m, rows.add);
        if (done == s.n) return;
        for (int k = 0; k < 2; k++) s.p[k] += (int64_t)done * s.step[k];
        s.x += done;
        s.n -= done;
    }
    if constexpr (std::is_same<T, uint8_t>::value
                  && (std::is_same<Rows, HsvRows>::value || std::is_same<Rows, HlsRows>::value)) {
        colourHue8u(s, plan, std::is_same<Rows, HlsRows>::value);
        return;
    }
    if constexpr (std::is_same<T, uint8_t>::value
                  && (std::is_same<Rows, HsvInverseRows>::value
                      || std::is_same<Rows, HlsInverseRows>::value))
        if (vk::cpuHas(vk::CpuUnit::Avx2) && vk::cpuHas(vk::CpuUnit::Fma)) {
            colourInverse8u(s, plan, std::is_same<Rows, HlsInverseRows>::value);
            return;
        }
    if constexpr (std::is_same<T, float>::value && std::is_same<Rows, AffineRows<float>>::value)
        if (vk::cpuHas(vk::CpuUnit::Avx2) && s.step[0] == 3 && s.cstep[0] == 1 && s.step[1] == 3
            && s.cstep[1] == 1) {
            const int done = colourAffine32f(s, plan, rows);
            if (done == s.n) return;
            for (int k = 0; k < 2; k++) s.p[k] += (int64_t)done * s.step[k] * sizeof(float);
            s.x += done;
            s.n -= done;
        }
    if (vk::cpuHas(vk::CpuUnit::Avx2))
        colourLanesAvx2<T>(s, plan, rows);
    else
        colourLanes<T, 2>(s, plan, rows);
}

/* The rows form of a kernel at depth T, where it has one (takes<T> false
 * otherwise). */
template <class T> constexpr bool kUnsignedDepth =
    std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value;
template <class T> constexpr bool kIntegerDepth = kUnsignedDepth<T> || std::is_same<T, int32_t>::value;

template <class T> constexpr bool kColourType =
    std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value
    || std::is_same<T, int32_t>::value || std::is_same<T, float>::value;

template <class Kernel> struct RowsOf {
    template <class T> static constexpr bool takes = false;
    template <class T> static LinearRows make() { return {}; }
};

template <> struct RowsOf<HsvFromRgb> {
    template <class T> static constexpr bool takes = kIntegerDepth<T>;
    template <class T> static HsvRows make() { return {fullScale<T>(), shiftOf<T>()}; }
};
template <> struct RowsOf<HlsFromRgb> {
    template <class T> static constexpr bool takes = kIntegerDepth<T>;
    template <class T> static HlsRows make() { return {fullScale<T>(), shiftOf<T>()}; }
};
template <> struct RowsOf<RgbFromHsv> {
    template <class T> static constexpr bool takes = kIntegerDepth<T>;
    template <class T> static HsvInverseRows make() { return {fullScale<T>(), shiftOf<T>()}; }
};
template <> struct RowsOf<RgbFromHls> {
    template <class T> static constexpr bool takes = kIntegerDepth<T>;
    template <class T> static HlsInverseRows make() { return {fullScale<T>(), shiftOf<T>()}; }
};

/* An AffineRows of no offsets or scales over the kernel's own order, the
 * matrix rounded to R. */
template <class R> AffineRows<R> affinePlain(const double (&m)[3][3])
{
    AffineRows<R> a{};
    for (int k = 0; k < 3; k++) {
        a.pre[k] = 1;
        a.add[k] = (R)-0.0;
        a.terms[k] = 3;
        for (int j = 0; j < 3; j++) {
            a.m[k][j] = (R)m[k][j];
            a.o[k][j] = j;
        }
    }
    return a;
}

/* The inverses of YUV, YCrCb and PhotoYCC: R = y + rv * v, G = y + gu * u
 * + gv * v (u first where uFirst, else v first), B = y + bu * u, in the
 * order the kernels sum them, with u and v offset by c. */
template <class R>
AffineRows<R> affineChroma(R c, R rv, R gu, R gv, R bu, bool uFirst)
{
    AffineRows<R> a{};
    const R m[3][3] = {{1, rv, 0}, {1, uFirst ? gu : gv, uFirst ? gv : gu}, {1, bu, 0}};
    const int o[3][3] = {{0, 2, 1}, {0, uFirst ? 1 : 2, uFirst ? 2 : 1}, {0, 1, 2}};
    for (int k = 0; k < 3; k++) {
        a.pre[k] = 1;
        a.add[k] = (R)-0.0;
        a.terms[k] = k == 1 ? 3 : 2;
        for (int j = 0; j < 3; j++) {
            a.m[k][j] = m[k][j];
            a.o[k][j] = o[k][j];
        }
    }
    a.sub[1] = a.sub[2] = c;
    return a;
}

/* XYZ both ways: 32s shifted into 0 .. M and back; 32f in single
 * precision.  The forward Z held at M and then saturated stores as Z
 * saturated alone. */
template <class T> auto xyzRows(const double (&m)[3][3])
{
    if constexpr (std::is_same<T, float>::value) {
        return affinePlain<float>(m);
    } else {
        AffineRows<double> a = affinePlain<double>(m);
        for (int k = 0; k < 3; k++) {
            a.sub[k] = -shiftOf<T>();
            a.add[k] = -shiftOf<T>();
        }
        return a;
    }
}

/* A LinearRows of the matrix m whose row k is offset by add[k]. */
LinearRows linearRows(const double (&m)[3][3], const double (&add)[3])
{
    LinearRows l{};
    for (int k = 0; k < 3; k++) {
        for (int j = 0; j < 3; j++) l.m[k][j] = m[k][j];
        l.add[k] = add[k];
    }
    return l;
}

template <> struct RowsOf<XyzFromRgb> {
    template <class T> static constexpr bool takes = kColourType<T>;
    template <class T> static auto make()
    {
        if constexpr (kUnsignedDepth<T>) {
            return linearRows(kToXyz, {-0.0, -0.0, -0.0});
        } else {
            return xyzRows<T>(kToXyz);
        }
    }
};
template <> struct RowsOf<RgbFromXyz> {
    template <class T> static constexpr bool takes = kColourType<T>;
    template <class T> static auto make() { return xyzRows<T>(kFromXyz); }
};
/* The forward YUV and YCrCb as lumaChromaOf() sums them: integer depths
 * in double, 32f in single precision. */
template <class T> auto lumaChromaRows(const double (&m)[3][3], double c)
{
    if constexpr (std::is_same<T, float>::value) {
        AffineRows<float> a = affinePlain<float>(m);
        a.add[1] = a.add[2] = (float)c;
        return a;
    } else {
        return linearRows(m, {-0.0, c, c});
    }
}

template <> struct RowsOf<YuvFromRgb> {
    template <class T> static constexpr bool takes = kColourType<T>;
    template <class T> static auto make() { return lumaChromaRows<T>(kToYuv, yuvOffset<T>()); }
};
template <> struct RowsOf<RgbFromYuv> {
    template <class T> static constexpr bool takes = kColourType<T>;
    template <class T> static auto make()
    {
        typedef typename std::conditional<kInteger<T>, double, float>::type R;
        return affineChroma<R>((R)yuvOffset<T>(), (R)1.135920183, (R)-0.3959190767,
                               (R)-0.5782887929, (R)2.041101518, true);
    }
};
template <> struct RowsOf<YcrcbFromRgb> {
    template <class T> static constexpr bool takes = kColourType<T>;
    template <class T> static auto make() { return lumaChromaRows<T>(kToYcrcb, ycrcbOffset<T>()); }
};
/* 32f has no floor to saturate to: results not above 0 are 0. */
template <> struct RowsOf<RgbFromYcrcb> {
    template <class T> static constexpr bool takes = kColourType<T>;
    template <class T> static auto make()
    {
        typedef typename std::conditional<kInteger<T>, double, float>::type R;
        AffineRows<R> a = affineChroma<R>((R)ycrcbOffset<T>(), (R)1.4019999991573,
                                          (R)-0.34413629776123, (R)-0.71413631643017,
                                          (R)1.7720000660742, false);
        a.floorZero = !kInteger<T>;
        return a;
    }
};
/* PhotoYCC: y = 1.3584 * Y, C1 and C2 offset by 156 and 137. */
template <> struct RowsOf<RgbFromYcc> {
    template <class T> static constexpr bool takes = std::is_same<T, uint8_t>::value;
    template <class T> static AffineRows<double> make()
    {
        AffineRows<double> a = affineChroma<double>(0, 1.8215, -0.4302726, -0.9271435, 2.2179, true);
        a.sub[1] = 156;
        a.sub[2] = 137;
        a.pre[0] = 1.3584;
        return a;
    }
};

/* The alpha channel of a four-channel pair, copied where the destination
 * writes it; the colour kernels leave it alone. */
void copyAlpha(vk::Walk& walk, const VekImage* src, const VekImage* dst)
{
    if (!hasAlpha(dst)) return;
    const int a = dst->alphaChannel - 1;
    if (dst->roi && dst->roi->coi > 0 && dst->roi->coi - 1 != a) return;
    vk::byDepth(src->depth, [&](auto zero) {
        using T = decltype(zero);
        if constexpr (kColourType<T>)
            walk.spans([&](const vk::Span& span) {
                vk::Span s = span;
                for (int k = 0; k < 2; k++) s.p[k] += a * s.cstep[k] * (int64_t)sizeof(T);
                vk::map1<T>(s, 0, 1, [](T v) { return v; });
            }, vk::kSpanPixels);
    });
}

template <class Kernel>
void convert(const char* name, const VekImage* src, VekImage* dst, const Conversion& conv,
             const Kernel& kernel = Kernel())
{
    vk::Call call(name);
    vk::Walk walk(call);
    if (!accept(call, walk, src, dst, conv)) return;
    const Plan plan = planOf(walk, src, dst, conv);
    copyAlpha(walk, src, dst);
    /* Images written in all three channels take the rows form where the
     * kernel has one; a channel of interest takes the per-pixel form. */
    bool rowsDone = false;
    if (plan.write[0] && plan.write[1] && plan.write[2])
        vk::byDepth(src->depth, [&](auto zero) {
            using T = decltype(zero);
            if constexpr (RowsOf<Kernel>::template takes<T>) {
                const auto rows = RowsOf<Kernel>::template make<T>();
                walk.spans([&](const vk::Span& s) { colourSpan<T>(s, plan, rows); }, vk::kSpanPixels);
                rowsDone = true;
            }
        });
    if (rowsDone) return;
    vk::eachPixel(walk, src->depth, [&](const vk::Span& s, int i, auto zero) {
        using T = decltype(zero);
        if constexpr (kColourType<T>) {
            double in[3], out[3];
            for (int q = 0; q < 3; q++) in[q] = vk::pixGet<T>(s, 0, i, plan.in[q]);
            kernel.template run<T>(in, out);
            for (int q = 0; q < 3; q++)
                if (plan.write[q]) vk::pixPut<T>(s, 1, i, plan.out[q], out[q]);
        }
    });
}

const unsigned kHueDepths = k8u | k16u | k32s;
const unsigned kAllDepths = k8u | k16u | k32s | k32f;

} // namespace

extern "C" {

VEK_API void vekRGB2HSV(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<HsvFromRgb>("vekRGB2HSV", srcImage, dstImage, {false, true, kHueDepths, -1});
} VEK_EXIT

VEK_API void vekHSV2RGB(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<RgbFromHsv>("vekHSV2RGB", srcImage, dstImage, {true, true, kHueDepths, -1});
} VEK_EXIT

VEK_API void vekRGB2HLS(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<HlsFromRgb>("vekRGB2HLS", srcImage, dstImage, {false, true, kHueDepths, -1});
} VEK_EXIT

VEK_API void vekHLS2RGB(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<RgbFromHls>("vekHLS2RGB", srcImage, dstImage, {true, true, kHueDepths, -1});
} VEK_EXIT

VEK_API void vekRGB2XYZ(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<XyzFromRgb>("vekRGB2XYZ", srcImage, dstImage, {false, false, kAllDepths, -1});
} VEK_EXIT

VEK_API void vekXYZ2RGB(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<RgbFromXyz>("vekXYZ2RGB", srcImage, dstImage, {true, false, kAllDepths, -1});
} VEK_EXIT

VEK_API void vekRGB2YUV(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<YuvFromRgb>("vekRGB2YUV", srcImage, dstImage,
                        {false, true, kAllDepths, VEK_DATA_ORDER_PIXEL});
} VEK_EXIT

VEK_API void vekYUV2RGB(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<RgbFromYuv>("vekYUV2RGB", srcImage, dstImage,
                        {true, true, kAllDepths, VEK_DATA_ORDER_PLANE});
} VEK_EXIT

VEK_API void vekRGB2YCrCb(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<YcrcbFromRgb>("vekRGB2YCrCb", srcImage, dstImage, {false, true, kAllDepths, -1});
} VEK_EXIT

VEK_API void vekYCrCb2RGB(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<RgbFromYcrcb>("vekYCrCb2RGB", srcImage, dstImage, {true, true, kAllDepths, -1});
} VEK_EXIT

VEK_API void vekRGB2LUV(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<LuvFromRgb>("vekRGB2LUV", srcImage, dstImage, {false, true, k32f, -1},
                        LuvFromRgb{luvWhite()});
} VEK_EXIT

VEK_API void vekLUV2RGB(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<RgbFromLuv>("vekLUV2RGB", srcImage, dstImage, {true, true, k32f, -1});
} VEK_EXIT

VEK_API void vekYCC2RGB(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert<RgbFromYcc>("vekYCC2RGB", srcImage, dstImage, {true, true, k8u, -1});
} VEK_EXIT

} // extern "C"
