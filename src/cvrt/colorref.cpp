/*
 * colorref.cpp - the suite's own colour-model conversions, pixel by pixel.
 *
 * Every conversion is a pixel function over the three values of one pixel
 * (RGB as R, G, B; another model in its own channel order) with the
 * constants of one depth; the walk below reads each source pixel, calls
 * it and stores the three results. 32s values enter HSV, HLS and XYZ with
 * 2147483648 added (0 .. 4294967295) and leave with it taken off; YUV and
 * YCrCb take them signed as stored.
 */
#include "colorref.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

/* The constants of one depth: full scale M, the 32s shift of HSV, HLS and
   XYZ, the chroma offset of YUV or YCrCb, and whether 32f runs. */
struct RefDepth {
    int depth;
    double m;
    double shift;
    double c;
    // Set at 32f alone. The pixel functions that test it then work in single precision or leave
    // out the integer clamping.
    bool fp;
};

// in and out must be separate arrays, since a function may write one result before it has read all
// inputs. A double holds every 32-bit integer exactly, so 32s values lose nothing on the way in.
typedef void (*RefPixel)(const double* in, double* out, const RefDepth* d);

const double kShift32 = 2147483648.0;
const double kMax32 = 4294967295.0;

// Takes the chroma offset for each depth and keeps the one that applies. A depth outside the four
// leaves m at 0, which some pixel functions divide by, so callers sort out unsupported depths
// first.
RefDepth depthOf(int depth, double c8, double c16, double c32s, double c32f)
{
    RefDepth d = {depth, 0, 0, 0, false};
    switch (depth) {
    case VEK_DEPTH_8U: d.m = 255; d.c = c8; break;
    case VEK_DEPTH_16U: d.m = 65535; d.c = c16; break;
    // With the shift added, -2147483648 becomes 0 and 2147483647 becomes 4294967295, so m is the
    // full scale of the shifted value, not of the stored one.
    case VEK_DEPTH_32S: d.m = kMax32; d.shift = kShift32; d.c = c32s; break;
    case VEK_DEPTH_32F: d.m = 1; d.c = c32f; d.fp = true; break;
    }
    return d;
}

int valueBytes(int depth)
{
    // The sign flag must go before the division, so that a signed depth gives the size of its bits
    // alone: 32 bits make 4 bytes.
    return (int)((unsigned)depth & ~VEK_DEPTH_SIGN) / 8;
}

/* Address of channel k of pixel x in row y; rows advance by rowStep. */
char* elementAt(const VekImage* img, int rowStep, int x, int y, int k)
{
    // In pixel order the channels of a pixel lie side by side: at 16u with three channels, channel
    // 1 of pixel 2 starts (2 * 3 + 1) * 2 = 14 bytes into the row. The intptr_t casts widen the
    // products before they are multiplied.
    int e = valueBytes(img->depth);
    if (img->dataOrder == VEK_DATA_ORDER_PIXEL)
        return img->imageData + (intptr_t)y * rowStep + ((intptr_t)x * img->nChannels + k) * e;
    // Plane k starts after k planes of height rows, measured by the image's own widthStep, while
    // the row inside the plane is found by rowStep. In plane order the two have to be equal, or
    // rows and planes no longer line up.
    return img->imageData + (intptr_t)img->height * img->widthStep * k + (intptr_t)y * rowStep
           + (intptr_t)x * e;
}

// memcpy reads the wider values without asking for an aligned address. A depth that is not one of
// the three integer cases is read as a 32-bit float.
double loadValue(const char* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; memcpy(&v, p, 4); return v; }
    }
    float f;
    memcpy(&f, p, 4);
    return f;
}

/* Truncates toward zero. The pixel functions clamp where their conversion
   says so; the store also keeps every other value inside the depth, so
   that no value wraps. */
