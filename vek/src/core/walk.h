/*
 * walk.h - the element walker every element-wise library function uses.
 *
 * libvek's sources lie in folders by family, over this one:
 *   core/        the walker and its spans, row kernels, bordered rows, tiles,
 *                image headers and checks, errors, memory, single elements,
 *                the processor's vector units
 *   point/       element-wise arithmetic, logic, threshold, colour models,
 *                grey, twists, scaling, conversion, reduce bits, histograms,
 *                the caller's own function
 *   filters/     blur and convolutions, rank filters, morphology, colour
 *                median, wavelets, kernel records
 *   geometry/    resize, zoom, decimation, mirror, warps, remap, sampling
 *   statistics/  norms, moments, cross-correlation, comparisons
 *   transforms/  DCT, Fourier transforms, spectrum products
 *   images/      DIBs and palettes, copy and set, noise, alpha, clones,
 *                whole-pixel access, the test picture
 * A family includes core/ and its own headers, each by its folder path
 * from here; no family includes another's.
 *
 * A Walk takes the operand images of one call (sources and destinations,
 * at most kMaxOperands), checks each header as it is added, and visits the
 * run: the rectangle that all operands cover from their own ROI origins,
 * clipped to every image, and - for each operand whose mask selects - to
 * that mask's region.  Visiting rules:
 *
 *  - Region.  Column x and row y of the run are, in every operand, the
 *    element at (roi->xOffset + x, roi->yOffset + y) (from (0, 0) without a
 *    ROI).  ROIs that reach past the image are clipped, never refused; a
 *    run of no elements does nothing and raises nothing.
 *  - Masks.  By default every operand's maskROI selects; masksOf() names
 *    the operands whose masks count (the compositing functions honour only
 *    the destination's).  A mask is a one-channel 1u image: the pixel at
 *    run position (x, y) is selected when the mask's bit at (its ROI's
 *    xOffset + x, yOffset + y) is set, or at (x, y) when the mask has no
 *    ROI; the run is cut to the mask's region (its ROI clipped to it, or
 *    the whole mask).  A mask of another depth selects nothing.  Pixels
 *    that are not selected are not visited, so they keep their values.
 *  - Channels (elements() only).  Each operand walks its channel of
 *    interest alone, or else every channel but its alpha channel; the
 *    q-th walked channel of every operand form one element, and the run
 *    has as many elements per pixel as the operand with the fewest walked
 *    channels.  So the alpha channel is never written without a COI.
 *  - Tiles.  Tiled operands are read and written through the tile access
 *    layer (tiles.h); the run is cut where any operand's tiles change, so
 *    each piece needs one tile per operand and mask.
 *  - Depths.  Every depth, 1u included, in pixel and plane order.
 *
 * A rule reads sources as double (in) or as integers (bits: 8u/16u without
 * sign, 8s/16s/32s with sign, 32f as its bit pattern, 1u 0 or 1) and writes
 * with the function's own rule: set() saturates to the destination's depth
 * and truncates toward zero (32f stores the float); setBits() stores the low
 * bits.  Rounding other than truncation is the rule's to do before set().
 *
 * Element-wise functions run typed row kernels over spans() (rowkernel.h):
 * whole runs of one row of one piece, one channel position (a strided run
 * for a COI or a skipped alpha channel) or every channel of interleaved
 * pixels at once, each selected run of a masked row on its own.  The rule
 * is a template over the element type, so each depth gets a tight loop:
 *
 *     VEK_API void vekNot(const VekImage* src, VekImage* dst)
 *     {
 *         ... checks ...
 *         vk::elementsOrSpans<false>(walk, src->depth,
 *             [](vk::Elem& e) { e.setBits(~e.bits(0)); },      // 1u
 *             [](const vk::Span& s, auto zero) {
 *                 using T = decltype(zero);
 *                 vk::map1<T>(s, 0, 1, [](T a) { return (T)~a; });
 *             });
 *     }
 *
 * Neighbourhood functions walk their destination in spans of one channel
 * (kSpanChannels), or take whole interleaved pixels where the walk allows
 * (kSpanMerge, q == -1), and read, per span, the source rows their window
 * covers into bordered row buffers through vk::RowReader (rows.h: the four
 * border modes, tiles), then run a typed kernel over the buffers.  Functions that
 * work on whole pixels (compositing, colour models) take kSpanPixels.
 *
 * 1u operands have no element type: a function whose rule moves bits as
 * they are (a copy) takes them through bitSpans(), whole runs of a row as
 * bit addresses (BitSpan), and every other 1u rule through elements().
 *
 * The element form below, one element at a time through doubles, is the
 * reference form and the path of those other 1u rules.  An element-wise function with one
 * source is its checks and its per-element rule:
 *
 *     VEK_API void vekAbs(const VekImage* src, VekImage* dst)
 *     {
 *         vk::Call call("vekAbs");
 *         vk::Walk walk(call);
 *         if (walk.source(src, "srcImage") < 0 || walk.dest(dst, "dstImage") < 0
 *             || !walk.sameDepth() || !walk.sameOrder() || !walk.sameChannels())
 *             return;
 *         walk.elements([](vk::Elem& e) { e.set(std::fabs(e.in(0))); });
 *     }
 *
 * Functions that work on whole pixels (colour models, compositing) use
 * pixels() and read and write absolute channels (0-based) of each operand:
 *
 *     walk.pixels([&](vk::Pix& p) {
 *         double a = p.in(0, alphaA);
 *         for (int c = 0; c < 3; c++) p.set(2, c, p.in(0, c) * a / 255);
 *     });
 *
 * Geometric functions that read sources at scattered positions use
 * vk::PixelReader (pixel.h) built on walk.tiles().
 *
 * A refused call raises -5 through the Call and leaves every image as it
 * was; a failing tile callback raises -7 and stops the walk; every tile is
 * released before the function returns.
 */
