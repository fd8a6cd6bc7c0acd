// The oracle: what libvek promises around each call, checked after it;
// a broken promise aborts with a message.
//  - no exception leaves the call; a throwing handler is called once for a
//    refusal, not again for its own exception;
//  - a status the call returns equals vekGetErrStatus() on the same thread,
//    and a handler that returns the status it got leaves it as the status;
//  - a refused call leaves every output it was handed byte for byte as it
//    was: plain pixels, every tile it was served, DIB blocks, tables,
//    histograms, look-up tables, kernels;
//  - a call that goes through leaves a plain image's bytes outside its ROI
//    and in its row padding as they were;
//  - after a handler that jumps away (longjmp), a valid call still works.
// On the agreeing forms' arguments (builders.h), relations that need no
// second implementation (relate()):
//  - a call whose arguments meet every condition vek.h states is not refused;
//  - inside the destination's ROI, the channels other than its channel of
//    interest, its alpha channel (where the entry leaves it) and the pixels
//    its mask clears keep their values, and a const source keeps all;
//  - the SSE2 baseline and the wide kernels give the same bytes (32f: within
//    kFloatBound), switched by vekInternalDisableIsa (vek/include/vekinternal.h), a
//    test's hook libvek exports outside vek.h;
//  - tiled operands (tiles of 8 to 64 pixels, served from the plain
//    pixels) and their plain copies give the same bytes, and the same kept
//    bytes;
//  - in place and into a separate destination give the same bytes, where
//    vek.h allows in place;
//  - two threads at once, one call going through and one refused, each
//    read their own status, and the first gives the call's bytes;
//  - the entry's own composition: n then m passes of erosion or dilation
//    are n + m; a row and a column kernel are the 2-D convolution with
//    their product.
//  - what a call gives beside its images (a statistic, a histogram, a
//    pixel) agrees as its pixels do in each relation above, and stays the
//    same when every source element the call does not read is changed;
//  - the call with every ROI moved to an edge or a corner of its image
//    against the same call on the pixels within its reach cut out into
//    images of their own (Relate::reach);
//  - a channel of interest against that channel of the call without one
//    (Relate::coiSplits);
//  - the entries' own (builders.cpp): a rank filter or a resampler on the
//    mirrored images gives the mirrored result; the resize's nearest
//    neighbour is the remap of its positions; the colour-to-grey value of
//    the same values in a deeper source; the inverse of a forward DCT.
#include "oracle.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "builders.h"

// The switch between the SSE2 baseline and the wide kernels.
#include "vekinternal.h"

namespace vekapi {

// ---- Error handlers ----------------------------------------------------------

int gHandler = kSilent;
int gCalls = 0;
int gLastStatus = 0;
char gLastContext[200];
jmp_buf gJump;

int fuzzHandler(int status, const char* func, const char* context, const char*, int)
{
    if (status == -1 || status == -8) return status;
    gCalls++;
    gLastStatus = status;
    snprintf(gLastContext, sizeof gLastContext, "%s: %s", func ? func : "?",
             context ? context : "");
    if (gHandler == kThrowing) throw std::runtime_error("the caller's handler throws");
    if (gHandler == kJumping) longjmp(gJump, 1);
    return status;
}

// The valid call after a handler jumped away.
static void afterJump()
{
    gEntryName = "the valid call after a handler jumped away";
    VekImage m;
    memset(&m, 0, sizeof m);
    m.nSize = sizeof m;
    m.nChannels = 1;
    m.depth = VEK_DEPTH_8U;
    memcpy(m.colorModel, "GRAY", 4);
    memcpy(m.channelSeq, "GRAY", 4);
    m.align = 4;
    m.width = 5;
    m.height = 3;
    m.widthStep = 8;
    m.imageSize = 24;
    char data[24];
    memset(data, 0, sizeof data);
    m.imageData = data;
    gCalls = 0;
    vekSetErrStatus(0);
    vekSet(&m, 77);
    int st = vekGetErrStatus();
    if (gCalls || st) fail("vekSet was refused (status %d): %s", st, gLastContext);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 8; x++)
            if (data[y * 8 + x] != (x < 5 ? 77 : 0)) fail("vekSet wrote (%d,%d) wrong", x, y);
}