void storeValue(char* p, int depth, double v)
{
    // Floats are stored as they come, neither truncated nor limited, so results below 0 or above 1
    // stay visible to a comparison.
    if (depth == VEK_DEPTH_32F) {
        float f = (float)v;
        memcpy(p, &f, 4);
        return;
    }
    double lo = 0, hi = 255;
    if (depth == VEK_DEPTH_16U) hi = 65535;
    if (depth == VEK_DEPTH_32S) {
        lo = -kShift32;
        hi = kShift32 - 1;
    }
    // Written as a negated comparison so that a NaN also becomes lo; with v < lo it would pass
    // both tests and reach the integer cast, where its result is undefined.
    if (!(v >= lo)) v = lo;
    if (v > hi) v = hi;
    // The limits come first, so the casts below always get a value that fits. At 8u 254.9 is
    // stored as 254 and 300 as 255; at 32s -1.5 becomes -1.
    v = trunc(v);
    switch (depth) {
    case VEK_DEPTH_8U: *(uint8_t*)p = (uint8_t)v; break;
    case VEK_DEPTH_16U: { uint16_t w = (uint16_t)v; memcpy(p, &w, 2); break; }
    case VEK_DEPTH_32S: { int32_t w = (int32_t)v; memcpy(p, &w, 4); break; }
    }
}