#ifndef VEK_SRC_WALK_H
#define VEK_SRC_WALK_H

#include <cstdint>
#include <vector>

#include "vek.h"
#include "core/error.h"
#include "core/image.h"
#include "core/layout.h"
#include "core/tiles.h"

namespace vk {

constexpr int kMaxOperands = 6;

struct Operand {
    const VekImage* img;
    const char* name;
    bool write;
    Rect region;                /* clipped ROI in image coordinates */
    std::vector<int> channels;  /* walked channels, 0-based */
    bool paired;                /* takes part in elements() channel pairing */
};

/* One operand's element at the current pixel. */
struct Slot {
    char* p;         /* first byte of channel 0 of the pixel */
    int64_t cstep;   /* bytes from one channel to the next */
    int depth;
    uint8_t bit;     /* 1u: the pixel's bit in *p */
};

/* A selected pixel, for pixels() rules.  k indexes operands in the order
 * they were added; c is an absolute channel (0-based). */
class Pix {
public:
    int x, y;   /* run column and row */

    double in(int k, int c) const
    { const Slot& s = slot[k]; return loadValue(s.p + c * s.cstep, s.bit, s.depth); }
    int64_t bits(int k, int c) const
    { const Slot& s = slot[k]; return loadBits(s.p + c * s.cstep, s.bit, s.depth); }
    void set(int k, int c, double v) const
    { const Slot& s = slot[k]; storeValue(s.p + c * s.cstep, s.bit, s.depth, v); }
    void setBits(int k, int c, int64_t v) const
    { const Slot& s = slot[k]; storeBits(s.p + c * s.cstep, s.bit, s.depth, v); }

    Slot slot[kMaxOperands];
};

/* A span of the run, for spans() rules: n elements, one after another in
 * one row of one piece, all selected.  Element i of operand k lies at
 * p[k] + i * step[k] elements of the operand's depth.  q is the walked
 * channel position the span carries; where every operand walks all its
 * channels in pixel order (no COI, no alpha channel) one span carries the
 * channels of its pixels together and q is -1: element i is then channel
 * i % channels of pixel x + i / channels. */
struct Span {
    int x, y;                    /* run column and row of the first pixel */
    int q;                       /* walked channel position, -1, or -2 */
    int n;                       /* elements */
    char* p[kMaxOperands];
    int64_t step[kMaxOperands];
    int64_t cstep[kMaxOperands]; /* kSpanPixels: elements between channels */
};

/* A span of 1u operands, for bitSpans() rules: n elements one after
 * another in one row of one piece, all selected.  Element i of operand k
 * is bit bit[k] + i of the bytes from p[k] on, counting from the most
 * significant bit of p[k][0]; bit[k] is 0..7. */
struct BitSpan {
    int x, y;                    /* run column and row of the first element */
    int n;                       /* elements */
    uint8_t* p[kMaxOperands];
    int bit[kMaxOperands];
};

/* How spans() cuts a run of selected pixels:
 *  - kSpanMerge: one span of every channel where the operands allow (see
 *    Span), else one span per channel position;
 *  - kSpanChannels: one span per channel position (neighbourhood
 *    functions, which read a source channel at a time);
 *  - kSpanPixels: one span of n pixels, q = -2; p[k] is channel 0 of the
 *    first pixel, channel c of pixel i lies at p[k] + i * step[k] +
 *    c * cstep[k] elements (for functions that work on whole pixels, such
 *    as compositing). */
enum SpanMode { kSpanMerge, kSpanChannels, kSpanPixels };

/* The most pixels a neighbourhood function takes in one span.  Its window
 * rows reach past the span by the window's width, so a span as long as a
 * row INT_MAX wide would give window lengths past INT_MAX; a row is cut
 * into pieces of this many pixels (as tiles cut it) and the buffers sized
 * for one piece, which costs nothing against a piece's work. */
constexpr int kWindowSpanPixels = 1 << 20;

/* A selected element, for elements() rules: channel position q of the
 * pixel; in(k) reads operand k's q-th walked channel; set() writes the
 * walk's destination (the first operand added with dest()). */
class Elem {
public:
    int x, y, q;

