/*
 * medcutref.cpp - the expected median-cut table.
 *
 * The variant is fixed to the last detail, since the test compares the
 * library's table byte for byte: grey levels or six-bit colour bins; a
 * table of the bins themselves when there are no more of them than
 * entries; otherwise passes over the boxes that exist when a pass begins,
 * the longest side cut (red, then green, then blue on equal lengths) after
 * the slice where the running count passes half the box, that slice moving
 * up when it lies nearer the upper end of the count, and entries that are
 * integer means of their boxes.
 */
#include "medcutref.h"

#include <string.h>

// One counter for each colour of six bits per channel, 262144 in all, indexed by mcBin.
#define MC_BINS (64 * 64 * 64)

// A range of levels, both ends included, with the number of pixels in it. A box is final when it
// has shrunk to a single level or bin; the passes skip it, since it cannot be cut.
typedef struct {
    int lo[3], hi[3];   /* red, green, blue in six-bit levels; grey uses [0] */
    int count;
    int final;
} McBox;

static void mcEntry(BITMAPINFOHEADER* dib, int i, int blue, int green, int red)
{
    unsigned char* e = (unsigned char*)dib + 40 + 4 * i;
    e[0] = (unsigned char)blue;
    e[1] = (unsigned char)green;
    e[2] = (unsigned char)red;
    e[3] = 0;
}

// The eight bits that count: for 16u the second byte, which is the high one.
static int mcValue(const unsigned char* p, int depth)
{
    return depth == VEK_DEPTH_16U ? p[1] : p[0];
}

/* ---- Grey ---------------------------------------------------------------- */

static void mcGreySplit(const int* hist, McBox* boxes, int j, int next)
{
    // The lower part stays at j and the upper part goes to the free place next. The box must not
    // be final and its two end levels must be occupied; then both parts get at least one pixel.
    McBox* box = &boxes[j];
    int half = box->count / 2, prev = 0, cum = 0, s;
    for (s = box->lo[0]; s <= box->hi[0]; s++) {
        prev = cum;
        cum += hist[s];
        if (cum > half) break;
    }
    // Example: level 10 once and level 20 three times, so half = 2. The count passes it at level
    // 20 with prev = 1 and cum = 4; 2 - 1 < 4 - 2, so the cut moves down to 19 and level 20 goes
    // to the upper box. On a tie the slice stays in the lower box.
    if (half - prev < cum - half) {
        s--;
        cum = prev;
    }
    McBox* up = &boxes[next];
    *up = *box;
    // The upper box was copied from the whole one, so it already has the right upper end. Its
    // count must be taken before box->count is overwritten below.
    up->lo[0] = s + 1;
    up->count = box->count - cum;
    box->hi[0] = s;
    box->count = cum;

    // Only the two ends at the cut can be empty; the outer ends were occupied before. Pulling them
    // in restores what the next split relies on and lets the test for final see a single level.
    int l = up->lo[0];
    while (l <= up->hi[0] && !hist[l]) l++;
    if (l <= up->hi[0]) up->lo[0] = l;
    int h = box->hi[0];
    while (h >= box->lo[0] && !hist[h]) h--;
    if (h >= box->lo[0]) box->hi[0] = h;
    box->final = box->lo[0] == box->hi[0];
    up->final = up->lo[0] == up->hi[0];
}

// Counts the levels, then writes them directly or cuts boxes. Rows are read in memory order, as
// the origin makes no difference to a count.
static int mcGrey(BITMAPINFOHEADER* dib, const VekImage* image, int most)
{
    int* hist = (int*)vekMalloc(256 * sizeof(int));
    McBox* boxes = (McBox*)vekMalloc(most * sizeof(McBox));
    // Either allocation may have failed alone, so each is released only if it succeeded. The DIB
    // has not been touched at this point.
    if (!hist || !boxes) {
        if (hist) vekFree(hist);
        if (boxes) vekFree(boxes);
        return 0;
    }
    memset(hist, 0, 256 * sizeof(int));
    int bytes = image->depth == VEK_DEPTH_16U ? 2 : 1, distinct = 0;
    for (int y = 0; y < image->height; y++) {
        const unsigned char* row = (const unsigned char*)image->imageData + (int64_t)y * image->widthStep;
        for (int x = 0; x < image->width; x++)
            if (hist[mcValue(row + x * bytes, image->depth)]++ == 0) distinct++;
    }

    // The levels become entries in rising order, and biClrUsed may be less than the table could
    // hold.
    if (distinct <= most) {
        int n = 0;
        for (int v = 0; v < 256; v++)
            if (hist[v]) mcEntry(dib, n++, v, v, v);
        dib->biClrUsed = n;
    } else {
        McBox* all = &boxes[0];
        memset(all, 0, sizeof *all);
        // There are more levels than entries here, so both scans are sure to meet an occupied
        // level and the first box can be cut.
        all->lo[0] = 0;
        while (!hist[all->lo[0]]) all->lo[0]++;
        all->hi[0] = 255;
        while (!hist[all->hi[0]]) all->hi[0]--;
        all->count = image->width * image->height;
        int made = 1;
        while (made < most) {
            // last is fixed before the pass, so boxes made during it wait for the next one: 1, 2,
            // 4, 8 and so on while none is final. As there are more levels than entries, some box
            // can be cut until the table is full, and the loop over the means reads only boxes
            // that were filled.
            int last = made - 1, before = made;
            for (int j = 0; j <= last && made < most; j++)
                if (!boxes[j].final) mcGreySplit(hist, boxes, j, made++);
            if (made == before) break;
        }
        for (int j = 0; j < most; j++) {
            int64_t sum = 0;
            for (int v = boxes[j].lo[0]; v <= boxes[j].hi[0]; v++) sum += (int64_t)v * hist[v];
            // The division drops the fraction: level 10 once and level 13 three times give 49 / 4
            // = 12.
            int mean = boxes[j].count ? (int)(sum / boxes[j].count) : 0;
            mcEntry(dib, j, mean, mean, mean);
        }
        dib->biClrUsed = most;
    }
    vekFree(boxes);
    vekFree(hist);
    return 1;
}

