/*
 * cm_pattern.cpp - the test-picture pattern generator.
 *
 * Each pattern is a set-up function, which draws the background and keeps
 * its parameters in the file-level record below, and an element function
 * that tvekApplyPixelFunction evaluates for every element of the region.
 * The pictures give structured content (ramps, edges, rings, rays, random
 * values) that treats every channel differently, so that a result that
 * mixes channels, rows or columns up is seen.
 */
#include "cm_pattern.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "cm_misc.h"
#include "cm_pixel.h"
#include "tstrand.h"

// Turns a picture text into image content. tvekFillPattern matches the name at the start of the
// text, reads up to three parameters behind it and calls the draw function at the same index; a
// text without a known name clears the region instead. Element functions receive only row, column
// and channel, so whatever else they need must be in pat before tvekApplyPixelFunction runs. That
// record and the random generator are shared by all calls, so two pictures cannot be drawn at the
// same time. Functions that take the ROI or mask off the image put it back before they return.
const char* const tvekPatternNames[TVEK_PATTERN_COUNT] = {
    "random", "rnd", "band", "star", "check", "sqr",
    "line", "grid", "sun", "mono", "jaehne", "smooth"};

/* The pattern being drawn. */
static struct {
    int depth;
    int nChannels;
    int alpha;          /* 1-based alpha channel, 0 none */
    int width;          /* W: the region's width */
    int height;         /* H */
    double smallest;
    double largest;
    double a, b;        /* values or scaled levels */
    int p[3];           /* the parameters after their defaults */
    // Base level of the ramps and their change per row or column; the star uses slope as the
    // change per unit of radius.
    double mid, slope;
    // step is the ramp length of the gradients or the ring spacing of the star, where it must not
    // be 0. direction 1 makes gradients follow the row and makes bandElement swap its axes.
    int step, direction;
} pat;

/* ---- Random numbers --------------------------------------------------- */

static int patternSeeded = 0;

double tvekPatternRandomReal(double a, double b)
{
    // The generator is seeded once, with a fixed number, at the first call; later calls go on from
    // where it stands.
    if (!patternSeeded) {
        tstSrand(123);
        patternSeeded = 1;
    }
    // A draw of 32767 between 0 and 255 gives 255.99, which tvekPatternRandomInt floors to 255;
    // without the 0.99 the upper end would hardly come up.
    return a + tstRand() * (b - a + 0.99) / 32767;
}

int tvekPatternRandomInt(double a, double b)
{
    return (int)floor(tvekPatternRandomReal(a, b));
}

/* Every byte of the data becomes the low byte of the next random number;
   every float of a 32f image such a byte, signed, times 0.0038999. */
static void randomData(VekImage* image)
{
    if (!image->imageData || image->imageSize <= 0) return;
    if (image->depth == VEK_DEPTH_32F) {
        float* f = (float*)image->imageData;
        for (int i = 0; i < image->imageSize / 4; i++)
            f[i] = (float)((signed char)(tstRand() & 0xFF) * 0.0038999);
        return;
    }
    unsigned char* p = (unsigned char*)image->imageData;
    for (int i = 0; i < image->imageSize; i++) p[i] = (unsigned char)(tstRand() & 0xFF);
}

/* ---- Regions and levels ------------------------------------------------- */

/* The ROI's rectangle cut to the image (the whole image without one). */
static void region(const VekImage* image, int* x, int* y, int* w, int* h)
{
    const VekROI* roi = image->roi;
    if (!roi) {
        *x = *y = 0;
        *w = image->width;
        *h = image->height;
        return;
    }
    *x = roi->xOffset;
    *y = roi->yOffset;
    *w = tvekClipLength(roi->xOffset, roi->width, image->width);
    *h = tvekClipLength(roi->yOffset, roi->height, image->height);
}