// Both limits are inclusive. A NaN fails both comparisons and comes back unchanged; for integer
// depths storeValue turns it into its lower limit.
double clampTo(double v, double lo, double hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

/* Where R lies on an RGB side: channel 0 for a sequence starting with 'R'
   (and always for XYZ), else channel 2. */
int redChannel(const VekImage* rgb, bool bySequence)
{
    // The conditional binds last: either condition on its own selects channel 0. Only the first
    // letter of the sequence is looked at.
    return !bySequence || rgb->channelSeq[0] == 'R' ? 0 : 2;
}

/* Converts every pixel of src into dst, rows top to bottom, pixels left to
   right. srcStep and dstStep are the row steps of the two images. */
void walkPixels(const VekImage* src, VekImage* dst, int srcStep, int dstStep, bool toRgb,
                bool bySequence, RefPixel pixel, const RefDepth* d)
{
    // The sequence belongs to the RGB image, which is the target when converting to RGB and the
    // source otherwise. Neither the ROI nor the origin is consulted: the walk covers src's full
    // width and height in memory order, so dst must be at least that large.
    int red = redChannel(toRgb ? dst : src, bySequence);
    // Green is channel 1 either way, and blue takes the end that red leaves free: red 0 gives {0,
    // 1, 2}, red 2 gives {2, 1, 0}.
    const int rgb[3] = {red, 1, 2 - red};
    const int model[3] = {0, 1, 2};
    const int* from = toRgb ? model : rgb;
    const int* to = toRgb ? rgb : model;
    for (int y = 0; y < src->height; y++)
        for (int x = 0; x < src->width; x++) {
            // A pixel's three inputs are all loaded before its first result is stored. Loading
            // goes by the source's depth and storing by the target's, while d holds one scale for
            // both, so the two images are expected to have the same depth.
            double in[3], out[3];
            for (int k = 0; k < 3; k++)
                in[k] = loadValue(elementAt(src, srcStep, x, y, from[k]), src->depth);
            pixel(in, out, d);
            for (int k = 0; k < 3; k++)
                storeValue(elementAt(dst, dstStep, x, y, to[k]), dst->depth, out[k]);
        }
}

/* Both images step by the source's widthStep: they share their layout. */
void walkSame(const VekImage* src, VekImage* dst, bool toRgb, bool bySequence, RefPixel pixel,
              const RefDepth* d)
{
    walkPixels(src, dst, src->widthStep, src->widthStep, toRgb, bySequence, pixel, d);
}

/* ---- HSV and HLS ---------------------------------------------------------- */

double hueDegrees(double r, double g, double b, double max, double delta)
{
    // delta must not be 0; both callers check that. max is a copy of one of the three values, so
    // the exact comparisons are sound, and on a tie red goes before green. For 255, 0, 51 the
    // first branch gives (0 - 51) * 60 / 255 = -12, which the wrap turns into 348.
    double h;
    if (r == max)
        h = (g - b) * 60 / delta;
    else if (g == max)
        h = (b - r) * 60 / delta + 120;
    else
        h = (r - g) * 60 / delta + 240;
    if (h < 0) h += 360;
    return h;
}

void pixelRGB2HSV(const double* in, double* out, const RefDepth* d)
{
    double r = in[0] + d->shift, g = in[1] + d->shift, b = in[2] + d->shift;
    double max = fmax(r, fmax(g, b)), min = fmin(r, fmin(g, b));
    double v = max, delta = max - min;
    // Black has v = 0 and would divide by zero; it gets saturation 0, as greys do. The hue is then
    // skipped, since delta may be 0, and stays 0.
    double s = v != 0 ? delta / v : 0;
    double h = 0;
    if (s != 0) h = hueDegrees(r, g, b, max, delta);
    // The 360 degrees are spread over the full scale of the depth: 120 degrees become 120 * 255 /
    // 360 = 85 at 8u.
    out[0] = h * d->m / 360 - d->shift;
    out[1] = s * d->m - d->shift;
    out[2] = v - d->shift;
}

void pixelHSV2RGB(const double* in, double* out, const RefDepth* d)
{
    // Without saturation the pixel is grey and the hue has no meaning. The value is copied as
    // stored, because adding the shift and taking it off again would cancel out.
    if (in[1] + d->shift == 0) {
        out[0] = out[1] = out[2] = in[2];
        return;
    }
    double h = (in[0] + d->shift) / d->m * 360;
    double s = (in[1] + d->shift) / d->m;
    double v = in[2] + d->shift;
    // A full-scale hue comes out as 360, the same red as 0. Left alone it would give sector 6 with
    // f = 0, and the default case would set blue to q = v, turning red into magenta.
    if (h == 360) h = 0;
    int i = (int)floor(h / 60);
    double f = h / 60 - i;
    // Inside a 60-degree sector one channel stays at v, one at the low level p, and the third
    // moves between them, falling as q or rising as t. For h = 90, s = 0.5, v = 200: i = 1, f =
    // 0.5, p = 100, q = 150, and the result is 150, 200, 100.
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    out[0] = r - d->shift;
    out[1] = g - d->shift;
    out[2] = b - d->shift;
}

void pixelRGB2HLS(const double* in, double* out, const RefDepth* d)
{
    double r = in[0] + d->shift, g = in[1] + d->shift, b = in[2] + d->shift;
    double max = fmax(r, fmax(g, b)), min = fmin(r, fmin(g, b));
    double l = (max + min) / 2, h = 0, s = 0;
    // For greys both divisors can be 0 (black and white), so hue and saturation keep their 0.
    if (max != min) {
        double delta = max - min, sum = max + min;
        // The divisor is the largest spread possible at this lightness. At 8u, 255 and 55 give l =
        // 155, above 127.5, so s = 200 / (510 - 310) = 1.
        s = l > d->m / 2 ? delta / (2 * d->m - sum) : delta / sum;
        h = hueDegrees(r, g, b, max, delta);
    }
    out[0] = h * d->m / 360 - d->shift;
    out[1] = l - d->shift;
    out[2] = s * d->m - d->shift;
}

void pixelHLS2RGB(const double* in, double* out, const RefDepth* d)
{
    double h = (in[0] + d->shift) * 360 / d->m;
    double l = (in[1] + d->shift) / d->m;
    double s = (in[2] + d->shift) / d->m;
    // m2 is the highest and m1 the lowest level a channel reaches at this lightness and
    // saturation. With l = 0.5 and s = 1 they are 1 and 0; at hue 0 red is then looked up at 120
    // and gets 1, green at 0 and blue at -120 both get 0.
    double m2 = l > 0.5 ? l + s - l * s : l * (1 + s);
    double rgb[3] = {l, l, l};
    if (s != 0) {
        double m1 = 2 * l - m2;
        rgb[0] = tvekRefHlsValue(m1, m2, h + 120);
        rgb[1] = tvekRefHlsValue(m1, m2, h);
        rgb[2] = tvekRefHlsValue(m1, m2, h - 120);
    }
    for (int k = 0; k < 3; k++) out[k] = rgb[k] * d->m - d->shift;
}

/* ---- XYZ -------------------------------------------------------------------- */

void pixelRGB2XYZ(const double* in, double* out, const RefDepth* d)
{
    // 32f is computed with float constants and operands and is not clamped.
    if (d->fp) {
        float r = (float)in[0], g = (float)in[1], b = (float)in[2];
        out[0] = 0.412453f * r + 0.357580f * g + 0.180423f * b;
        out[1] = 0.212671f * r + 0.715160f * g + 0.072169f * b;
        out[2] = 0.019334f * r + 0.119193f * g + 0.950227f * b;
        return;
    }
    double r = in[0] + d->shift, g = in[1] + d->shift, b = in[2] + d->shift;
    double x = 0.412453 * r + 0.357580 * g + 0.180423 * b;
    double y = 0.212671 * r + 0.715160 * g + 0.072169 * b;
    double z = 0.019334 * r + 0.119193 * g + 0.950227 * b;
    // Only the Z weights add up to more than 1 (1.088754): white at 8u would give about 277.6. The
    // X and Y weights sum to at most 1, so those two need no limit here.
    if (z >= d->m) z = d->m;
    out[0] = x - d->shift;
    out[1] = y - d->shift;
    out[2] = z - d->shift;
}

// Shared by the 32f branch of pixelXYZ2RGB and by pixelLUV2RGB. The results are not clamped, so a
// colour outside the RGB range comes out negative or above 1.
void xyzToRgbFloat(float x, float y, float z, double* out)
{
    out[0] = 3.240479f * x - 1.537150f * y - 0.498535f * z;
    out[1] = -0.969256f * x + 1.875992f * y + 0.041556f * z;
    out[2] = 0.055648f * x - 0.204043f * y + 1.057311f * z;
}

void pixelXYZ2RGB(const double* in, double* out, const RefDepth* d)
{
    if (d->fp) {
        xyzToRgbFloat((float)in[0], (float)in[1], (float)in[2], out);
        return;
    }
    double x = in[0] + d->shift, y = in[1] + d->shift, z = in[2] + d->shift;
    double rgb[3];
    rgb[0] = 3.240479 * x - 1.537150 * y - 0.498535 * z;
    rgb[1] = -0.969256 * x + 1.875992 * y + 0.041556 * z;
    rgb[2] = 0.055648 * x - 0.204043 * y + 1.057311 * z;
    // The inverse matrix has negative weights and can leave the range on both sides: 0, 0, 255 at
    // 8u gives red about -127 and blue about 270, stored as 0 and 255. The clamp works on the
    // shifted scale, so it must come before the shift is taken off.
    for (int k = 0; k < 3; k++) out[k] = clampTo(rgb[k], 0, d->m) - d->shift;
}

/* ---- YUV and YCrCb -------------------------------------------------------------- */

/* Clamping of an integer result: 8u and 16u to 0..M, 32s to its range. */
double clampInteger(double v, const RefDepth* d)
{
    // m is the unsigned span at 32s and cannot limit signed values, hence the separate bounds.
    if (d->depth == VEK_DEPTH_32S) return clampTo(v, -kShift32, kShift32 - 1);
    return clampTo(v, 0, d->m);
}

// The Y weights sum to 1 and those of U and V to 0, so a grey pixel keeps its level as Y and has
// both chroma values at the offset c, apart from rounding.
void pixelRGB2YUV(const double* in, double* out, const RefDepth* d)
{
    double r = in[0], g = in[1], b = in[2];
    double y = 0.299 * r + 0.587 * g + 0.114 * b;
    double u = -0.146 * r - 0.288 * g + 0.434 * b + d->c;
    double v = 0.617 * r - 0.517 * g - 0.100 * b + d->c;
    if (d->depth == VEK_DEPTH_32S) {
        y = clampInteger(y, d);
        u = clampInteger(u, d);
        v = clampInteger(v, d);
    } else if (!d->fp) {
        u = clampInteger(u, d);
        v = clampInteger(v, d);
    }
    out[0] = y;
    out[1] = u;
    out[2] = v;
}

void pixelYUV2RGB(const double* in, double* out, const RefDepth* d)
{
    // The 32f branch takes U and V without removing an offset, which matches the 32f offset of 0
    // that the YUV entry points pass.
    if (d->fp) {
        float y = (float)in[0], u = (float)in[1], v = (float)in[2];
        out[0] = y + 1.135920183f * v;
        out[1] = y - 0.3959190767f * u - 0.5782887929f * v;
        out[2] = y + 2.041101518f * u;
        return;
    }
    // The chroma is centred on 0 again before it is weighted. At 8u, 100, 127, 227 gives u = 0 and
    // v = 100, so red is 213.59, green 42.17 and blue 100; the store cuts them to 213, 42 and 100.
    double y = in[0], u = in[1] - d->c, v = in[2] - d->c;
    out[0] = clampInteger(y + 1.135920183 * v, d);
    out[1] = clampInteger(y - 0.3959190767 * u - 0.5782887929 * v, d);
    out[2] = clampInteger(y + 2.041101518 * u, d);
}

// Channel 1 holds the blue difference and channel 2 the red one, and pixelYCrCb2RGB reads them in
// the same order.
void pixelRGB2YCrCb(const double* in, double* out, const RefDepth* d)
{
    double r = in[0], g = in[1], b = in[2];
    out[0] = 0.299 * r + 0.587 * g + 0.114 * b;
    out[1] = -0.1687359 * r - 0.331264 * g + 0.5 * b + d->c;
    out[2] = 0.5 * r - 0.41868759 * g - 0.08131241 * b + d->c;
    // Pure blue at 8u shows the need for the clamp: 0.5 * 255 + 128 = 255.5 lies above the scale.
    if (!d->fp)
        for (int k = 0; k < 3; k++) out[k] = clampInteger(out[k], d);
}

void pixelYCrCb2RGB(const double* in, double* out, const RefDepth* d)
{
    if (d->fp) {
        float y = (float)in[0], cb = (float)in[1] - (float)d->c, cr = (float)in[2] - (float)d->c;
        float rgb[3];
        rgb[0] = y + 1.4019999991573f * cr;
        rgb[1] = y - 0.71413631643017f * cr - 0.34413629776123f * cb;
        rgb[2] = y + 1.7720000660742f * cb;
        // Only the lower end is limited at 32f: negative values become 0, while values above 1 are
        // kept.
        for (int k = 0; k < 3; k++) out[k] = rgb[k] > 0 ? rgb[k] : 0;
        return;
    }
    double y = in[0], cb = in[1] - d->c, cr = in[2] - d->c;
    out[0] = clampInteger(y + 1.4019999991573 * cr, d);
    out[1] = clampInteger(y - 0.71413631643017 * cr - 0.34413629776123 * cb, d);
    out[2] = clampInteger(y + 1.7720000660742 * cb, d);
}

/* ---- LUV and PhotoYCC ------------------------------------------------------------ */

/* The white point's u' and v', worked out once per call. */
float refUn, refVn;

void pixelRGB2LUV(const double* in, double* out, const RefDepth*)
{
    float r = (float)in[0], g = (float)in[1], b = (float)in[2];
    float x = 0.412453f * r + 0.357580f * g + 0.180423f * b;
    float y = 0.212671f * r + 0.715160f * g + 0.072169f * b;
    float z = 0.019334f * r + 0.119193f * g + 0.950227f * b;
    // Very dark pixels become all zero, and so does a NaN luminance. This also keeps black, where
    // den would be 0, away from the divisions below.
    if (!(y > 0.01f)) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    // A luminance of 1 gives l = 100; just above the 0.01 limit l is about 8.99. refUn and refVn
    // must be set before the walk starts, which tvekRefRGB2LUV does.
    float l = 116.0f * (float)pow((double)y, 0.3333333333333333) - 16.0f;
    float den = x + 15.0f * y + 3.0f * z;
    out[0] = l;
    out[1] = 13.0f * l * (4.0f * x / den - refUn);
    out[2] = 13.0f * l * (9.0f * y / den - refVn);
}

void pixelLUV2RGB(const double* in, double* out, const RefDepth*)
{
    // The same white point that tvekRefRGB2LUV derives, here as constants, so this direction does
    // not depend on the other having run.
    const float un = 0.19783941f, vn = 0.46834221f;
    float l = (float)in[0], u = (float)in[1], v = (float)in[2];
    // Keeps l = 0 out of the divisions below. The limit lies under 8.99, the smallest nonzero
    // lightness pixelRGB2LUV produces, so its coloured results are not cut off here.
    if (!(l > 8.7f)) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    float up = u / (13.0f * l) + un;
    float vp = v / (13.0f * l) + vn;
    // Undoes the cube root of the forward conversion: l = 100 gives c = 1 and so y = 1.
    float c = (l + 16.0f) / 116.0f;
    float y = c * c * c;
    // Solves the forward formulas for x and z: the common denominator x + 15y + 3z equals 9y / vp,
    // so x is a quarter of it times up, and z follows from what remains.
    float x = 9.0f * y * up / (4.0f * vp);
    float z = 3.0f * y / vp - 5.0f * y - x / 3.0f;
    xyzToRgbFloat(x, y, z, out);
}

// Works on the 8u scale only, with its limits written out. Chroma of 156 and 137 is neutral: 100,
// 156, 137 gives 135.84 for all three channels, stored as 135.
void pixelYCC2RGB(const double* in, double* out, const RefDepth*)
{
    double y = 1.3584 * in[0], c1 = in[1] - 156, c2 = in[2] - 137;
    out[0] = clampTo(y + 1.8215 * c2, 0, 255);
    out[1] = clampTo(y - 0.4302726 * c1 - 0.9271435 * c2, 0, 255);
    out[2] = clampTo(y + 2.2179 * c1, 0, 255);
}

/* ---- Dispatch ------------------------------------------------------------------ */

bool depthListed(int depth, bool withFloat)
{
    return depth == VEK_DEPTH_8U || depth == VEK_DEPTH_16U || depth == VEK_DEPTH_32S
           || (withFloat && depth == VEK_DEPTH_32F);
}

/* The HSV, HLS and XYZ conversions: the 32s shift, no chroma offset. */
void convertShifted(const VekImage* src, VekImage* dst, bool withFloat, bool toRgb,
                    bool bySequence, RefPixel pixel)
{
    // An unsupported depth returns without a report and leaves dst untouched. HSV and HLS pass
    // withFloat false, XYZ passes it true.
    if (!depthListed(dst->depth, withFloat)) return;
    RefDepth d = depthOf(dst->depth, 0, 0, 0, 0);
    walkSame(src, dst, toRgb, bySequence, pixel, &d);
}

/* YUV and YCrCb: signed 32s, the chroma offset of the depth. */
void convertOffset(const VekImage* src, VekImage* dst, bool toRgb, RefPixel pixel, double c8,
                   double c16, double c32f)
{
    if (!depthListed(dst->depth, true)) return;
    // The 32s chroma offset is 0 because signed chroma is already centred there. depthOf also sets
    // the 32s shift, which is cleared since these conversions take the values as stored.
    RefDepth d = depthOf(dst->depth, c8, c16, 0, c32f);
    d.shift = 0;
    walkSame(src, dst, toRgb, true, pixel, &d);
}

} // namespace