// The guard: whatever a call does, the bytes of a plain image outside its
// ROI's rows and columns (row padding among them) keep their values, for
// every channel and plane. AddressSanitizer sees a step past the block, not
// a step into the next pixel or into a row's padding.
static void checkGuard(const Img& i)
{
    const VekImage* m = i.img;
    if (i.before.empty()) return;
    const int bits = m->depth & 0xFF, nch = m->nChannels, w = m->width, h = m->height;
    if ((bits != 1 && bits != 8 && bits != 16 && bits != 32) || nch < 1 || nch > 4 || w < 1 ||
        h < 1 || (m->dataOrder != VEK_DATA_ORDER_PIXEL && m->dataOrder != VEK_DATA_ORDER_PLANE) ||
        m->widthStep <= 0)
        return;
    const int64_t step = m->widthStep;
    const int planes = m->dataOrder == VEK_DATA_ORDER_PLANE ? nch : 1;
    const int64_t bpp = (int64_t)bits * (m->dataOrder == VEK_DATA_ORDER_PIXEL ? nch : 1);
    if (mulSat(mulSat(step, h), planes) != (int64_t)i.before.size()) return;
    int64_t x0 = 0, x1 = w, y0 = 0, y1 = h;
    if (m->roi) {
        x0 = std::min<int64_t>(std::max<int64_t>(0, m->roi->xOffset), w);
        x1 = std::max<int64_t>(x0, std::min<int64_t>(w, (int64_t)m->roi->xOffset + m->roi->width));
        y0 = std::min<int64_t>(std::max<int64_t>(0, m->roi->yOffset), h);
        y1 = std::max<int64_t>(y0, std::min<int64_t>(h, (int64_t)m->roi->yOffset + m->roi->height));
    }
    const int64_t b0 = x0 * bpp / 8, b1 = (x1 * bpp + 7) / 8;
    const uint8_t* now = (const uint8_t*)m->imageData;
    for (int p = 0; p < planes; p++)
        for (int64_t y = 0; y < h; y++) {
            // A bottom-left image's rows may be counted from either end.
            const bool inRows = (y >= y0 && y < y1) || (m->origin == VEK_ORIGIN_BL &&
                                                        h - 1 - y >= y0 && h - 1 - y < y1);
            const int64_t row = ((int64_t)p * h + y) * step;
            for (int64_t b = 0; b < step; b++) {
                if (inRows && b >= b0 && b < b1) continue;
                if (now[row + b] != i.before[(size_t)(row + b)])
                    fail("wrote byte %lld of row %lld (plane %d) of a %d x %d image (depth %d, %d "
                         "channels, step %lld), outside its ROI (%lld,%lld)-(%lld,%lld) or in its "
                         "padding", (long long)b, (long long)y, p, w, h, m->depth, nch,
                         (long long)step, (long long)x0, (long long)y0, (long long)x1,
                         (long long)y1);
            }
        }
}

void beforeCall(Ctx& c)
{
    for (auto& i : c.imgs)
        if (i.img->imageData && !i.store && i.img->imageSize > 0) {
            i.hash0 = hashBytes(i.img->imageData, (size_t)i.img->imageSize);
            if (!i.lied)
                i.before.assign((uint8_t*)i.img->imageData,
                                (uint8_t*)i.img->imageData + i.img->imageSize);
        }
    for (auto& o : c.outs) o.before.assign((uint8_t*)o.p, (uint8_t*)o.p + o.n);
    gCalls = 0;
    gLastStatus = 0;
    gLastContext[0] = 0;
    vekSetErrStatus(0);
}

bool afterCall(Ctx& c, bool jumped, bool crossed, bool wholeImage)
{
    int handlerKind = c.handler;
    int st = vekGetErrStatus();
    if (crossed) fail("an exception left the call (handler kind %d; last raised %d, %s)",
                      handlerKind, gLastStatus, gLastContext);
    if (handlerKind == kThrowing && gCalls > 1)
        fail("the throwing handler was called %d times for one call (last: %d, %s)", gCalls,
             gLastStatus, gLastContext);
    if (!jumped) {
        if (c.hasRet && c.ret != st)
            fail("returned %d but vekGetErrStatus() reads %d (%s)", c.ret, st, gLastContext);
        if (handlerKind != kThrowing) {
            if (gCalls == 0 && st != 0) fail("status %d with no refusal raised", st);
            if (gCalls > 0 && st != gLastStatus)
                fail("raised %d (%s) but vekGetErrStatus() reads %d", gLastStatus, gLastContext,
                     st);
        }
    }
    bool refused = jumped || st < 0 || (gCalls > 0 && gLastStatus < 0);
    bool mayHaveWritten = c.unchecked;
    for (auto* s : c.stores)
        if (s->overBudget || (s->kind == kThrowRelease && s->released)) mayHaveWritten = true;
    if (refused && !mayHaveWritten) {
        for (auto& i : c.imgs) {
            if (i.store) {
                for (auto& t : i.store->tiles)
                    if (hashBytes(t.second.data, t.second.size) != t.second.hash0)
                        fail("refused (%d: %s), yet tile (%d,%d) it was served changed",
                             gLastStatus, gLastContext, t.first.first, t.first.second);
            } else if (i.img->imageData && i.img->imageSize > 0 && i.hash0 &&
                       hashBytes(i.img->imageData, (size_t)i.img->imageSize) != i.hash0) {
                fail("refused (%d: %s), yet an image's pixels changed", gLastStatus,
                     gLastContext);
            }
        }
        for (auto& o : c.outs)
            if (!o.before.empty() && memcmp(o.p, o.before.data(), o.n) != 0) {
                size_t at = 0;
                while (((uint8_t*)o.p)[at] == o.before[at]) at++;
                fail("refused (%d: %s), yet %s changed at byte %zu of %zu", gLastStatus,
                     gLastContext, o.what, at, o.n);
            }
    }
    if (!refused && !wholeImage)
        for (auto& i : c.imgs) checkGuard(i);
    if (jumped) afterJump();
    return refused;
}