/* ---- Colour --------------------------------------------------------------- */

static int mcBin(int r, int g, int b) { return r + 64 * g + 4096 * b; }

/* The sum of the counters of the box with axis held at level. */
static int mcSlice(const int* hist, const McBox* box, int axis, int level)
{
    // Works on a copy of the bounds with one axis narrowed to a single level, so the box itself is
    // unchanged.
    int lo[3], hi[3], sum = 0;
    for (int k = 0; k < 3; k++) lo[k] = box->lo[k], hi[k] = box->hi[k];
    lo[axis] = hi[axis] = level;
    for (int b = lo[2]; b <= hi[2]; b++)
        for (int g = lo[1]; g <= hi[1]; g++)
            for (int r = lo[0]; r <= hi[0]; r++) sum += hist[mcBin(r, g, b)];
    return sum;
}

// Tightens the box on all three axes to the bins that hold pixels and sets final anew.
static void mcShrink(const int* hist, McBox* box)
{
    // The start values lie outside 0..63, so the first occupied bin sets both ends. If none is
    // found, hi stays at -1 and the bounds are left as they were.
    int lo[3] = {64, 64, 64}, hi[3] = {-1, -1, -1};
    for (int b = box->lo[2]; b <= box->hi[2]; b++)
        for (int g = box->lo[1]; g <= box->hi[1]; g++)
            for (int r = box->lo[0]; r <= box->hi[0]; r++) {
                if (!hist[mcBin(r, g, b)]) continue;
                int at[3] = {r, g, b};
                for (int k = 0; k < 3; k++) {
                    if (at[k] < lo[k]) lo[k] = at[k];
                    if (at[k] > hi[k]) hi[k] = at[k];
                }
            }
    for (int k = 0; k < 3; k++)
        if (hi[k] >= 0) box->lo[k] = lo[k], box->hi[k] = hi[k];
    box->final = box->lo[0] == box->hi[0] && box->lo[1] == box->hi[1] && box->lo[2] == box->hi[2];
}

static void mcColourSplit(const int* hist, McBox* boxes, int j, int next)
{
    McBox* box = &boxes[j];
    int dR = box->hi[0] - box->lo[0], dG = box->hi[1] - box->lo[1], dB = box->hi[2] - box->lo[2];
    // Lengths of 10, 10 and 4 cut red; 5, 9 and 9 cut green.
    int axis = dR >= dG && dR >= dB ? 0 : (dG >= dB ? 1 : 2);
    int half = box->count / 2, prev = 0, cum = 0, s;
    for (s = box->lo[axis]; s <= box->hi[axis]; s++) {
        prev = cum;
        cum += mcSlice(hist, box, axis, s);
        if (cum > half) break;
    }
    // The same rule as in mcGreySplit. It leaves neither part empty because mcShrink has made sure
    // that both end slices of the axis hold pixels.
    if (half - prev < cum - half) {
        s--;
        cum = prev;
    }
    McBox* up = &boxes[next];
    *up = *box;
    up->lo[axis] = s + 1;
    up->count = box->count - cum;
    box->hi[axis] = s;
    box->count = cum;
    // A cut along one axis can empty the ends of the other two as well, so both parts are measured
    // again in full, after their bounds are set.
    mcShrink(hist, box);
    mcShrink(hist, up);
}