    double in(int k) const { return pix.in(k, ch[k][q]); }
    int64_t bits(int k) const { return pix.bits(k, ch[k][q]); }
    double out() const { return pix.in(dst, ch[dst][q]); }
    void set(double v) const { pix.set(dst, ch[dst][q], v); }
    void setBits(int64_t v) const { pix.setBits(dst, ch[dst][q], v); }
    void set(int k, double v) const { pix.set(k, ch[k][q], v); }
    void setBits(int k, int64_t v) const { pix.setBits(k, ch[k][q], v); }

    Pix pix;
    const int* ch[kMaxOperands];
    int dst;
};

class Walk {
public:
    explicit Walk(Call& call) : call_(call), tiles_(call) {}
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    /* Adds an operand after checking its header (image.h checkImageOnly;
     * a selecting 1u mask is checked when the walk starts); returns its
     * index, or -1 when it was refused (-5 raised). */
    int source(const VekImage* img, const char* name);
    int dest(VekImage* img, const char* name);

    /* Refusals between operands, each raising -5: depths differ; data
     * orders differ where one operand has more than one channel; effective
     * channel counts differ (a COI counts as one channel, else nChannels
     * less the alpha channel). */
    bool sameDepth();
    bool sameOrder();
    bool sameChannels();

    /* Bit k set: operand k's mask selects.  Default: every operand's. */
    void masksOf(unsigned operands) { maskOps_ = operands; }

    /* Cuts the run to at most w columns and h rows from its origin, for
     * functions whose extent also depends on images that are not operands
     * (a mirror reads its source apart from the walk). */
    void limit(int w, int h) { limitW_ = w; limitH_ = h; }

    /* Whether spans() with kSpanMerge gives spans of whole interleaved
     * pixels (q == -1) rather than one per channel position. */
    bool mergeable() const;

    Operand& op(int k) { return ops_[k]; }
    int count() const { return nOps_; }
    Tiles& tiles() { return tiles_; }
    Call& call() { return call_; }

    template <class Rule> void pixels(Rule rule);
    template <class Rule> void elements(Rule rule);

    /* Visits the run in spans (see Span and SpanMode): piece by piece,
     * row by row within a piece, a row's selected runs of pixels in order
     * and, within one, the channel positions in order.  A run wider than
     * maxPixels is cut into pieces of at most maxPixels columns from its
     * first, as tiles cut it, so the spans of one piece follow each other
     * down the rows and a function that carries rows or sums from a span
     * to the one below keeps them across the whole piece.  Not for 1u
     * operands: functions take 1u through bitSpans() or elements(). */
    template <class Rule>
    void spans(Rule rule, SpanMode mode = kSpanMerge, int maxPixels = INT32_MAX);

    /* Visits a run of 1u operands in bit spans (see BitSpan), in the order
     * of elements(): row by row, piece by piece, a row's selected runs in
     * order.  A piece where the bytes an operand writes meet the bytes of
     * another operand or of a mask is visited one element at a time, each
     * selected as it is reached, so a rule that reads its span before it
     * writes gives what elements() gives for any overlap.  Only for 1u
     * operands. */
    template <class Rule> void bitSpans(Rule rule);

private:
    struct View {
        const VekImage* img;
        int ox, oy;          /* the operand's (or mask's) run origin in the image */
        bool write;
        char* base;          /* image data, or the current tile */
        int step;
        int64_t plane;
        int lx, ly;          /* the current piece's first element in base */
        char* row;
    };