// ---- Relations over agreeing arguments ---------------------------------------

size_t pixelBytes(const VekImage* m)
{
    return (size_t)m->widthStep * (size_t)m->height *
           (m->dataOrder == VEK_DATA_ORDER_PLANE ? (size_t)m->nChannels : 1);
}

VekImage* plainCopy(Ctx& c, const VekImage* m, const uint8_t* bytes)
{
    VekImage* t = (VekImage*)malloc(sizeof(VekImage));
    c.headers.push_back(t);
    *t = *m;
    if (m->roi) {
        VekROI* r = (VekROI*)malloc(sizeof(VekROI));
        c.rois.push_back(r);
        *r = *m->roi;
        t->roi = r;
    }
    const size_t n = pixelBytes(m);
    t->imageData = t->imageDataOrigin = (char*)c.blocks.get(n);
    memcpy(t->imageData, bytes ? (const void*)bytes : (const void*)m->imageData, n);
    t->imageSize = (int)n;
    return t;
}


// ---- Cut-out and mirrored copies ---------------------------------------------

// The bytes of one pixel in a row of one plane (byte depths), and the planes.
static int pixelSize(const VekImage* m)
{
    return (m->depth & 0xFF) / 8 * (m->dataOrder == VEK_DATA_ORDER_PLANE ? 1 : m->nChannels);
}
static int planesOf(const VekImage* m)
{
    return m->dataOrder == VEK_DATA_ORDER_PLANE ? m->nChannels : 1;
}
static bool bitAt(const uint8_t* row, int64_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }
static void setBit(uint8_t* row, int64_t x, bool on)
{
    if (on) row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
    else row[x / 8] &= (uint8_t)~(0x80 >> (x % 8));
}

// A plain header of m's layout and w x h, its pixels zero.
static VekImage* sizedCopy(Ctx& c, const VekImage* m, int w, int h)
{
    VekImage* t = (VekImage*)malloc(sizeof(VekImage));
    c.headers.push_back(t);
    *t = *m;
    t->width = w;
    t->height = h;
    t->tileInfo = nullptr;
    const int64_t step = (rowBytes(w, m->depth, m->nChannels, m->dataOrder) + m->align - 1) / m->align * m->align;
    t->widthStep = (int)step;
    t->imageSize = (int)(step * h * planesOf(m));
    t->imageData = t->imageDataOrigin = (char*)c.blocks.get((uint64_t)t->imageSize);
    memset(t->imageData, 0, (size_t)t->imageSize);
    t->roi = nullptr;
    if (m->roi) {
        VekROI* r = (VekROI*)malloc(sizeof(VekROI));
        c.rois.push_back(r);
        *r = *m->roi;
        t->roi = r;
    }
    return t;
}

VekImage* cropCopy(Ctx& c, const VekImage* m, const uint8_t* bytes, int x0, int y0, int w, int h)
{
    VekImage* t = sizedCopy(c, m, w, h);
    if (t->roi) {
        t->roi->xOffset -= x0;
        t->roi->yOffset -= y0;
    }
    uint8_t* to = (uint8_t*)t->imageData;
    for (int p = 0; p < planesOf(m); p++)
        for (int y = 0; y < h; y++) {
            const uint8_t* from = bytes + ((int64_t)p * m->height + y0 + y) * m->widthStep;
            uint8_t* row = to + ((int64_t)p * h + y) * t->widthStep;
            if (m->depth == VEK_DEPTH_1U) {
                for (int x = 0; x < w; x++) setBit(row, x, bitAt(from, (int64_t)x0 + x));
            } else {
                const int px = pixelSize(m);
                memcpy(row, from + (int64_t)x0 * px, (size_t)w * px);
            }
        }
    return t;
}

VekROI mirroredRoi(const VekImage* m, int axis)
{
    VekROI r = m->roi ? *m->roi : VekROI{0, 0, 0, m->width, m->height};
    if (axis == 0) r.xOffset = m->width - r.xOffset - r.width;
    else r.yOffset = m->height - r.yOffset - r.height;
    return r;
}

