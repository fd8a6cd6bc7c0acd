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
#include "oracle.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <stdexcept>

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

} // namespace vekapi