    int add(const VekImage* img, const char* name, bool write);
    bool plan(int pieceWidth);
    bool openPiece(int x0, int y0);
    bool openView(View& v, int x0, int y0, int mode);

    void startRow(int i)
    {
        for (int k = 0; k < nViews_; k++)
            views_[k].row = views_[k].base + (int64_t)(views_[k].ly + i) * views_[k].step;
    }

    bool selected(int j) const
    {
        for (int m = nOps_; m < nViews_; m++) {
            int col = views_[m].lx + j;
            if (!(views_[m].row[col >> 3] & (0x80 >> (col & 7)))) return false;
        }
        return true;
    }

    /* The end of the selected run of pixels that starts at j (before n). */
    int selectedRun(int j, int n) const
    {
        if (nViews_ == nOps_) return n;
        int e = j + 1;
        while (e < n && selected(e)) e++;
        return e;
    }

    /* Operand k's element of channel position q at piece column j: its
     * address, and its step from one pixel to the next in elements. */
    char* spanStart(int k, int j, int ch, int64_t* step, int64_t* cstep) const
    {
        const View& v = views_[k];
        const VekImage* img = v.img;
        int e = depthBytes(img->depth);
        int64_t col = v.lx + j;
        if (img->dataOrder == VEK_DATA_ORDER_PIXEL) {
            *step = img->nChannels;
            *cstep = 1;
            return v.row + (col * img->nChannels + ch) * e;
        }
        *step = 1;
        *cstep = v.plane / e;
        return v.row + ch * v.plane + col * e;
    }

    bool bitsApart(int w, int h) const;

    /* The channels every paired operand walks (the fewest of them);
     * SIZE_MAX where no operand is paired. */
    size_t pairedChannels() const
    {
        size_t n = SIZE_MAX;
        for (int k = 0; k < nOps_; k++)
            if (ops_[k].paired && ops_[k].channels.size() < n) n = ops_[k].channels.size();
        return n;
    }

    /* Plans the run, then opens its pieces in turn, a row of pieces at a
     * time: piece(x0, x1, y0, y1) for each, its tiles unpinned after it.
     * No piece is wider than pieceWidth. */
    template <class Piece> void eachPiece(Piece piece, int pieceWidth = INT32_MAX);

    void locate(Pix& p, int j) const
    {
        for (int k = 0; k < nOps_; k++) {
            const View& v = views_[k];
            const VekImage* img = v.img;
            Slot& s = p.slot[k];
            int col = v.lx + j;
            s.depth = img->depth;
            if (img->depth == VEK_DEPTH_1U) {
                s.p = v.row + (col >> 3);
                s.bit = (uint8_t)(0x80 >> (col & 7));
                s.cstep = 0;
            } else if (img->dataOrder == VEK_DATA_ORDER_PIXEL) {
                int e = depthBytes(img->depth);
                s.p = v.row + (int64_t)col * img->nChannels * e;
                s.cstep = e;
                s.bit = 0;
            } else {
                s.p = v.row + (int64_t)col * depthBytes(img->depth);
                s.cstep = v.plane;
                s.bit = 0;
            }
        }
    }

    Call& call_;
    Tiles tiles_;
    Operand ops_[kMaxOperands];
    int nOps_ = 0;
    int dst_ = -1;
    unsigned maskOps_ = ~0u;
    View views_[2 * kMaxOperands];   /* operands, then selecting masks */
    int nViews_ = 0;
    int width_ = 0, height_ = 0;
    int limitW_ = INT32_MAX, limitH_ = INT32_MAX;
    std::vector<int> xs_, ys_;       /* piece borders across and down the run */
};

template <class Piece>
void Walk::eachPiece(Piece piece, int pieceWidth)
{
    if (!plan(pieceWidth)) return;
    for (size_t by = 0; by + 1 < ys_.size(); by++) {
        for (size_t bx = 0; bx + 1 < xs_.size(); bx++) {
            int x0 = xs_[bx], x1 = xs_[bx + 1], y0 = ys_[by], y1 = ys_[by + 1];
            if (!openPiece(x0, y0)) return;
            piece(x0, x1, y0, y1);
            tiles_.unpinAll();
        }
    }
    /* Every tile goes back before the call reads its own outcome: a
     * callback that fails on the release fails the call, not a destructor
     * after the call has chosen its return value. */
    tiles_.releaseAll();
}

template <class Rule>
void Walk::pixels(Rule rule)
{
    if (call_.failed) return;
    Pix p;
    eachPiece([&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; y++) {
            startRow(y - y0);
            for (int x = x0; x < x1; x++) {
                if (!selected(x - x0)) continue;
                locate(p, x - x0);
                p.x = x;
                p.y = y;
                rule(p);
            }
        }
    });
}