VekImage* mirrorCopy(Ctx& c, const VekImage* m, const uint8_t* bytes, int axis, const VekROI* roi)
{
    VekImage* t = sizedCopy(c, m, m->width, m->height);
    if (roi) {
        if (!t->roi) {
            t->roi = (VekROI*)malloc(sizeof(VekROI));
            c.rois.push_back(t->roi);
        }
        *t->roi = *roi;
    } else {
        t->roi = nullptr;
    }
    uint8_t* to = (uint8_t*)t->imageData;
    const int w = m->width, h = m->height;
    for (int p = 0; p < planesOf(m); p++)
        for (int y = 0; y < h; y++) {
            const int fy = axis == 1 ? h - 1 - y : y;
            const uint8_t* from = bytes + ((int64_t)p * h + fy) * m->widthStep;
            uint8_t* row = to + ((int64_t)p * h + y) * m->widthStep;
            if (m->depth == VEK_DEPTH_1U) {
                for (int x = 0; x < w; x++) setBit(row, x, bitAt(from, axis == 0 ? w - 1 - x : x));
            } else {
                const int px = pixelSize(m);
                for (int x = 0; x < w; x++)
                    memcpy(row + (int64_t)x * px, from + (int64_t)(axis == 0 ? w - 1 - x : x) * px, (size_t)px);
            }
        }
    // The sides of the axis change places.
    const int a = axis == 0 ? VEK_SIDE_LEFT_INDEX : VEK_SIDE_TOP_INDEX;
    const int b = axis == 0 ? VEK_SIDE_RIGHT_INDEX : VEK_SIDE_BOTTOM_INDEX;
    std::swap(t->BorderMode[a], t->BorderMode[b]);
    std::swap(t->BorderConst[a], t->BorderConst[b]);
    if (const VekImage* k = m->maskROI) {
        // Reversed within the ROI's extent, counted from its origin.
        const int rw = std::min(roi ? roi->width : w, k->width), rh = std::min(roi ? roi->height : h, k->height);
        VekImage* n = sizedCopy(c, k, k->width, k->height);
        for (int y = 0; y < rh; y++)
            for (int x = 0; x < rw; x++) {
                const int fx = axis == 0 ? rw - 1 - x : x, fy = axis == 1 ? rh - 1 - y : y;
                setBit((uint8_t*)n->imageData + (int64_t)y * n->widthStep, x,
                       bitAt((const uint8_t*)k->imageData + (int64_t)fy * k->widthStep, fx));
            }
        t->maskROI = n;
    }
    return t;
}

// Where byte k of an image's pixels lies: its pixel and channel.
static void placeOf(const VekImage* m, size_t k, int* x, int* y, int* ch)
{
    const int bpe = std::max(1, (m->depth & 0xFF) / 8);
    const int64_t row = (int64_t)(k / (size_t)m->widthStep), col = (int64_t)(k % (size_t)m->widthStep);
    if (m->dataOrder == VEK_DATA_ORDER_PLANE) {
        *ch = (int)(row / m->height);
        *y = (int)(row % m->height);
        *x = (int)(col / bpe);
    } else {
        *y = (int)row;
        *x = (int)(col / bpe / m->nChannels);
        *ch = (int)(col / bpe % m->nChannels);
    }
}

void sameBytes(const char* relation, const VekImage* m, const uint8_t* a, const uint8_t* b,
               const double* scale)
{
    const size_t n = pixelBytes(m);
    if (memcmp(a, b, n) == 0) return;
    const bool fp = m->depth == VEK_DEPTH_32F;
    for (size_t k = 0; k < n; k++) {
        if (a[k] == b[k]) continue;
        if (fp) {
            const size_t at = k / 4 * 4;
            float u, v;
            memcpy(&u, a + at, 4);
            memcpy(&v, b + at, 4);
            const double size = scale && std::isfinite(scale[at / 4]) ? scale[at / 4] : 0;
            const double bound = kFloatBound * std::max({1.0, std::fabs((double)u), std::fabs((double)v), size});
            if ((std::isnan(u) && std::isnan(v)) || std::fabs((double)u - v) <= bound ||
                (std::isinf(u) && u == v)) {
                k = at + 3;
                continue;
            }
        }
        int x, y, ch;
        placeOf(m, k, &x, &y, &ch);
        if (fp) {
            float u, v;
            memcpy(&u, a + k / 4 * 4, 4);
            memcpy(&v, b + k / 4 * 4, 4);
            fprintf(stderr, "vekapi_fuzz: the values: %.9g against %.9g\n", u, v);
        }
        fail("%s: pixel (%d,%d) channel %d differs (byte %zu: %u against %u) in a %d x %d image "
             "(depth %d, %d channels, alpha %d, order %d, ROI %s%d,%d %dx%d coi %d, mask %s)",
             relation, x, y, ch, k, a[k], b[k], m->width, m->height, m->depth, m->nChannels,
             m->alphaChannel, m->dataOrder, m->roi ? "" : "none ", m->roi ? m->roi->xOffset : 0,
             m->roi ? m->roi->yOffset : 0, m->roi ? m->roi->width : 0, m->roi ? m->roi->height : 0,
             m->roi ? m->roi->coi : 0, m->maskROI ? "yes" : "no");
    }
}

// The handler's record of the main call, kept over the relations' calls.
struct Saved {
    int status, calls, last;
    char context[200];
};

void callTwin(const char* relation, const std::function<void()>& call)
{
    gCalls = 0;
    gTileBytes = 0;
    gTileCount = 0;
    vekSetErrStatus(0);
    call();
    const int st = vekGetErrStatus();
    if (st < 0 || gCalls > 0)
        fail("%s was refused (%d: %s), the call itself was not", relation, st ? st : gLastStatus,
             gLastContext);
}

// Whether the destination's mask selects pixel (x, y) of its ROI, counted
// from the ROI's origin (agreeing masks have no ROI of their own).
static bool selected(const VekImage* m, int x, int y)
{
    const VekImage* k = m->maskROI;
    if (!k) return true;
    const int rx = m->roi ? m->roi->xOffset : 0, ry = m->roi ? m->roi->yOffset : 0;
    const int mx = x - rx, my = y - ry;
    if (mx < 0 || my < 0 || mx >= k->width || my >= k->height) return false;
    return (k->imageData[(int64_t)my * k->widthStep + mx / 8] >> (7 - mx % 8)) & 1;
}