// The hue is wrapped once, which is enough for the -120 to 480 that pixelHLS2RGB passes. The level
// rises from m1 to m2 up to 60 degrees, holds until 180, falls back until 240 and then stays at
// m1; with levels 0 and 1, hue 210 gives 0.5.
double tvekRefHlsValue(double m1, double m2, double hue)
{
    if (hue > 360) hue -= 360;
    if (hue < 0) hue += 360;
    if (hue < 60) return m1 + (m2 - m1) * hue / 60;
    if (hue < 180) return m2;
    if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

void tvekRefRGB2HSV(const VekImage* src, VekImage* dst)
{
    convertShifted(src, dst, false, false, true, pixelRGB2HSV);
}

void tvekRefHSV2RGB(const VekImage* src, VekImage* dst)
{
    convertShifted(src, dst, false, true, true, pixelHSV2RGB);
}

void tvekRefRGB2HLS(const VekImage* src, VekImage* dst)
{
    convertShifted(src, dst, false, false, true, pixelRGB2HLS);
}

void tvekRefHLS2RGB(const VekImage* src, VekImage* dst)
{
    convertShifted(src, dst, false, true, true, pixelHLS2RGB);
}

void tvekRefRGB2XYZ(const VekImage* src, VekImage* dst)
{
    // The false before the function name makes red channel 0 whatever the channel sequence says;
    // the other conversions follow the sequence.
    convertShifted(src, dst, true, false, false, pixelRGB2XYZ);
}

void tvekRefXYZ2RGB(const VekImage* src, VekImage* dst)
{
    convertShifted(src, dst, true, true, false, pixelXYZ2RGB);
}

void tvekRefRGB2YUV(const VekImage* src, VekImage* dst)
{
    convertOffset(src, dst, false, pixelRGB2YUV, 127, 32767, 0);
}

void tvekRefYUV2RGB(const VekImage* src, VekImage* dst)
{
    convertOffset(src, dst, true, pixelYUV2RGB, 127, 32767, 0);
}

void tvekRefRGB2YCrCb(const VekImage* src, VekImage* dst)
{
    // The offsets differ by one from those of YUV at 8u and 16u, and 32f has one too. Both YCrCb
    // directions must pass the same three numbers, or the chroma would not return to its origin.
    convertOffset(src, dst, false, pixelRGB2YCrCb, 128, 32768, 0.5);
}

void tvekRefYCrCb2RGB(const VekImage* src, VekImage* dst)
{
    convertOffset(src, dst, true, pixelYCrCb2RGB, 128, 32768, 0.5);
}

void tvekRefRGB2LUV(const VekImage* src, VekImage* dst)
{
    if (dst->depth != VEK_DEPTH_32F) return;
    const float xn = 0.3127313f, yn = 0.3290329f;
    // Turns the white point's x, y into u' = 4x / (-2x + 12y + 3) and v' = 9y / (-2x + 12y + 3),
    // about 0.19784 and 0.46834. The results go to file-level variables because a RefPixel
    // function has no other way to receive them.
    float den = -2.0f * xn + 12.0f * yn + 3.0f;
    refUn = 4.0f * xn / den;
    refVn = 9.0f * yn / den;
    RefDepth d = depthOf(VEK_DEPTH_32F, 0, 0, 0, 0);
    walkSame(src, dst, false, true, pixelRGB2LUV, &d);
}

void tvekRefLUV2RGB(const VekImage* src, VekImage* dst)
{
    if (dst->depth != VEK_DEPTH_32F) return;
    RefDepth d = depthOf(VEK_DEPTH_32F, 0, 0, 0, 0);
    walkSame(src, dst, true, true, pixelLUV2RGB, &d);
}

void tvekRefYCC2RGB(const VekImage* src, VekImage* dst)
{
    if (dst->depth != VEK_DEPTH_8U) return;
    RefDepth d = depthOf(VEK_DEPTH_8U, 0, 0, 0, 0);
    walkSame(src, dst, true, true, pixelYCC2RGB, &d);
}

void tvekRefRGB2YUV_PixelToPlane(const VekImage* src, VekImage* dst)
{
    if (dst->depth != VEK_DEPTH_8U) return;
    RefDepth d = depthOf(VEK_DEPTH_8U, 127, 0, 0, 0);
    // Each image steps by its own widthStep here, unlike in walkSame, since a row of interleaved
    // pixels and a row of one plane differ in length. The layouts are taken from each image's
    // dataOrder; the function does not check that they are pixel and plane.
    walkPixels(src, dst, src->widthStep, dst->widthStep, false, true, pixelRGB2YUV, &d);
}

void tvekRefYUV2RGB_PlaneToPixel(const VekImage* src, VekImage* dst)
{
    if (dst->depth != VEK_DEPTH_8U) return;
    // Uses the same 8u offset of 127 as the opposite direction, so neutral chroma maps back to
    // grey.
    RefDepth d = depthOf(VEK_DEPTH_8U, 127, 0, 0, 0);
    walkPixels(src, dst, src->widthStep, dst->widthStep, true, true, pixelYUV2RGB, &d);
}