template <class Rule>
void Walk::elements(Rule rule)
{
    if (call_.failed) return;
    Elem e;
    for (int k = 0; k < nOps_; k++) e.ch[k] = ops_[k].channels.data();
    const size_t n = pairedChannels();
    e.dst = dst_ < 0 ? 0 : dst_;
    int elementsPerPixel = n == SIZE_MAX ? 0 : (int)n;
    if (elementsPerPixel == 0) return;
    pixels([&](Pix& p) {
        e.pix = p;
        e.x = p.x;
        e.y = p.y;
        for (e.q = 0; e.q < elementsPerPixel; e.q++) rule(e);
    });
}

template <class Rule>
void Walk::spans(Rule rule, SpanMode mode, int maxPixels)
{
    if (call_.failed) return;
    for (int k = 0; k < nOps_; k++)
        if (ops_[k].img->depth == VEK_DEPTH_1U) {
            VEK_RAISE(call_, kStsInternal, "spans() of a 1u operand");
            return;
        }
    const size_t n = pairedChannels();
    if (mode != kSpanPixels && (n == SIZE_MAX || n == 0)) return;
    const int nq = (int)n;
    const bool whole = mode == kSpanMerge && mergeable();
    Span s;
    eachPiece([&](int x0, int x1, int y0, int y1) {
        int w = x1 - x0;
        for (int y = y0; y < y1; y++) {
            startRow(y - y0);
            s.y = y;
            for (int j = 0; j < w;) {
                if (!selected(j)) { j++; continue; }
                int e = selectedRun(j, w - j > maxPixels ? j + maxPixels : w);
                s.x = x0 + j;
                if (mode == kSpanPixels || whole) {
                    s.q = mode == kSpanPixels ? -2 : -1;
                    s.n = mode == kSpanPixels ? e - j : (e - j) * nq;
                    for (int k = 0; k < nOps_; k++)
                        s.p[k] = spanStart(k, j, 0, &s.step[k], &s.cstep[k]);
                    if (whole)
                        for (int k = 0; k < nOps_; k++) s.step[k] = 1;
                    rule(s);
                } else {
                    s.n = e - j;
                    for (s.q = 0; s.q < nq; s.q++) {
                        for (int k = 0; k < nOps_; k++) {
                            const std::vector<int>& ch = ops_[k].channels;
                            int c = ch[(size_t)s.q < ch.size() ? s.q : ch.size() - 1];
                            s.p[k] = spanStart(k, j, c, &s.step[k], &s.cstep[k]);
                        }
                        rule(s);
                    }
                }
                j = e;
            }
        }
    }, maxPixels);
}

template <class Rule>
void Walk::bitSpans(Rule rule)
{
    if (call_.failed) return;
    for (int k = 0; k < nOps_; k++)
        if (ops_[k].img->depth != VEK_DEPTH_1U) {
            VEK_RAISE(call_, kStsInternal, "bitSpans() of an operand that is not 1u");
            return;
        }
    /* As elements(): a paired operand that walks no channel (a 1u image
     * whose one channel is its alpha channel) leaves nothing to visit. */
    const size_t n = pairedChannels();
    if (n == SIZE_MAX || n == 0) return;
    BitSpan s;
    eachPiece([&](int x0, int x1, int y0, int y1) {
        int w = x1 - x0;
        const bool apart = bitsApart(w, y1 - y0);
        for (int y = y0; y < y1; y++) {
            startRow(y - y0);
            s.y = y;
            for (int j = 0; j < w;) {
                if (!selected(j)) { j++; continue; }
                int e = apart ? selectedRun(j, w) : j + 1;
                s.x = x0 + j;
                s.n = e - j;
                for (int k = 0; k < nOps_; k++) {
                    int64_t col = (int64_t)views_[k].lx + j;
                    s.p[k] = (uint8_t*)views_[k].row + (col >> 3);
                    s.bit[k] = (int)(col & 7);
                }
                rule(s);
                j = e;
            }
        }
    });
}

} // namespace vk

#endif