// Inside the destination's ROI, what the call may not write keeps its
// value: the channels other than the channel of interest, the alpha
// channel, the pixels its mask leaves out.
static void checkKept(const char* what, const Relate& r, const VekImage* m, const uint8_t* before,
                      const uint8_t* now)
{
    const int bits = m->depth & 0xFF;
    if (bits < 8) return;
    const int coi = m->roi ? m->roi->coi : 0;
    const size_t n = pixelBytes(m);
    for (size_t k = 0; k < n; k++) {
        if (before[k] == now[k]) continue;
        int x, y, ch;
        placeOf(m, k, &x, &y, &ch);
        if (x >= m->width) continue;   // row padding: the guard's
        const char* why = nullptr;
        if (r.coiKept && coi > 0 && ch != coi - 1) why = "a channel other than the channel of interest";
        else if (r.alphaKept && coi == 0 && m->alphaChannel > 0 && ch == m->alphaChannel - 1)
            why = "the alpha channel";
        else if (r.maskKept && !selected(m, x, y)) why = "a pixel its mask leaves out";
        if (why)
            fail("%s: wrote %s, pixel (%d,%d) channel %d (%d x %d image, depth %d, %d channels, "
                 "alpha %d, coi %d)", what, why, x, y, ch, m->width, m->height, m->depth,
                 m->nChannels, m->alphaChannel, coi);
    }
}

// The measures of a call (Relate::measure), each thread's own: the
// relations' threads call at once.
static thread_local std::vector<double> tMeasured;

static void sameMeasures(const char* relation, const Relate& r, const std::vector<double>& a,
                         const std::vector<double>& b)
{
    if (a.size() != b.size()) fail("%s: %zu measures against %zu", relation, a.size(), b.size());
    double scale = 1;
    for (const auto* v : {&a, &b})
        for (double x : *v)
            if (std::isfinite(x)) scale = std::max(scale, std::fabs(x));
    for (size_t k = 0; k < a.size(); k++) {
        if (a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k]))) continue;
        if (r.measureBound > 0 && std::fabs(a[k] - b[k]) <= r.measureBound * scale) continue;
        const VekImage* m = r.im[0];
        fail("%s: measure %zu differs: %.17g against %.17g (largest %.17g) of a %d x %d image "
             "(depth %d, %d channels, alpha %d, order %d, origin %d, ROI %s%d,%d %dx%d coi %d, mask %s)",
             relation, k, a[k], b[k], scale, m->width, m->height, m->depth, m->nChannels,
             m->alphaChannel, m->dataOrder, m->origin, m->roi ? "" : "none ",
             m->roi ? m->roi->xOffset : 0, m->roi ? m->roi->yOffset : 0, m->roi ? m->roi->width : 0,
             m->roi ? m->roi->height : 0, m->roi ? m->roi->coi : 0, m->maskROI ? "yes" : "no");
    }
}

// Whether a statistic reads element (x, y, ch) of m, y its row in memory
// (Relate::reads unset): inside the ROI (a bottom-left image's rows counted
// from either end), the channel of interest or every channel but the alpha
// channel, where the mask selects, as the entry's flags say.
static bool readsDefault(const Relate& r, const VekImage* m, int x, int y, int ch)
{
    if (const VekROI* roi = m->roi) {
        const int flipped = m->height - 1 - y;
        auto inRows = [&](int row) { return row >= roi->yOffset && row - roi->yOffset < roi->height; };
        if (x < roi->xOffset || x - roi->xOffset >= roi->width) return false;
        if (!inRows(y) && !(m->origin == VEK_ORIGIN_BL && inRows(flipped))) return false;
    }
    const int coi = m->roi ? m->roi->coi : 0;
    if (r.coiKept && coi > 0 && ch != coi - 1) return false;
    if (r.alphaKept && coi == 0 && m->alphaChannel > 0 && ch == m->alphaChannel - 1) return false;
    if (r.maskKept && !selected(m, x, y)) return false;
    return true;
}

// The images of a relation's call: copies of the images before the main
// call, with make's for each.
template <class Make>
static std::vector<VekImage*> twins(const Relate& r, const std::vector<std::vector<uint8_t>>& before,
                                    Make make)
{
    std::vector<VekImage*> t;
    for (size_t i = 0; i < r.im.size(); i++) {
        size_t first = i;
        for (size_t j = 0; j < i; j++)
            if (r.im[j] == r.im[i]) first = j;
        t.push_back(first < i ? t[first] : make(r.im[i], before[i].data()));
    }
    return t;
}