int tvekApplyPixelFunction(VekImage* image, TvekPixelFunction fn)
{
    // Returns 0 with nothing drawn for an unknown data order or an image without data. Otherwise
    // fn gets coordinates counted from the region's corner, and the offsets are added only when
    // the element is stored.
    if (image->dataOrder != VEK_DATA_ORDER_PIXEL && image->dataOrder != VEK_DATA_ORDER_PLANE)
        return 0;
    if (!image->imageData) return 0;
    int x0, y0, w, h;
    region(image, &x0, &y0, &w, &h);
    // A 1U image is asked for channel 0 only, whatever its channel count.
    int channels = image->depth == VEK_DEPTH_1U ? 1 : image->nChannels;
    // A ROI that starts before the image draws only what lies inside: the
    // walk starts at the image's first row and column, never steps over
    // the rows and columns before them.
    const int firstRow = y0 < 0 ? (int)((int64_t)0 - y0 < h ? -(int64_t)y0 : h) : 0;
    // With x0 -3 and w 10 the walk starts at column 3, which is image column 0; with w 2 it starts
    // at 2 and draws nothing. The 64-bit negation holds even for INT_MIN.
    const int firstCol = x0 < 0 ? (int)((int64_t)0 - x0 < w ? -(int64_t)x0 : w) : 0;
    for (int row = firstRow; row < h; row++) {
        for (int col = firstCol; col < w; col++) {
            for (int k = 0; k < channels; k++) {
                double v = fn(row, col, k);
                // A value below the int range tells the walk to leave the element as the
                // background has it. A 1U image gets a 1 there instead, the opposite of the 0 that
                // shapes are drawn with.
                if (v < -2147483648.0) {
                    if (image->depth != VEK_DEPTH_1U) continue;
                    v = 1;
                }
                tvekSetPixel(image, k, y0 + row, x0 + col, v);
            }
        }
    }
    return 1;
}

void tvekScaleLevels(int depth, int* levels, int count)
{
    // A level left out (negative) repeats the one before it, and the first becomes 0, so {200, -1,
    // -1} means 200 for all three.
    for (int i = 0; i < count; i++)
        if (levels[i] < 0) levels[i] = i == 0 ? 0 : levels[i - 1];
    double smallest = tvekDepthMin(depth), largest = tvekDepthMax(depth);
    for (int i = 0; i < count; i++) {
        if (depth == VEK_DEPTH_1U) {
            // A 1U level is not scaled: everything but 0 becomes 1.
            levels[i] = levels[i] != 0;
            continue;
        }
        // Maps 0..255 onto the depth's range, rounding to the nearest step: in a range of -128 to
        // 127, level 128 gives -128 + 128 = 0. Levels above 255 would pass the largest value and
        // are cut below.
        double v = smallest + trunc(levels[i] / 255.0 * (largest - smallest) + 0.5);
        if (v < smallest) v = smallest;
        if (v > largest) v = largest;
        levels[i] = (int)v;
    }
}

/* Sets the channel of interest of the image's ROI to value. */
static void setLevel(VekImage* image, int value)
{
    if (image->depth == VEK_DEPTH_32F)
        vekSetFP(image, (float)value);
    else
        vekSet(image, value);
}

void tvekPatternMono(VekImage* image, int c1, int c2, int c3)
{
    // The region gets the three levels and, when there is a ROI, the rest of the image their
    // complements, so its border shows. The unscaled levels are kept in raw because the inner call
    // scales its arguments itself.
    int raw[3] = {c1, c2, c3};
    for (int i = 0; i < 3; i++)
        if (raw[i] < 0) raw[i] = i == 0 ? 0 : raw[i - 1];
    int level[3] = {raw[0], raw[1], raw[2]};
    tvekScaleLevels(image->depth, level, 3);

    VekROI* roi = image->roi;
    VekImage* mask = image->maskROI;
    // With the ROI off, the inner call below fills the whole image and cannot call itself again;
    // with the mask off, every element is written.
    image->roi = NULL;
    image->maskROI = NULL;
    if (roi) {
        if (image->depth == VEK_DEPTH_1U)
            randomData(image);
        else
            tvekPatternMono(image, 255 - raw[0], 255 - raw[1], 255 - raw[2]);
    }
    VekROI* temp = roi ? vekCreateROI(0, roi->xOffset, roi->yOffset, roi->width, roi->height)
                       : vekCreateROI(0, 0, 0, image->width, image->height);
    if (temp) {
        image->roi = temp;
        for (int k = 1; k <= image->nChannels; k++) {
            // One channel at a time is chosen through a ROI made here, so the caller's own channel
            // of interest is not touched. Levels repeat every three channels: channel 4 takes the
            // first again.
            temp->coi = k;
            setLevel(image, level[(k - 1) % 3]);
        }
        // This frees the temporary ROI attached to the image, so the caller's may be put back only
        // afterwards.
        vekDeallocate(image, VEK_IMAGE_ROI);
    }
    image->roi = roi;
    image->maskROI = mask;
}