// redChannel is 0 or 2, which puts blue at the other end and green always at 1. A fourth channel
// is stepped over and never counted.
static int mcColour(BITMAPINFOHEADER* dib, const VekImage* image, int most, int redChannel)
{
    int* hist = (int*)vekMalloc(MC_BINS * sizeof(int));
    McBox* boxes = (McBox*)vekMalloc(most * sizeof(McBox));
    if (!hist || !boxes) {
        if (hist) vekFree(hist);
        if (boxes) vekFree(boxes);
        return 0;
    }
    memset(hist, 0, MC_BINS * sizeof(int));
    int bytes = image->depth == VEK_DEPTH_16U ? 2 : 1;
    int plane = image->dataOrder == VEK_DATA_ORDER_PLANE;
    // The same loop serves both layouts: with planes the pixels are adjacent and the channels a
    // whole plane apart, otherwise the channels are adjacent.
    int64_t pixelStep = plane ? bytes : bytes * image->nChannels;
    int64_t channelStep = plane ? (int64_t)image->widthStep * image->height : bytes;
    int blueChannel = 2 - redChannel, distinct = 0;
    for (int y = 0; y < image->height; y++) {
        const unsigned char* row = (const unsigned char*)image->imageData + (int64_t)y * image->widthStep;
        for (int x = 0; x < image->width; x++) {
            const unsigned char* p = row + x * pixelStep;
            // Dropping two bits leaves 0..63: 203 becomes 50, which a table of bins shows as 4 x
            // 50 = 200.
            int r = mcValue(p + redChannel * channelStep, image->depth) >> 2;
            int g = mcValue(p + channelStep, image->depth) >> 2;
            int b = mcValue(p + blueChannel * channelStep, image->depth) >> 2;
            if (hist[mcBin(r, g, b)]++ == 0) distinct++;
        }
    }

    if (distinct <= most) {
        int n = 0;
        // Takes the index apart again, with blue changing slowest: bin 8389 = 2 x 4096 + 3 x 64 +
        // 5 gives blue 8, green 12, red 20. White comes out as 252.
        for (int i = 0; i < MC_BINS; i++)
            if (hist[i]) mcEntry(dib, n++, 4 * (i / 4096), 4 * (i / 64 % 64), 4 * (i % 64));
        dib->biClrUsed = n;
    } else {
        McBox* all = &boxes[0];
        for (int k = 0; k < 3; k++) all->lo[k] = 0, all->hi[k] = 63;
        all->count = image->width * image->height;
        // Besides tightening the full cube, this gives final its first value; the memory of the
        // boxes was not cleared.
        mcShrink(hist, all);
        int made = 1;
        while (made < most) {
            int last = made - 1, before = made;
            for (int j = 0; j <= last && made < most; j++)
                if (!boxes[j].final) mcColourSplit(hist, boxes, j, made++);
            if (made == before) break;
        }
        for (int j = 0; j < most; j++) {
            const McBox* box = &boxes[j];
            int64_t sum[3] = {0, 0, 0};
            for (int b = box->lo[2]; b <= box->hi[2]; b++)
                for (int g = box->lo[1]; g <= box->hi[1]; g++)
                    for (int r = box->lo[0]; r <= box->hi[0]; r++) {
                        int n = hist[mcBin(r, g, b)];
                        // Levels are brought to the 8-bit scale before the division, so a mean
                        // need not be a multiple of 4: one pixel each at levels 10 and 11 give (40
                        // + 44) / 2 = 42.
                        sum[0] += 4 * r * n;
                        sum[1] += 4 * g * n;
                        sum[2] += 4 * b * n;
                    }
            int mean[3] = {0, 0, 0};
            for (int k = 0; k < 3; k++)
                if (box->count) mean[k] = (int)(sum[k] / box->count);
            mcEntry(dib, j, mean[2], mean[1], mean[0]);
        }
        dib->biClrUsed = most;
    }
    vekFree(boxes);
    vekFree(hist);
    return 1;
}

int cvMedianCutPalette(BITMAPINFOHEADER* dib, const VekImage* image)
{
    if (dib->biBitCount > 8) return 0;
    int most = 1 << dib->biBitCount;
    // The pixels are not looked at: both entries are written even if the image uses one value
    // only.
    if (image->depth == VEK_DEPTH_1U) {
        mcEntry(dib, 0, 0, 0, 0);
        mcEntry(dib, 1, 255, 255, 255);
        dib->biClrUsed = 2;
        return 1;
    }
    if (image->depth != VEK_DEPTH_8U && image->depth != VEK_DEPTH_16U) return 0;
    // A single channel is taken as grey whatever its channel sequence says; the sequence matters
    // only for three or four channels.
    if (image->nChannels == 1) return mcGrey(dib, image, most);
    if (image->nChannels != 3 && image->nChannels != 4) return 0;
    char seq[5];
    memcpy(seq, image->channelSeq, 4);
    seq[4] = 0;
    if (!strcmp(seq, "RGB") || !strcmp(seq, "RGBA")) return mcColour(dib, image, most, 0);
    if (!strcmp(seq, "BGR") || !strcmp(seq, "BGRA")) return mcColour(dib, image, most, 2);
    return 0;
}
