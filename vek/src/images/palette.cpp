/*
 * palette.cpp - the median-cut and the popularity colour tables.
 *
 * Colours count in bins: grey by its 256 levels, colour by the top six bits
 * of red, green and blue (bin r + 64 g + 4096 b, whose colour is its lower
 * corner 4r, 4g, 4b).  An image of no more distinct bins than the table
 * holds gets exactly those bins, in increasing bin order.  Otherwise boxes
 * of bins are cut in passes until the table is full:
 *
 *  - a pass cuts, in box order, each box that existed when the pass began
 *    and spans more than one bin, and stops once the table is full; the
 *    upper part of a cut becomes the next box;
 *  - a box is cut across its longest side in levels, red before green
 *    before blue when sides are equal;
 *  - the cut falls after the first slice whose running count passes half
 *    the box's count (integer half), unless that slice lies nearer the
 *    upper end of the count: when half - before < after - half the slice
 *    goes to the upper box; a tie keeps it in the lower one;
 *  - both parts shrink to the bounding box of their non-empty bins;
 *  - an entry is the count-weighted mean colour of its box, each component
 *    an integer quotient (no rounding).
 *
 * The exact variant matters: callers compare the table byte for byte.
 */
#include "images/palette.h"

#include "core/layout.h"
#include "core/walk.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace vk {

namespace {

struct Box {
    int lo[3], hi[3];
    int64_t count;
    bool final;
};

/* The bins of one image: three axes of levels (grey uses the first axis
 * only, the others hold the single level 0). */
struct Bins {
    std::vector<uint32_t> count;
    int levels[3];
    int64_t stride[3];
    int scale;        /* colour value of one level */

    uint32_t at(int a, int b, int c) const
    {
        return count[a * stride[0] + b * stride[1] + c * stride[2]];
    }
};

/* Calls f(level0, level1, level2, count) for every bin of the box. */
template <class F>
void eachBin(const Bins& bins, const Box& box, F f)
{
    for (int c = box.lo[2]; c <= box.hi[2]; c++)
        for (int b = box.lo[1]; b <= box.hi[1]; b++)
            for (int a = box.lo[0]; a <= box.hi[0]; a++) f(a, b, c, bins.at(a, b, c));
}

int64_t sliceCount(const Bins& bins, const Box& box, int axis, int level)
{
    Box slice = box;
    slice.lo[axis] = slice.hi[axis] = level;
    int64_t sum = 0;
    eachBin(bins, slice, [&](int, int, int, uint32_t n) { sum += n; });
    return sum;
}

void shrink(const Bins& bins, Box& box)
{
    int lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {-1, -1, -1};
    eachBin(bins, box, [&](int a, int b, int c, uint32_t n) {
        if (!n) return;
        int l[3] = {a, b, c};
        for (int k = 0; k < 3; k++) {
            if (l[k] < lo[k]) lo[k] = l[k];
            if (l[k] > hi[k]) hi[k] = l[k];
        }
    });
    if (hi[0] < 0) return;   /* no pixel in it: the bounds stay */
    for (int k = 0; k < 3; k++) box.lo[k] = lo[k], box.hi[k] = hi[k];
    box.final = box.lo[0] == box.hi[0] && box.lo[1] == box.hi[1] && box.lo[2] == box.hi[2];
}

/* Cuts box j; the upper part becomes box `next`. */
void cut(const Bins& bins, std::vector<Box>& boxes, int j, int next)
{
    Box& box = boxes[j];
    int d[3];
    for (int k = 0; k < 3; k++) d[k] = box.hi[k] - box.lo[k];
    int axis = d[0] >= d[1] && d[0] >= d[2] ? 0 : d[1] >= d[2] ? 1 : 2;

    int64_t half = box.count / 2, before = 0, upTo = 0;
    int s = box.lo[axis];
    for (; s <= box.hi[axis]; s++) {
        before = upTo;
        upTo += sliceCount(bins, box, axis, s);
        if (upTo > half) break;
    }
    if (s > box.hi[axis]) s = box.hi[axis];   /* not reached: the box holds its count */
    if (half - before < upTo - half) s--, upTo = before;

    Box upper = box;
    upper.lo[axis] = s + 1;
    upper.count = box.count - upTo;
    box.hi[axis] = s;
    box.count = upTo;
    shrink(bins, box);
    shrink(bins, upper);
    boxes[next] = upper;
}

void writeEntry(uint8_t* table, int i, int blue, int green, int red)
{
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): a palette has 256 entries at most
    uint8_t* e = table + 4 * i;
    e[0] = (uint8_t)blue, e[1] = (uint8_t)green, e[2] = (uint8_t)red, e[3] = 0;
}

} // namespace