void tvekPatternBackground(VekImage* image, int bit)
{
    VekROI* roi = image->roi;
    // The background covers the whole image, not just the region. bit counts only for a 1U image:
    // negative gives random bits, otherwise all elements become 0 or 1.
    image->roi = NULL;
    if (image->depth != VEK_DEPTH_1U) {
        tvekPatternMono(image, 64, 128, 128);
    } else if (bit < 0) {
        randomData(image);
    } else {
        VekImage* mask = image->maskROI;
        image->maskROI = NULL;
        vekSet(image, bit ? 1 : 0);
        image->maskROI = mask;
    }
    image->roi = roi;
}

int tvekConvertOrder(VekImage** pImage, int order)
{
    // On success *pImage is a new image and the old header and data are freed, so other pointers
    // to them must not be used again. On failure the result is 0 and *pImage still holds the old
    // image.
    VekImage* old = *pImage;
    if (old->dataOrder == order) return 1;
    // With a single channel both orders lay the data out alike, so changing the label is enough.
    if (old->nChannels == 1) {
        old->dataOrder = order;
        return 1;
    }
    // The fifth byte ends the four-character fields as strings for the header call; the exact four
    // bytes are copied into the new header afterwards.
    char model[5] = {0}, seq[5] = {0};
    memcpy(model, old->colorModel, 4);
    memcpy(seq, old->channelSeq, 4);
    VekImage* copy = vekCreateImageHeader(old->nChannels, old->alphaChannel, old->depth,
                                          model, seq, order, old->origin,
                                          old->align, old->width, old->height, NULL, NULL,
                                          NULL, NULL);
    if (!copy) return 0;
    memcpy(copy->colorModel, old->colorModel, 4);
    memcpy(copy->channelSeq, old->channelSeq, 4);
    vekAllocateImage(copy, 0, 0);
    if (!copy->imageData) {
        vekDeallocate(copy, VEK_IMAGE_HEADER);
        return 0;
    }
    // The whole data move, whatever ROI or mask the image carries; 32f
    // elements move as 32-bit words.
    int depth = old->depth;
    if (depth == VEK_DEPTH_32F) old->depth = copy->depth = VEK_DEPTH_32S;
    vekConvert(old, copy);
    old->depth = copy->depth = depth;
    copy->roi = old->roi;
    copy->maskROI = old->maskROI;
    // The ROI and mask now belong to the copy; clearing them here keeps a single header pointing
    // at them.
    old->roi = NULL;
    old->maskROI = NULL;
    vekDeallocate(old, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    *pImage = copy;
    return 1;
}

/* ---- Shared pieces ------------------------------------------------------ */

static void startPattern(const VekImage* image, int p1, int p2, int p3)
{
    int x, y;
    // Must run before valueRange, midLevel and any element function, which read these fields. The
    // parameters are stored as given, so patterns whose elements use pat.p put in their defaults
    // first.
    pat.depth = image->depth;
    pat.nChannels = image->nChannels;
    pat.alpha = image->alphaChannel;
    region(image, &x, &y, &pat.width, &pat.height);
    pat.smallest = tvekDepthMin(image->depth);
    pat.largest = tvekDepthMax(image->depth);
    pat.p[0] = p1;
    pat.p[1] = p2;
    pat.p[2] = p3;
}

static int isAlpha(int channel)
{
    // The alpha number counts from 1, element channels from 0.
    return pat.alpha && channel == pat.alpha - 1;
}

/* Low and high values of random and star: values of the depth itself. */
static void valueRange(double a, double b)
{
    // Neither value given means the full range of the depth, and a alone means the constant a:
    // "random_10" draws 10 to 10. A pair in the wrong order, such as 200 and 100, also falls back
    // to the full range. A 32f pair is not cut.
    if (b < 0) {
        if (a < 0) {
            a = pat.smallest;
            b = pat.largest;
        } else {
            b = a;
        }
    } else if (a > b) {
        a = pat.smallest;
        b = pat.largest;
    } else if (pat.depth != VEK_DEPTH_32F) {
        if (a < pat.smallest) a = pat.smallest;
        if (b > pat.largest) b = pat.largest;
    }
    pat.a = a;
    pat.b = b;
}

static double gradientElement(int row, int col, int k)
{
    // Channel 1 falls from largest to mid over step elements while channel 2 rises from mid to
    // largest; the others stay at mid. For 0..255 and step 64, mid is 127 and slope 2: at p 0 the
    // two are 255 and 127, at p 64 they are 127 and 255.
    double p = pat.direction == 1 ? row : col;
    if (k == 1) return pat.mid + (pat.step - p) * pat.slope;
    if (k == 2) return pat.mid + p * pat.slope;
    return pat.mid;
}

static void midLevel(void)
{
    pat.mid = pat.smallest + floor((pat.largest - pat.smallest) / 2);
    // The middle level must differ from the 0 of the shapes and dark rays; a range of 0 to 1 would
    // otherwise give 0.
    if (pat.mid == 0) pat.mid = 1;
}

/* Ramps of channels 1 and 2 along the rows (direction 1) or the columns,
   over a background that marks the outside of the ROI. */
static void gradientBackground(VekImage* image, int direction, int step)
{
    tvekPatternBackground(image, -1);
    if (image->depth == VEK_DEPTH_1U) {
        // A 1U image has no room for ramps, so its region is set to 1 and the 0 shapes drawn next
        // stand out.
        tvekPatternMono(image, 1, 1, 1);
        return;
    }
    pat.step = step > 0 ? step : 64;
    pat.direction = direction;
    midLevel();
    pat.slope = (pat.largest - pat.mid) / pat.step;
    tvekApplyPixelFunction(image, gradientElement);
}

/* ---- The patterns ------------------------------------------------------- */

static double randomRealElement(int, int, int)
{
    return tvekPatternRandomReal(pat.a, pat.b);
}

static double randomIntElement(int, int, int)
{
    return tvekPatternRandomInt(pat.a, pat.b);
}

static void drawRandom(VekImage* image, int p1, int p2, int p3)
{
    startPattern(image, p1, p2, p3);
    valueRange(p1, p2);
    // For the full range without a ROI the raw data is filled with random bytes and the element
    // walk is skipped. In the other cases the data is cleared first, so what lies outside the
    // region stays 0.
    if (!image->roi && pat.a == pat.smallest && pat.b == pat.largest) {
        randomData(image);
        return;
    }
    if (image->imageData && image->imageSize > 0) memset(image->imageData, 0, image->imageSize);
    tvekApplyPixelFunction(image, image->depth == VEK_DEPTH_32F ? randomRealElement
                                                                 : randomIntElement);
}

static void drawRnd(VekImage* image, int p1, int p2, int p3)
{
    VekROI* roi = image->roi;
    // The same as drawRandom, but over the whole image even when it has a ROI.
    image->roi = NULL;
    drawRandom(image, p1, p2, p3);
    image->roi = roi;
}

static double bandElement(int row, int col, int k)
{
    int W = pat.width, H = pat.height;
    // Swapping the coordinates and the sides lets the formulas below serve both directions.
    if (pat.direction == 1) {
        int t = row;
        row = col;
        col = t;
        W = pat.height;
        H = pat.width;
    }
    if (pat.depth == VEK_DEPTH_1U) return col <= W / 2 ? pat.a : pat.b;
    // The alpha channel ramps along the rows, across the direction of the colour ramps.
    if (isAlpha(k)) return pat.a + row * (pat.b - pat.a) / H;
    int colours = pat.nChannels - (pat.alpha ? 1 : 0);
    if (colours < 1) colours = 1;
    // The band height is rounded up so that the last row still falls in the last band: 100 rows
    // and 3 colours give 34, and row 99 is in band 2. Rounded down to 33, it would land in a band
    // 3 that no channel has.
    int band = row / ((H + colours - 1) / colours);
    // Channels behind the alpha move down by one, so colours count without a gap: with alpha 2,
    // channel 2 belongs to band 1.
    int index = pat.alpha && k > pat.alpha - 1 ? k - 1 : k;
    return band == index ? pat.a + col * (pat.b - pat.a) / W : 0;
}

static void drawBand(VekImage* image, int p1, int p2, int p3)
{
    startPattern(image, p1, p2, p3);
    int bit = -1;
    // With a single level the 1U background takes the opposite bit, so that the band stays
    // visible: level 0 gets a background of 1, other levels get 0.
    if (p2 == p3 || p3 == -1) bit = p2 == 0 ? 1 : 0;
    tvekPatternBackground(image, bit);
    if (p2 == -1) {
        p2 = 0;
        p3 = 255;
    }
    int vertical = p1 == 'v';
    // The 1U element splits its columns in two, while the other depths stack bands over the rows;
    // the flip makes 'v' give side-by-side bands in both cases.
    if (image->depth == VEK_DEPTH_1U) vertical = !vertical;
    pat.direction = vertical;
    int level[2] = {p2, p3};
    tvekScaleLevels(image->depth, level, 2);
    pat.a = level[0];
    pat.b = level[1];
    tvekApplyPixelFunction(image, bandElement);
}

static int octant(double x, double y)
{
    // Numbers the 45-degree sectors from the negative y axis by way of negative x, positive y and
    // positive x: (-1, -2) is 0 and (2, -1) is 6. The centre itself falls in 7.
    if (x < 0 && y < 0) return x > y ? 0 : 1;
    if (x < 0) return -x > y ? 2 : 3;
    if (y > 0) return x < y ? 4 : 5;
    return -x < y ? 6 : 7;
}

static double starElement(int row, int col, int k)
{
    int cx = pat.width / 2, cy = pat.height / 2;
    int ring = pat.step;
    double x = col - cx, y = row - cy;
    double r = sqrt(x * x + y * y);
    // Rings are one unit of radius wide and recur every ring units, beginning with the centre.
    int onRing = (long long)trunc(r) % ring == 0;
    double a = pat.a, b = pat.b;
    if (isAlpha(k)) return a + col * (b - a) / pat.width;
    int o = octant(x, y);
    // Neighbouring sectors alternate between 0 and 1, and a ring turns its sector's value round.
    if (pat.depth == VEK_DEPTH_1U) return (o + onRing) % 2;
    double v = r * pat.slope;
    // On a ring the value jumps to the far end, so the ring shows at any radius: with a 0 and b
    // 255, 200 becomes 0 and 50 becomes 255.
    if (onRing) v = b - v < v - a ? a : b;
    // Even sectors rise from the centre outwards and odd ones fall, each in its own choice of
    // channels, so swapped channels or mirrored axes change the picture.
    switch (o) {
    case 0: return k == 0 ? a + v : 0;
    case 1: return k == 1 ? b - v : 0;
    case 2: return k == 2 ? a + v : 0;
    case 3: return k != 2 ? b - v : 0;
    case 4: return k == 0 ? a + v : 0;
    case 5: return k != 1 ? b - v : 0;
    case 6: return k != 0 ? a + v : 0;
    default: return k != 0 ? b - v : 0;
    }
}

static void drawStar(VekImage* image, int p1, int p2, int p3)
{
    startPattern(image, p1, p2, p3);
    tvekPatternBackground(image, -1);
    valueRange(p1, p2);
    int cx = pat.width / 2, cy = pat.height / 2;
    int shorter = pat.width < pat.height ? pat.width : pat.height;
    // Rings lie a sixth of the shorter side apart, 10 for a region of 100 by 60; the minimum of 1
    // keeps the remainder in starElement from dividing by 0.
    pat.step = shorter / 6 > 1 ? shorter / 6 : 1;
    // The added 1 keeps the divisor above 0 when the region is a single element.
    pat.slope = (pat.b - pat.a) / (sqrt((double)cx * cx + (double)cy * cy) + 1);
    tvekApplyPixelFunction(image, starElement);
}

static double checkElement(int row, int col, int)
{
    double ia = 1.0 / pat.p[0], ib = 1.0 / pat.p[1];
    // Cells whose column and row numbers add up to an even number are drawn 0, the others keep the
    // gradient. With cells of 19, column 20 and row 5 give 1 + 0, so that element is left alone.
    long long cells = (long long)trunc(col * ia) + (long long)trunc(row * ib);
    return cells % 2 == 0 ? 0 : TVEK_SKIP_MARK;
}

static void drawCheck(VekImage* image, int p1, int p2, int p3)
{
    // The defaults come before startPattern because checkElement divides by the stored values. The
    // ramps then span one and a half cell heights, 28 rows for 19.
    if (p1 <= 0) p1 = 19;
    if (p2 <= 0) p2 = 19;
    startPattern(image, p1, p2, p3);
    gradientBackground(image, 1, p2 * 3 / 2);
    tvekApplyPixelFunction(image, checkElement);
}

static double sqrElement(int row, int col, int)
{
    // Half a period of shift keeps the first square off the region's corner: side 13 and gap 35
    // make a period of 48, so squares cover columns 24 to 36, then 72 to 84.
    int side = pat.p[0], period = pat.p[0] + pat.p[1], o = period / 2;
    return (col + o) % period < side && (row + o) % period < side ? 0 : TVEK_SKIP_MARK;
}

static void drawSqr(VekImage* image, int p1, int p2, int p3)
{
    if (p1 <= 0) p1 = 13;
    if (p2 <= 0) p2 = 35;
    startPattern(image, p1, p2, p3);
    gradientBackground(image, 1, p1 + p2);
    tvekApplyPixelFunction(image, sqrElement);
}

static double lineElement(int row, int col, int)
{
    int kind = pat.p[0], w = pat.p[1], period = pat.p[1] + pat.p[2];
    long long d;
    switch (kind) {
    case 0: d = row; break;
    case 1: d = col; break;
    case 2: d = (long long)col + row; break;
    // Adding w below the diagonal keeps that side from drawing a line of its own there: with w 12,
    // row - col 1 gives 13 and is skipped. Without it the line on the diagonal would be nearly
    // twice as wide.
    default: d = col >= row ? (long long)col - row : (long long)row - col + w; break;
    }
    return d % period < w ? 0 : TVEK_SKIP_MARK;
}

static void drawLine(VekImage* image, int p1, int p2, int p3)
{
    // The direction arrives as a small letter's code; anything else, a missing parameter included,
    // means vertical lines. The kind replaces the letter in pat.p[0] for lineElement.
    int kind = p1 == 'h' ? 0 : p1 == 'v' ? 1 : p1 == 't' ? 2 : p1 == 'b' ? 3 : 1;
    if (p2 <= 0) p2 = 12;
    if (p3 <= 0) p3 = 52;
    startPattern(image, kind, p2, p3);
    // The ramps live in channels 1 and 2, which a one-channel image lacks, so it gets a flat
    // background at the highest level.
    if (image->nChannels == 1)
        tvekPatternMono(image, 255, 255, 255);
    else
        gradientBackground(image, kind != 0, p2 + p3);
    tvekApplyPixelFunction(image, lineElement);
}

static double gridElement(int row, int col, int k)
{
    int w = pat.p[0], period = pat.p[0] + pat.p[1], half = period / 2;
    double line = pat.nChannels == 1 ? 0 : pat.largest;
    // Each line lights one channel, the next line the next one: with width 2 and gap 18 the line
    // at rows 10 and 11 shows channel 0, the one at rows 30 and 31 channel 1. Rows are tested
    // first, so they win at crossings.
    if ((row + half) % period < w) return k == (row / period) % pat.nChannels ? line : 0;
    if ((col + half) % period < w) return k == (col / period) % pat.nChannels ? line : 0;
    return pat.largest;
}

static void drawGrid(VekImage* image, int p1, int p2, int p3)
{
    if (p1 <= 0) p1 = 2;
    if (p2 <= 0) p2 = 18;
    startPattern(image, p1, p2, p3);
    tvekPatternBackground(image, 0);
    tvekApplyPixelFunction(image, gridElement);
}

static double sunElement(int row, int col, int k)
{
    int W = pat.width, H = pat.height, o = pat.p[1];
    double v;
    if (isAlpha(k))
        v = pat.smallest + col * (pat.largest - pat.smallest) / W;
    else if (pat.nChannels < 3 || k == 0)
        v = pat.mid;
    else if (k == 1)
        v = pat.mid + (double)(H - row) * (pat.largest - pat.mid) / H;
    else if (k == 2)
        v = pat.mid + (double)row * (pat.largest - pat.mid) / H;
    else
        v = 0;
    // The rays meet at a point o rows and columns before the region's corner, so a larger offset
    // moves the centre further outside.
    double x = col + o, y = row + o;
    double step = pat.a;
    // Close to the centre a ray is less than one element wide and would break up into noise, so
    // that part is drawn solid.
    if (sin(step) * sqrt(x * x + y * y) < 1) return v;
    // Every second sector of step radians is dark, beginning with the one along the first row.
    return (long long)trunc(atan2(y, x) / step) % 2 != 0 ? v : 0;
}

static void drawSun(VekImage* image, int p1, int p2, int p3)
{
    if (p1 <= 0) p1 = 12;
    if (p2 <= 0) p2 = 0;
    startPattern(image, p1, p2, p3);
    // p1 is the number of bright rays in a right angle: 12 gives a step of about 0.0654, thus 24
    // sectors, half of them dark.
    pat.a = 0.78539815 / p1;
    midLevel();
    tvekApplyPixelFunction(image, sunElement);
}

static void drawMono(VekImage* image, int p1, int p2, int p3)
{
    // Without parameters all three are -1, which tvekPatternMono takes as 0.
    tvekPatternMono(image, p1, p2, p3);
}

static void drawJaehne(VekImage* image, int, int, int)
{
    tvekPatternBackground(image, 1);
    // The band pattern is drawn for its alpha ramp; the colour channels before the alpha are
    // overwritten by the copies below.
    if (image->alphaChannel) drawBand(image, -1, -1, -1);
    VekImage* mask = image->maskROI;
    image->maskROI = NULL;
    int x0, y0, w, h;
    region(image, &x0, &y0, &w, &h);
    VekImage* picture = w > 0 && h > 0 ? vekCreateImageJaehne(image->depth, w, h) : NULL;
    // The picture must have the image's data order before it is copied. If the conversion fails,
    // picture is still the unconverted image and is freed at the end like any other.
    if (picture && tvekConvertOrder(&picture, image->dataOrder)) {
        picture->origin = image->origin;
        VekROI* roi = image->roi;
        VekROI* temp = vekCreateROI(0, x0, y0, w, h);
        if (temp) {
            image->roi = temp;
            int colours = image->alphaChannel ? image->alphaChannel - 1 : image->nChannels;
            // The channel of interest sends the same picture to one colour channel after another.
            for (int k = 1; k <= colours; k++) {
                temp->coi = k;
                vekCopy(picture, image);
            }
            // The left half shows each channel alone, in three strips.
            if (colours == 3 && w / 2 > 0 && h / 3 > 0) {
                for (int strip = 0; strip < 3; strip++) {
                    // The last strip takes what the division leaves over: 100 rows make strips of
                    // 33, 33 and 34.
                    int rows = strip < 2 ? h / 3 : h - 2 * (h / 3);
                    for (int c = 0; c < 3; c++) {
                        if (c == strip) continue;
                        vekSetROI(temp, c + 1, x0, y0 + strip * (h / 3), w / 2, rows);
                        setLevel(image, 0);
                    }
                }
            }
            // Frees the temporary ROI, which must happen before the caller's is attached again.
            vekDeallocate(image, VEK_IMAGE_ROI);
        }
        image->roi = roi;
    }
    if (picture) vekDeallocate(picture, VEK_IMAGE_ALL);
    image->maskROI = mask;
}

static double smoothElement(int row, int col, int k)
{
    int W = pat.width, H = pat.height;
    double low = pat.a, high = pat.b;
    if (pat.depth == VEK_DEPTH_1U) {
        // A 1U image gets four quarters instead of ramps, 0 where left and top agree and 1 in the
        // other two.
        int left = col <= W / 2, top = row <= H / 2;
        return left == top ? 0 : 1;
    }
    // Each channel has its own direction, and channels 2 and 3 run against 0 and 1. The divisor is
    // the full side, so rising ramps stop just short of high: width 256 and levels 0 to 255 give
    // about 254 in the last column.
    switch (k % 4) {
    case 0: return low + col * (high - low) / W;
    case 1: return low + row * (high - low) / H;
    case 2: return low + (double)(W - col) * (high - low) / W;
    default: return low + (double)(H - row) * (high - low) / H;
    }
}

static void drawSmooth(VekImage* image, int p1, int p2, int p3)
{
    startPattern(image, p1, p2, p3);
    tvekPatternBackground(image, -1);
    // No parameters mean the full range; with the first alone, tvekScaleLevels repeats it and the
    // picture is flat.
    if (p1 == -1) {
        p1 = 0;
        p2 = 255;
    }
    int level[2] = {p1, p2};
    tvekScaleLevels(image->depth, level, 2);
    pat.a = level[0];
    pat.b = level[1];
    tvekApplyPixelFunction(image, smoothElement);
}

static void drawZero(VekImage* image)
{
    VekROI* roi = image->roi;
    VekImage* mask = image->maskROI;
    image->roi = NULL;
    image->maskROI = NULL;
    if (roi) {
        if (image->depth == VEK_DEPTH_1U)
            randomData(image);
        else
            tvekPatternMono(image, 64, 128, 64);
        int coi = roi->coi;
        // The channel of interest is 0 while the region is cleared and gets the caller's value
        // back right after.
        roi->coi = 0;
        image->roi = roi;
        setLevel(image, 0);
        roi->coi = coi;
    } else {
        setLevel(image, 0);
    }
    image->roi = roi;
    image->maskROI = mask;
}

typedef void (*PatternDraw)(VekImage* image, int p1, int p2, int p3);

// Must keep the order of tvekPatternNames, since the index found by name picks the function here.
static const PatternDraw patternDraw[TVEK_PATTERN_COUNT] = {
    drawRandom, drawRnd, drawBand, drawStar, drawCheck, drawSqr,
    drawLine, drawGrid, drawSun, drawMono, drawJaehne, drawSmooth};

/* ---- Picture texts ------------------------------------------------------ */

int tvekFindPattern(const char** cursor)
{
    for (int i = 0; i < TVEK_PATTERN_COUNT; i++) {
        size_t n = strlen(tvekPatternNames[i]);
        // Only the start of the text is compared, in its exact case, and the cursor then stands at
        // the parameters. No name in the table begins with another one, so the order of the search
        // does not matter; a new name should keep that so.
        if (strncmp(*cursor, tvekPatternNames[i], n) == 0) {
            *cursor += n;
            return i;
        }
    }
    return TVEK_PATTERN_ZERO;
}

/* A parameter's value: the number it spells, or its first character in
   small letters when it is no number. */
static int paramValue(const char* text, size_t length)
{
    char word[32];
    // Longer parameters are cut to 31 characters to leave room for the terminator.
    if (length >= sizeof(word)) length = sizeof(word) - 1;
    for (size_t i = 0; i < length; i++) word[i] = (char)tolower((unsigned char)text[i]);
    word[length] = '\0';
    errno = 0;
    long v = strtol(word, NULL, 10);
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    // "v" or "V" gives the code of 'v', while "0" stays the number 0. An empty parameter also
    // gives 0, from the terminator, and not the -1 of a missing one.
    if (v == 0 && word[0] != '0') return (unsigned char)word[0];
    return (int)v;
}

void tvekPatternParams(const char* rest, int* p1, int* p2, int* p3)
{
    int* out[3] = {p1, p2, p3};
    // -1 stands for a parameter that was not given. "_v_0_255" yields the code of 'v', 0 and 255;
    // "_12" yields 12, -1 and -1; text behind a third parameter is ignored.
    for (int i = 0; i < 3; i++) *out[i] = -1;
    if (!rest || rest[0] != '_') return;
    const char* p = rest + 1;
    for (int i = 0; i < 3; i++) {
        size_t n = strcspn(p, "_");
        *out[i] = paramValue(p, n);
        if (p[n] != '_') break;
        p += n + 1;
    }
}

void tvekFillPattern(VekImage* image, const char* picture)
{
    if (!image) return;
    // A null text matches no name, so it clears the region like an unknown one.
    const char* cursor = picture ? picture : "";
    int pattern = tvekFindPattern(&cursor);
    if (pattern == TVEK_PATTERN_ZERO) {
        drawZero(image);
        return;
    }
    int p1, p2, p3;
    tvekPatternParams(cursor, &p1, &p2, &p3);
    patternDraw[pattern](image, p1, p2, p3);
}