void relate(Ctx& c, Relate& r)
{
    // The pixels before the call, for the relations' copies.
    std::vector<std::vector<uint8_t>> before;
    for (VekImage* m : r.im) {
        const uint8_t* p = (const uint8_t*)m->imageData;
        before.emplace_back(p, p + pixelBytes(m));
    }
    if (r.measure) {
        auto measure = r.measure;
        r.call = [measure](VekImage* const* im) { tMeasured = measure(im); };
    }
    tMeasured.clear();
    c.handler = kCounting;
    c.begin();
    r.call(r.im.data());
    const std::vector<double> measured = tMeasured;
    Saved main;
    main.status = vekGetErrStatus();
    main.calls = gCalls;
    main.last = gLastStatus;
    memcpy(main.context, gLastContext, sizeof main.context);
    if (main.status < 0 || main.calls > 0) {
        if (r.mustGo)
            fail("refused (%d: %s) though its arguments meet every condition vek.h states",
                 main.status ? main.status : main.last, main.context);
        return;
    }
    auto isOut = [&](size_t i) {
        for (int o : r.outs)
            if (r.im[(size_t)o] == r.im[i]) return true;
        return false;
    };
    for (size_t i = 0; i < r.im.size(); i++) {
        if (isOut(i)) {
            checkKept("the call", r, r.im[i], before[i].data(), (const uint8_t*)r.im[i]->imageData);
        } else if (memcmp(before[i].data(), r.im[i]->imageData, before[i].size()) != 0) {
            fail("the call changed its const source (argument %zu)", i + 1);
        }
    }
    std::vector<VekImage*> before_;
    for (size_t i = 0; i < r.im.size(); i++) before_.push_back(plainCopy(c, r.im[i], before[i].data()));
    auto plain = [&](const VekImage* m, const uint8_t* b) { return plainCopy(c, m, b); };
    auto compareOuts = [&](const char* what, const std::vector<VekImage*>& t) {
        for (int o : r.outs)
            sameBytes(what, r.im[(size_t)o], (const uint8_t*)r.im[(size_t)o]->imageData,
                      (const uint8_t*)t[(size_t)o]->imageData);
        if (r.measure) sameMeasures(what, r, measured, tMeasured);
    };

    // The SSE2 baseline against the wide kernels.
    {
        std::vector<VekImage*> t = twins(r, before, plain);
        vekInternalDisableIsa("ALL");
        callTwin("the call on the SSE2 baseline", [&] { r.call(t.data()); });
        vekInternalDisableIsa("");
        compareOuts("the SSE2 baseline against the wide kernels", t);
    }

    // Tiled operands against their plain copies: the same bytes.
    bool byteDepths = r.tiles;
    int64_t bytes = 0;
    for (VekImage* m : r.im) {
        if ((m->depth & 0xFF) < 8) byteDepths = false;
        bytes += (int64_t)pixelBytes(m);
    }
    // Tile sides are multiples of 8 (the header checks).
    static const int sides[] = {8, 16, 24, 64, 32, 40};
    int tw = sides[c.in.pick(count(sides))], th = sides[c.in.pick(count(sides))];
    // The tiles every image takes, within the budget that serves them data.
    auto tileCost = [&](int64_t* count) {
        int64_t b = 0;
        *count = 0;
        for (VekImage* m : r.im) {
            const int64_t n = ((int64_t)m->width + tw - 1) / tw * (((int64_t)m->height + th - 1) / th);
            const int64_t step = (rowBytes(tw, m->depth, m->nChannels, m->dataOrder) + m->align - 1) /
                                 m->align * m->align;
            b += n * step * th * (m->dataOrder == VEK_DATA_ORDER_PLANE ? m->nChannels : 1);
            *count += n;
        }
        return b;
    };
    int64_t tiles = 0;
    if (tileCost(&tiles) > kTileBudgetBytes / 2 || tiles > kTileBudgetCount / 2) {
        tw = std::max(tw, 4096);
        th = std::max(th, 64);
    }
    if (byteDepths && tileCost(&tiles) <= kTileBudgetBytes / 2 && tiles <= kTileBudgetCount / 2) {
        // Every image tiled, or one of them.
        const unsigned which = c.in.pick((unsigned)r.im.size() + 1);
        size_t k = 0;
        std::vector<VekImage*> t = twins(r, before, [&](const VekImage* m, const uint8_t* b) {
            const bool tile = which == r.im.size() || which == k++;
            return tile ? tiledCopy(c, m, b, tw, th) : plainCopy(c, m, b);
        });
        callTwin("the call on tiled images", [&] { r.call(t.data()); });
        for (size_t i = 0; i < t.size(); i++) {
            if (!t[i]->tileInfo) continue;
            if (isOut(i)) {
                std::vector<uint8_t> now = flatten(t[i]);
                char what[64];
                snprintf(what, sizeof what, "tiles of %d x %d against a plain image", tw, th);
                sameBytes(what, r.im[i], (const uint8_t*)r.im[i]->imageData, now.data());
                checkKept("the call on tiled images", r, r.im[i], before[i].data(), now.data());
            } else if (tileChanged(t[i])) {
                fail("the call on tiled images changed a tile of its const source (argument %zu)", i + 1);
            }
        }
        for (int o : r.outs)
            if (!t[(size_t)o]->tileInfo)
                sameBytes("a plain destination of tiled sources", r.im[(size_t)o],
                          (const uint8_t*)r.im[(size_t)o]->imageData,
                          (const uint8_t*)t[(size_t)o]->imageData);
        if (r.measure) {
            char what[64];
            snprintf(what, sizeof what, "tiles of %d x %d against a plain image", tw, th);
            sameMeasures(what, r, measured, tMeasured);
        }
        dropBackings();
    }

    // In place against into a separate destination.
    if (r.inPlace) {
        const int o = r.outs[0];
        std::vector<VekImage*> a = twins(r, before, plain);
        a[(size_t)o] = plainCopy(c, r.im[0], before[0].data());
        callTwin("the call into a separate destination", [&] { r.call(a.data()); });
        std::vector<VekImage*> b = twins(r, before, plain);
        b[(size_t)o] = b[0];
        callTwin("the call in place", [&] { r.call(b.data()); });
        sameBytes("in place against into a separate destination", r.im[0],
                  (const uint8_t*)a[(size_t)o]->imageData, (const uint8_t*)b[0]->imageData);
    }

    // Two threads at once, each with its own status: one call goes through
    // as the call did, the other, without a destination, is refused.
    // (Not while seeds are made: a candidate that runs past its time is
    // jumped out of, which would leave the threads running.)
    if (!gMaking) {
        std::vector<VekImage*> a = twins(r, before, plain);
        std::vector<VekImage*> b = twins(r, before, plain);
        b[r.outs.empty() ? 0 : (size_t)r.outs[0]] = nullptr;
        int stA = 1, stB = 1;
        const int calls0 = gCalls;
        std::vector<double> measuredA;
        std::thread ta([&] {
            vekSetErrStatus(0);
            r.call(a.data());
            stA = vekGetErrStatus();
            measuredA = tMeasured;
        });
        std::thread tb([&] { vekSetErrStatus(0); r.call(b.data()); stB = vekGetErrStatus(); });
        ta.join();
        tb.join();
        if (stA != 0) fail("the thread whose call goes through read status %d", stA);
        if (stB >= 0) fail("the thread whose call has no destination read status %d", stB);
        gCalls = calls0;
        tMeasured = measuredA;
        compareOuts("a call made while another thread's was refused", a);
    }

    // A statistic's sources with every element it does not read changed:
    // the same measures.
    if (r.readsSelected) {
        std::vector<VekImage*> t = twins(r, before, plain);
        bool changed = false;
        std::set<VekImage*> done;
        for (size_t i = 0; i < t.size(); i++) {
            VekImage* m = t[i];
            if (isOut(i) || !done.insert(m).second) continue;
            auto unread = [&](int x, int y, int ch) {
                return x < m->width && !(r.reads ? r.reads(m, x, y, ch) : readsDefault(r, m, x, y, ch));
            };
            uint8_t* p = (uint8_t*)m->imageData;
            for (size_t k = 0; k < pixelBytes(m); k++) {
                if (m->depth == VEK_DEPTH_1U) {
                    // One channel, bits most significant first.
                    const int y = (int)(k / (size_t)m->widthStep), x0 = (int)(k % (size_t)m->widthStep) * 8;
                    for (int b = 0; b < 8; b++)
                        if (unread(x0 + b, y, 0)) {
                            p[k] ^= (uint8_t)(0x80 >> b);
                            changed = true;
                        }
                    continue;
                }
                int x, y, ch;
                placeOf(m, k, &x, &y, &ch);
                if (!unread(x, y, ch)) continue;
                p[k] ^= (uint8_t)(k * 37 + 1) | 1;
                changed = true;
            }
        }
        if (changed) {
            callTwin("the call with the elements it does not read changed", [&] { r.call(t.data()); });
            sameMeasures("the elements it does not read changed against as they were", r, measured,
                         tMeasured);
        }
    }


    // The call on a region against the same pixels cut out: every ROI
    // moved to an edge or a corner of its image (or left where it is) for
    // one call, and for the other the pixels within the call's reach of it
    // cut out into images of their own, the ROI inside them; where the
    // reach passes an edge of the image, the cut-out image ends there too,
    // so that both read the same border. A bottom-left image's ROI may
    // count its rows from either end: none.
    bool topLeft = true;
    for (VekImage* m : r.im) topLeft = topLeft && m->origin == VEK_ORIGIN_TL;
    // Calls on rows of millions of pixels (a window's work over them near
    // the time limit already) take the relations above only.
    const bool small = bytes <= kRelatedBytes;
    if (r.reach >= 0 && topLeft && small) {
        const int px = (int)c.in.pick(3), py = (int)c.in.pick(3);
        struct Cut { int x0, y0, w, h; };
        std::vector<Cut> cuts(r.im.size());
        std::vector<VekImage*> a = twins(r, before, [&](const VekImage* m, const uint8_t* b) {
            VekImage* t = plainCopy(c, m, b);
            if (VekROI* roi = t->roi) {
                if (px) roi->xOffset = px == 1 ? 0 : m->width - roi->width;
                if (py) roi->yOffset = py == 1 ? 0 : m->height - roi->height;
            }
            return t;
        });
        for (size_t k = 0; k < r.im.size(); k++) {
            const VekImage* m = a[k];
            const int rx = m->roi ? m->roi->xOffset : 0, ry = m->roi ? m->roi->yOffset : 0;
            const int rw = m->roi ? m->roi->width : m->width, rh = m->roi ? m->roi->height : m->height;
            int x0 = std::max(0, rx - r.reach), y0 = std::max(0, ry - r.reach);
            int x1 = (int)std::min<int64_t>(m->width, (int64_t)rx + rw + r.reach);
            int y1 = (int)std::min<int64_t>(m->height, (int64_t)ry + rh + r.reach);
            // A wrapping border reads the far side of the image: the image
            // keeps its extent across that side (the top and bottom modes
            // hold at the corners too).
            auto wraps = [&](int side) { return r.reach > 0 && m->BorderMode[side] == VEK_BORDER_WRAP; };
            const bool rows = wraps(VEK_SIDE_TOP_INDEX) || wraps(VEK_SIDE_BOTTOM_INDEX);
            if (rows || wraps(VEK_SIDE_LEFT_INDEX) || wraps(VEK_SIDE_RIGHT_INDEX)) {
                x0 = 0;
                x1 = m->width;
            }
            if (rows) {
                y0 = 0;
                y1 = m->height;
            }
            cuts[k] = {x0, y0, x1 - x0, y1 - y0};
        }
        std::vector<VekImage*> b = twins(r, before, [&](const VekImage* m, const uint8_t*) {
            const size_t i = (size_t)(std::find(r.im.begin(), r.im.end(), m) - r.im.begin());
            const Cut& u = cuts[i];
            return cropCopy(c, a[i], (const uint8_t*)a[i]->imageData, u.x0, u.y0, u.w, u.h);
        });
        callTwin("the call on the moved ROI", [&] { r.call(a.data()); });
        const std::vector<double> measuredA = tMeasured;
        callTwin("the call on the pixels cut out", [&] { r.call(b.data()); });
        char what[160];
        static const char* const across[] = {"where drawn across", "at the left edge", "at the right edge"};
        static const char* const down[] = {"where drawn down", "at the top edge", "at the bottom edge"};
        snprintf(what, sizeof what, "the ROI %s and %s against its pixels cut out (reach %d)", across[px],
                 down[py], r.reach);
        for (int o : r.outs) {
            const Cut& u = cuts[(size_t)o];
            VekImage* cut = cropCopy(c, a[(size_t)o], (const uint8_t*)a[(size_t)o]->imageData, u.x0, u.y0, u.w, u.h);
            sameBytes(what, b[(size_t)o], (const uint8_t*)cut->imageData, (const uint8_t*)b[(size_t)o]->imageData);
        }
        if (r.measure) sameMeasures(what, r, measuredA, tMeasured);
    }

    // A channel of interest against that channel of the call without one.
    if (r.coiSplits && small && !r.outs.empty() && r.im[(size_t)r.outs[0]]->nChannels > 1) {
        const VekImage* o0 = r.im[(size_t)r.outs[0]];
        const int nch = o0->nChannels;
        const int coi = 1 + (int)c.in.pick((unsigned)nch);
        if (!(r.alphaKept && o0->alphaChannel == coi)) {
            auto withCoi = [&](int k) {
                return twins(r, before, [&](const VekImage* m, const uint8_t* b) {
                    VekImage* t = plainCopy(c, m, b);
                    if (t->nChannels == nch) {
                        if (!t->roi) {
                            t->roi = (VekROI*)malloc(sizeof(VekROI));
                            c.rois.push_back(t->roi);
                            *t->roi = VekROI{0, 0, 0, t->width, t->height};
                        }
                        t->roi->coi = k;
                    }
                    return t;
                });
            };
            std::vector<VekImage*> a = withCoi(coi);
            callTwin("the call with a channel of interest", [&] { r.call(a.data()); });
            // Without a channel of interest anywhere, the call's own result.
            bool none = true;
            for (VekImage* m : r.im) none = none && !(m->roi && m->roi->coi);
            std::vector<VekImage*> b = none ? r.im : withCoi(0);
            if (!none) callTwin("the call without a channel of interest", [&] { r.call(b.data()); });
            char what[96];
            snprintf(what, sizeof what, "channel of interest %d against that channel of the call without one", coi);
            for (int o : r.outs) {
                const VekImage* m = a[(size_t)o];
                if (m->nChannels != nch || (m->depth & 0xFF) < 8) continue;
                std::vector<uint8_t> merged((const uint8_t*)m->imageData, (const uint8_t*)m->imageData + pixelBytes(m));
                const uint8_t* whole = (const uint8_t*)b[(size_t)o]->imageData;
                for (size_t i = 0; i < merged.size(); i++) {
                    int x, y, ch;
                    placeOf(m, i, &x, &y, &ch);
                    if (x < m->width && ch == coi - 1) merged[i] = whole[i];
                }
                sameBytes(what, m, (const uint8_t*)m->imageData, merged.data());
            }
        }
    }

    if (r.compose) r.compose(c, before_);

    vekSetErrStatus(main.status);
    gCalls = main.calls;
    gLastStatus = main.last;
    memcpy(gLastContext, main.context, sizeof gLastContext);
}

} // namespace vekapi