namespace {

int buildTable(Call& call, const VekImage* image, bool redFirst, int bits, uint8_t* table,
               bool popularity)
{
    if (image->depth == VEK_DEPTH_1U) {
        writeEntry(table, 0, 0, 0, 0);
        writeEntry(table, 1, 255, 255, 255);
        return 2;
    }
    const int most = 1 << bits;
    const bool grey = image->nChannels == 1;
    Bins bins;
    if (grey) {
        bins.levels[0] = 256, bins.levels[1] = bins.levels[2] = 1;
        bins.stride[0] = 1, bins.stride[1] = bins.stride[2] = 0;
        bins.scale = 1;
    } else {
        for (int k = 0; k < 3; k++) bins.levels[k] = 64;
        bins.stride[0] = 1, bins.stride[1] = 64, bins.stride[2] = 4096;
        bins.scale = 4;
    }
    int64_t size = (int64_t)bins.levels[0] * bins.levels[1] * bins.levels[2];
    bins.count.assign((size_t)size, 0);

    Walk walk(call);
    if (walk.source(image, "srcImage") < 0) return -1;
    Operand& o = walk.op(0);
    o.region = Rect{0, 0, image->width, image->height};
    o.channels.clear();
    for (int c = 0; c < image->nChannels; c++) o.channels.push_back(c);
    walk.masksOf(0);
    const int shift = image->depth == VEK_DEPTH_16U ? 8 : 0;
    const int red = redFirst ? 0 : 2, blue = redFirst ? 2 : 0;
    int64_t distinct = 0, pixels = 0;
    walk.pixels([&](Pix& p) {
        int64_t bin;
        if (grey) {
            bin = (p.bits(0, 0) >> shift) & 0xFF;
        } else {
            int64_t r = ((p.bits(0, red) >> shift) & 0xFF) >> 2;
            int64_t g = ((p.bits(0, 1) >> shift) & 0xFF) >> 2;
            int64_t b = ((p.bits(0, blue) >> shift) & 0xFF) >> 2;
            bin = r + 64 * g + 4096 * b;
        }
        if (bins.count[bin]++ == 0) distinct++;
        pixels++;
    });
    if (call.failed) return -1;

    if (distinct <= most) {
        int n = 0;
        for (int64_t i = 0; i < size; i++) {
            if (!bins.count[i]) continue;
            int r = (int)(i % 64), g = (int)(i / 64 % 64), b = (int)(i / 4096);
            if (grey) writeEntry(table, n++, (int)i, (int)i, (int)i);
            else writeEntry(table, n++, 4 * b, 4 * g, 4 * r);
        }
        return n;
    }

    if (popularity) {
        /* The most populous bins, the lower bin first among equals; the
         * table lists them in increasing bin order. */
        std::vector<int64_t> order;
        order.reserve((size_t)distinct);
        for (int64_t i = 0; i < size; i++)
            if (bins.count[i]) order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](int64_t a, int64_t b) {
            return bins.count[a] > bins.count[b];
        });
        order.resize(most);
        std::sort(order.begin(), order.end());
        int n = 0;
        for (int64_t i : order) {
            int r = (int)(i % 64), g = (int)(i / 64 % 64), b = (int)(i / 4096);
            if (grey) writeEntry(table, n++, (int)i, (int)i, (int)i);
            else writeEntry(table, n++, 4 * b, 4 * g, 4 * r);
        }
        return n;
    }

    std::vector<Box> boxes(most);
    Box& all = boxes[0];
    for (int k = 0; k < 3; k++) all.lo[k] = 0, all.hi[k] = bins.levels[k] - 1;
    all.count = pixels;
    all.final = false;
    shrink(bins, all);
    int made = 1;
    while (made < most) {
        int last = made - 1;
        bool cutAny = false;
        for (int j = 0; j <= last && made < most; j++) {
            if (boxes[j].final) continue;
            cut(bins, boxes, j, made++);
            cutAny = true;
        }
        if (!cutAny) break;   /* not reached: more bins than entries */
    }

    for (int j = 0; j < made; j++) {
        int64_t sum[3] = {0, 0, 0}, n = 0;
        eachBin(bins, boxes[j], [&](int a, int b, int c, uint32_t k) {
            sum[0] += (int64_t)a * k, sum[1] += (int64_t)b * k, sum[2] += (int64_t)c * k;
            n += k;
        });
        int mean[3] = {0, 0, 0};
        for (int k = 0; k < 3 && n; k++) mean[k] = (int)(bins.scale * sum[k] / n);
        if (grey) writeEntry(table, j, mean[0], mean[0], mean[0]);
        else writeEntry(table, j, mean[2], mean[1], mean[0]);
    }
    return made;
}

} // namespace

int medianCutTable(Call& call, const VekImage* image, bool redFirst, int bits,
                   uint8_t* table)
{
    return buildTable(call, image, redFirst, bits, table, false);
}

int popularityTable(Call& call, const VekImage* image, bool redFirst, int bits,
                    uint8_t* table)
{
    return buildTable(call, image, redFirst, bits, table, true);
}

} // namespace vk
