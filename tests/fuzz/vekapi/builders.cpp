// The arguments of libvek's entry points as the fuzzer builds them from its
// input: images of every depth, channel count, data order, origin and
// alignment, sides from 1 to INT_MAX (and 0, -1, INT_MIN), plain (pixel
// memory only when small) or tiled (a callback that serves bounds-checked
// tiles, gives no data, is NULL, or throws on a read or on a release), ROIs
// and channels of interest at both ends and past them, masks; DIB blocks;
// kernels, taps, wavelet kernels, look-up tables, coefficients. And the
// agreeing forms' arguments (builders.h): valid images of the depths and
// channel counts a call pairs, ROIs inside them, channels of interest,
// alpha channels, masks mostly set or winding, rows past 2^20 pixels, valid
// kernels, anchors, flags and quadrangles.
#include "builders.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "oracle.h"

namespace vekapi {

// ---- Tiled images ------------------------------------------------------------

// A tiled copy's pixels: the plain image's it was made from, which its
// tiles are served from.
struct Backing {
    std::vector<uint8_t> bytes;
    int64_t step;
    int w, h, planes, pixel;   // pixel: bytes of a pixel in one plane's row
};
static std::map<const TileStore*, Backing> gBackings;

// Copies between a tile and its backing (toTile: from the backing).
static void tileRows(const VekImage* img, const Backing& b, int x, int y, char* tile, bool toTile)
{
    const int tw = img->tileInfo->width, th = img->tileInfo->height;
    const int64_t tstep =
        (rowBytes(tw, img->depth, img->nChannels, img->dataOrder) + img->align - 1) / img->align *
        img->align;
    const int64_t x0 = (int64_t)x * tw, n = std::min<int64_t>(tw, b.w - x0) * b.pixel;
    for (int p = 0; p < b.planes; p++)
        for (int r = 0; r < th; r++) {
            const int64_t row = (int64_t)y * th + r;
            if (row >= b.h) break;
            char* t = tile + ((int64_t)p * th + r) * tstep;
            uint8_t* m = (uint8_t*)b.bytes.data() + ((int64_t)p * b.h + row) * b.step + x0 * b.pixel;
            if (toTile) memcpy(t, m, (size_t)n);
            else memcpy(m, t, (size_t)n);
        }
}

void tileCallBack(const VekImage* img, int x, int y, int mode)
{
    if (!img || !img->tileInfo) fail("a tile callback without a tiled image");
    TileStore* s = (TileStore*)img->tileInfo->id;
    // The tile as the header the library passed lays it out.
    {
        int tw = img->tileInfo->width, th = img->tileInfo->height, w = img->width,
            h = img->height, nch = img->nChannels, align = img->align, depth = img->depth;
        int bits = depth & 0xFF;
        s->tilesX = s->tilesY = 0;
        s->tileBytes = 0;
        if (w > 0 && h > 0 && tw > 0 && th > 0) {
            s->tilesX = ((int64_t)w + tw - 1) / tw;
            s->tilesY = ((int64_t)h + th - 1) / th;
        }
        if (tw > 0 && th > 0 && nch > 0 && nch <= 4 && align > 0 && align <= 64 &&
            (bits == 1 || bits == 8 || bits == 16 || bits == 32)) {
            int64_t tstep = (rowBytes(tw, depth, nch, img->dataOrder) + align - 1) / align * align;
            s->tileBytes = mulSat(mulSat(tstep, th),
                                  img->dataOrder == VEK_DATA_ORDER_PLANE ? nch : 1);
        }
    }
    if (mode != VEK_GET_TILE_TO_READ && mode != VEK_GET_TILE_TO_WRITE && mode != VEK_RELEASE_TILE)
        fail("tile callback mode %d", mode);
    if (x < 0 || y < 0 || x >= s->tilesX || y >= s->tilesY)
        fail("asked for tile (%d,%d) of an image of %lld x %lld tiles (%d x %d, tiles %d x "
             "%d, depth %d, %d channels, align %d, order %d)", x, y, (long long)s->tilesX,
             (long long)s->tilesY, img->width, img->height, img->tileInfo->width,
             img->tileInfo->height, img->depth, img->nChannels, img->align, img->dataOrder);
    auto key = std::make_pair(x, y);
    if (mode == VEK_RELEASE_TILE) {
        auto it = s->tiles.find(key);
        if (it == s->tiles.end() || it->second.open <= 0)
            fail("released tile (%d,%d), which was not handed out", x, y);
        it->second.open--;
        s->released = true;
        if (s->kind == kThrowRelease) throw std::runtime_error("tile release refused");
        return;
    }
    img->tileInfo->tileData = nullptr;
    if (s->kind == kNoData) return;
    if (s->kind == kThrowRead && mode == VEK_GET_TILE_TO_READ)
        throw std::runtime_error("tile read refused");
    auto it = s->tiles.find(key);
    if (it == s->tiles.end()) {
        const int64_t cost = s->tileBytes * ((img->depth & 0xFF) == 1 ? 8 : 1);
        if (s->tileBytes <= 0 || gTileBytes + cost > kTileBudgetBytes ||
            gTileCount >= kTileBudgetCount) {
            s->overBudget = true;
            return;
        }
        gTileBytes += cost;
        gTileCount++;
        Tile t;
        t.size = (size_t)s->tileBytes;
        t.data = (char*)malloc(t.size);
        uint32_t v = s->fill ^ (uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u;
        for (size_t k = 0; k < t.size; k++) {
            v = v * 1103515245u + 12345u;
            t.data[k] = (char)(v >> 24);
        }
        auto b = gBackings.find(s);
        if (b != gBackings.end()) tileRows(img, b->second, x, y, t.data, true);
        t.hash0 = hashBytes(t.data, t.size);
        t.open = 0;
        it = s->tiles.emplace(key, t).first;
    }
    it->second.open++;
    img->tileInfo->tileData = it->second.data;
}


// An offset and extent within [0, n) chosen at both ends and past them.
void span(Ctx& c, int n, int* off, int* len, int farHint)
{
    int64_t N = n;
    static const int nOff = 10;
    switch (c.in.pick(nOff, farHint)) {
    case 0: *off = 0; break;
    case 1: *off = 1; break;
    case 2: *off = (int)(N - 1); break;
    case 3: *off = n; break;
    case 4: *off = -1; break;
    case 5: *off = (int)(N / 2); break;
    case 6: *off = (int)(N - 8); break;
    case 7: *off = INT_MAX; break;
    case 8: *off = INT_MIN; break;
    default: *off = (int)(N - 3); break;
    }
    switch (c.in.pick(9)) {
    case 0: *len = (int)(N - *off); break;
    case 1: *len = 1; break;
    case 2: *len = 2; break;
    case 3: *len = 8; break;
    case 4: *len = 0; break;
    case 5: *len = -1; break;
    case 6: *len = n; break;
    case 7: *len = (int)(N - *off + 1); break;
    default: *len = INT_MAX; break;
    }
}

// A one-channel grey header of w x h at depth, aligned to 4 bytes, without
// layout or data yet; the call's headers own it.
static VekImage* maskHeader(std::vector<VekImage*>& headers, int w, int h, int depth)
{
    VekImage* m = (VekImage*)calloc(1, sizeof(VekImage));
    headers.push_back(m);
    m->nSize = sizeof(VekImage);
    m->nChannels = 1;
    m->depth = depth;
    memcpy(m->colorModel, "GRAY", 4);
    memcpy(m->channelSeq, "GRAY", 4);
    m->align = 4;
    m->width = w;
    m->height = h;
    return m;
}

VekImage* Ctx::mask(int w, int h)
{
    Reader& r = in;
    int depth = r.pick(3) == 0 ? VEK_DEPTH_1U : VEK_DEPTH_8U;
    if (r.pick(4) == 0) { w = side(); h = side(); }
    VekImage* m = maskHeader(headers, w, h, depth);
    int64_t step = (rowBytes(w > 0 ? w : 0, depth, 1, 0) + 3) / 4 * 4;
    int64_t size = step * (h > 0 ? h : 0);
    m->widthStep = (int)step;
    m->imageSize = (int)size;
    if (w > 0 && h > 0 && size <= (1 << 22)) {
        // Masks mostly set, some clear.
        uint32_t v = r.u32();
        if (dry) return m;
        m->imageData = (char*)blocks.get((uint64_t)size);
        for (int64_t k = 0; k < size; k++) {
            v = v * 1103515245u + 12345u;
            m->imageData[k] = (v >> 28) < 3 ? 0 : (char)0xFF;
        }
        imgs.push_back({m, nullptr, 0, true, {}});
    }
    return m;
}

// An image, its header made by the harness as a caller would lay it out
// (or, now and then, lying in one field).
// Bytes of the input one image takes, whatever it reads of them.
const size_t kImageBytes = 80;

VekImage* Ctx::image(bool allowNull)
{
    std::vector<uint8_t> tmp;
    Reader whole = in;
    in = whole.share(kImageBytes, &tmp);
    VekImage* m = imageOf(allowNull);
    whole.endShare(in, kImageBytes);
    in = whole;
    return m;
}

VekImage* Ctx::imageOf(bool allowNull)
{
    Reader& r = in;
    // Reuse an image already made (the source as the destination).
    r.mark(kMarkImageHow);
    unsigned how = r.pick(16);
    if (how == 15 && allowNull) return nullptr;
    if (how == 14 && !imgs.empty()) return imgs[r.pick((unsigned)imgs.size())].img;
    int depth = kDepths[gWantDepth >= 0 ? r.forced(count(kDepths), (unsigned)gWantDepth)
                                        : r.pick(count(kDepths))];
    int nch = kChannels[r.pick(count(kChannels))];
    if (depth == VEK_DEPTH_1U && r.pick(4) != 0) nch = 1;
    int alpha = 0;
    switch (r.pick(5)) {
    case 1: alpha = nch; break;
    case 2: alpha = 1; break;
    case 3: alpha = -1; break;
    case 4: alpha = (int)((unsigned)nch + 1); break;
    default: alpha = (nch == 4) ? 4 : 0; break;
    }
    int order = r.pick(5) == 4 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
    if (r.pick(16) == 15) order = 2;
    int origin = r.pick(2) ? VEK_ORIGIN_BL : VEK_ORIGIN_TL;
    if (r.pick(16) == 15) origin = -1;
    int align = kAligns[r.pick(count(kAligns))];
    int w = side(kSideFar), h = side(kSideFar);
    // The plain-or-tiled byte: 1 (and what is 1 modulo 3) lays out tiles of
    // the image's own choosing; 3 turns the plain image the rest of the
    // bytes describe into one of 8 x 8 tiles, served, and a bit away from
    // it 2, 11 and 35 into one whose callback gives no data, throws on a
    // read or throws on a release, and 66 (a bit from 2) into one with no
    // callback: one changed byte takes a call that goes through to each
    // (kAsTiles; the structured mutation sets it).
    r.mark(kMarkTiles);
    unsigned tileByte = gWantTiles ? r.forced(256, 3) : r.pick(256, 1);
    bool tiled = tileByte % 3 == 1;
    int asTiles = -1;
    for (const AsTiles& t : kAsTiles)
        if (t.byte == tileByte) asTiles = t.kind;
    if (asTiles >= 0) asTiles = unlessAvoided(asTiles);
    VekImage* m = (VekImage*)calloc(1, sizeof(VekImage));
    headers.push_back(m);
    m->nSize = sizeof(VekImage);
    m->nChannels = nch;
    m->alphaChannel = alpha;
    m->depth = depth;
    static const char* models[] = {"RGB", "GRAY", "RGBA", "HSV", "YUV"};
    static const char* seqs[] = {"BGR", "RGB", "GRAY", "BGRA", "RGBA", "G"};
    const char* model = models[r.pick(5)];
    const char* seq = seqs[r.pick(6)];
    memcpy(m->colorModel, model, strlen(model) < 4 ? strlen(model) + 1 : 4);
    memcpy(m->channelSeq, seq, strlen(seq) < 4 ? strlen(seq) + 1 : 4);
    m->dataOrder = order;
    m->origin = origin;
    m->align = align;
    m->width = w;
    m->height = h;
    bool valid = (depth & 0xFF) && nch > 0 && nch <= 4 && (align == 4 || align == 8 ||
                  align == 16 || align == 32) && w > 0 && h > 0;
    int bits = depth & 0xFF;
    if (bits != 1 && bits != 8 && bits != 16 && bits != 32) valid = false;
    int64_t step = 0, size = 0;
    if (valid) {
        step = (rowBytes(w, depth, nch, order) + align - 1) / align * align;
        size = mulSat(mulSat(step, h), order == VEK_DATA_ORDER_PLANE ? nch : 1);
    }
    m->widthStep = (int)step;
    m->imageSize = (int)size;
    Img rec{m, nullptr, 0, false, {}};
    if (asTiles >= 0) {
        // The bytes read as for a plain image; its pixels come in tiles.
        TileStore* s = new TileStore;
        stores.push_back(s);
        s->kind = asTiles;
        s->fill = r.u32();
        VekTileInfo* ti = (VekTileInfo*)calloc(1, sizeof(VekTileInfo));
        tileInfos.push_back(ti);
        ti->callBack = asTiles == kNullCallBack ? nullptr : tileCallBack;
        ti->id = s;
        ti->width = ti->height = 8;
        if (w > 0 && h > 0) {
            s->tilesX = ((int64_t)w + 7) / 8;
            s->tilesY = ((int64_t)h + 7) / 8;
        }
        m->tileInfo = ti;
        m->imageSize = 0;
        rec.store = s;
    } else if (tiled) {
        int tw = kTileSides[r.pick(count(kTileSides), 10)];
        int th = kTileSides[r.pick(count(kTileSides))];
        TileStore* s = new TileStore;
        stores.push_back(s);
        s->kind = (int)r.pick(12) % kTileKinds;
        if (s->kind > kNullCallBack) s->kind = kServe;
        // Mostly served.
        if (r.pick(3) != 0) s->kind = kServe;
        s->kind = unlessAvoided(s->kind);
        s->fill = r.u32();
        if (w > 0 && h > 0 && tw > 0 && th > 0) {
            s->tilesX = ((int64_t)w + tw - 1) / tw;
            s->tilesY = ((int64_t)h + th - 1) / th;
        }
        VekTileInfo* ti = (VekTileInfo*)calloc(1, sizeof(VekTileInfo));
        tileInfos.push_back(ti);
        ti->callBack = s->kind == kNullCallBack ? nullptr : tileCallBack;
        ti->id = s;
        ti->width = tw;
        ti->height = th;
        m->tileInfo = ti;
        m->imageSize = 0;
        rec.store = s;
    } else if (valid && size <= (4 << 20)) {
        // A dry run reads the bytes, and has no pixels.
        m->imageData = m->imageDataOrigin = nullptr;
        if (!dry) m->imageData = (char*)blocks.get((uint64_t)size);
        fillBytes(m->imageData, (size_t)size);
    }
    // A field that lies, now and then.
    unsigned lie = r.pick(24);
    rec.lied = lie >= 1 && lie <= 8;
    switch (lie) {
    case 1: m->widthStep = m->widthStep / 2; break;
    case 2: m->imageSize = m->imageSize / 2; break;
    case 3: m->width = (int)((unsigned)m->width + 1); break;
    case 4: m->height = (int)((unsigned)m->height * 2); break;
    case 5: m->nSize = 0; break;
    case 6: m->widthStep = (int)(0u - (unsigned)m->widthStep); break;
    case 7: m->depth = VEK_DEPTH_16U; break;
    case 8: m->nChannels = (int)((unsigned)nch + 1); break;
    default: break;
    }
    // ROI and channel of interest.
    if (r.pick(3, 1) != 0) {
        VekROI* roi = (VekROI*)calloc(1, sizeof(VekROI));
        rois.push_back(roi);
        static const int cois[] = {0, 1, 2, 3, -1, 4, 5, INT_MAX};
        roi->coi = cois[r.pick(count(cois))];
        if (roi->coi == 4 && r.pick(2)) roi->coi = nch;
        span(*this, w, &roi->xOffset, &roi->width, 6);
        span(*this, h, &roi->yOffset, &roi->height, 6);
        m->roi = roi;
    }
    // A walk plans its row's tile borders before it asks for a tile: a
    // region whose row crosses millions of tiles is work no call finishes
    // in a fuzzer's time (the tile budget bounds the rows, not this).

    if (r.pick(6) == 5) m->maskROI = mask(w, h);
    for (int k = 0; k < 4; k++) {
        m->BorderMode[k] = (int)r.pick(5);
        m->BorderConst[k] = r.pick(4) ? 0 : i();
    }
    imgs.push_back(rec);
    return m;
}

Dib dib(Ctx& c, bool sep)
{
    Reader& r = c.in;
    static const int widths[] = {8, 1, 2, 3, 4, 16, 64, 255, 256, 0, -1, INT_MIN, INT_MAX, 65536,
                                 5, 33};
    static const uint16_t bitCounts[] = {8, 24, 1, 4, 32, 16, 0, 2, 15, 48};
    static const uint32_t comps[] = {0, 1, 2, 3, 4, 7, 0x7FFFFFFF};
    static const uint32_t clrs[] = {0, 2, 16, 256, 1, 257, 1u << 20, 0xFFFFFFFFu, 3};
    static const uint32_t sizes[] = {40, 0, 12, 108, 124, 39, 0xFFFFFFFFu};
    BITMAPINFOHEADER h;
    memset(&h, 0, sizeof h);
    h.biWidth = widths[r.pick(count(widths))];
    h.biHeight = widths[r.pick(count(widths))];
    if (r.pick(3) == 2) h.biHeight = (int32_t)(0u - (uint32_t)h.biHeight);
    const bool rle = gWantRunLength;
    h.biBitCount = bitCounts[rle ? r.forced(count(bitCounts), r.gen() % 2 ? 0 : 2) : r.pick(count(bitCounts))];
    h.biCompression = comps[rle ? r.forced(count(comps), 0) : r.pick(count(comps))];
    if ((rle ? r.forced(2, 1) : r.pick(2)) && (h.biBitCount == 8 || h.biBitCount == 4) &&
        h.biCompression == 0)
        h.biCompression = h.biBitCount == 8 ? VEK_BI_RLE8 : VEK_BI_RLE4;
    h.biClrUsed = clrs[rle ? r.forced(count(clrs), 0) : r.pick(count(clrs))];
    h.biSize = r.pick(6) == 5 ? sizes[r.pick(count(sizes))] : 40;
    h.biPlanes = r.pick(8) == 7 ? 0 : 1;
    int64_t aw = h.biWidth < 0 ? -(int64_t)h.biWidth : h.biWidth;
    int64_t ah = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
    int64_t row = (aw * h.biBitCount + 31) / 32 * 4;
    int64_t pixels = mulSat(row, ah);
    static const int kinds = 8;
    // A valid stream's block (kind 5) is a bit away from a small one (4, 1).
    switch (rle ? r.forced(kinds, 5) : r.pick(kinds)) {
    case 0: h.biSizeImage = 0; break;
    case 1: h.biSizeImage = (uint32_t)pixels; break;
    case 2: h.biSizeImage = 8; break;
    case 3: h.biSizeImage = 1; break;
    case 4: h.biSizeImage = (uint32_t)(pixels / 2); break;
    case 5: h.biSizeImage = (uint32_t)(pixels + 100); break;
    case 6: h.biSizeImage = 0xFFFFFFFFu; break;
    default: h.biSizeImage = 1u << 30; break;
    }
    int64_t entries = h.biClrUsed;
    if (h.biBitCount <= 8 && h.biBitCount > 0 && (int64_t)1 << h.biBitCount > entries)
        entries = (int64_t)1 << h.biBitCount;  // room for a written table too
    if (h.biCompression == VEK_BI_BITFIELDS) entries += 3;
    uint64_t head = (h.biSize > 40 ? h.biSize : 40) + (uint64_t)entries * 4;
    uint64_t body = (uint64_t)(pixels > (int64_t)h.biSizeImage ? pixels : (int64_t)h.biSizeImage);
    Dib d;
    if (declineHeavyArgument(c, kDibBytes, head + body)) return d;
    char* block = (char*)c.blocks.get(sep ? head : head + body);
    char* bits = sep ? (char*)c.blocks.get(body) : block + head;
    if (!block || !bits) {
        c.skip = true;
        return d;
    }
    memcpy(block, &h, sizeof h);
    if (head + body <= (8u << 20)) {
        c.fillBytes(block + sizeof h, head - sizeof h);
        c.fillBytes(bits, body);
        if ((h.biCompression == VEK_BI_RLE8 || h.biCompression == VEK_BI_RLE4) && body >= 4 &&
            r.pick(2)) {
            // A well-formed stream now and then: runs of two, rows ended.
            uint64_t k = 0;
            for (int64_t y = 0; y < ah && k + 4 < body; y++) {
                for (int64_t x = 0; x < aw && k + 4 < body; x += 2) {
                    bits[k++] = 2;
                    bits[k++] = (char)r.byte();
                }
                bits[k++] = 0;
                bits[k++] = 0;
            }
            if (k + 2 <= body) {
                bits[k++] = 0;
                bits[k++] = 1;
            }
        }
    }
    d.h = (BITMAPINFOHEADER*)block;
    d.bits = bits;
    d.headBytes = head;
    d.pixelBytes = body;
    if (sep) {
        c.out(block, head, "the DIB header and table");
        c.out(bits, body, "the DIB pixels");
    } else {
        c.out(block, head + body, "the DIB block");
    }
    return d;
}

// The caller's array that a kernel's values are copied to.
void* valuesOut(Ctx& c, int cols, int rows, int size)
{
    uint64_t n = cols > 0 && rows > 0 ? (uint64_t)cols * (uint64_t)rows * size : 16;
    void* p = c.blocks.get(n);
    if (p && n <= (8u << 20)) {
        c.fillBytes(p, n);
        c.out(p, n, "the kernel values' array");
    }
    return p;
}

int anchorOf(Ctx& c, int n)
{
    switch (c.in.pick(7)) {
    case 0: return n / 2;
    case 1: return 0;
    case 2: return (int)((unsigned)n - 1);
    case 3: return n;
    case 4: return -1;
    case 5: return INT_MAX;
    default: return INT_MIN;
    }
}

// A kernel record of int or float values; the int one's shift is read
// before its values.
template <class K, class V> K* kernelOf(Ctx& c)
{
    constexpr bool fp = std::is_same<V, float>::value;
    if (c.in.pick(16) == 15) return nullptr;
    K* k = (K*)c.blocks.get(sizeof(K));
    k->nCols = kKernelSides[c.in.pick(count(kKernelSides))];
    k->nRows = kKernelSides[c.in.pick(count(kKernelSides))];
    k->anchorX = anchorOf(c, k->nCols);
    k->anchorY = anchorOf(c, k->nRows);
    if constexpr (!fp) k->nShiftR = c.in.pick(3) ? (int)c.in.pick(4) : c.i();
    k->values = kernelValues<V>(c, k->nCols, k->nRows, fp);
    c.out(k, sizeof *k, "a kernel");
    return k;
}

VekConvKernel* kernel(Ctx& c) { return kernelOf<VekConvKernel, int>(c); }
VekConvKernelFP* kernelFP(Ctx& c) { return kernelOf<VekConvKernelFP, float>(c); }


// Taps a caller could hand over: small ones filled, long ones reserved.
float* taps(Ctx& c, int len)
{
    if (len <= 0) return c.in.pick(2) ? nullptr : (float*)c.blocks.get(16);
    float* t = (float*)c.blocks.get((uint64_t)len * 4);
    if (t && len <= 4096)
        for (int k = 0; k < len; k++) t[k] = c.in.pick(3) ? (float)((int)c.in.byte() - 128) / 64 : c.f();
    return t;
}

void wtFilter(Ctx& c, VekWtFilter* f)
{
    f->length = kTapLengths[c.in.pick(count(kTapLengths))];
    f->taps = taps(c, f->length);
    f->offset = anchorOf(c, f->length);
    f->symmetry = (int)c.in.pick(5) - 1;
}

// A kernel filled by vekWtInit or by user taps, or one made up.
VekWtKernel* wtKernel(Ctx& c)
{
    VekWtKernel* k = (VekWtKernel*)c.blocks.get(sizeof(VekWtKernel));
    memset(k, 0, sizeof *k);
    switch (c.in.pick(3)) {
    case 0: {
        static const int types[] = {VEK_WT_HAAR, VEK_WT_DAUBLET, VEK_WT_SYMMLET, VEK_WT_COIFLET,
                                    VEK_WT_BSPLINE, VEK_WT_BSPLINEDUAL, 4, 7, 9, -1};
        int type = types[c.in.pick(count(types))];
        int p1 = c.in.pick(4) ? (int)c.in.pick(8) + 1 : c.i();
        int p2 = c.in.pick(4) ? (int)c.in.pick(8) + 1 : c.i();
        if (vekWtInit(type, p1, p2, k) == 0) c.wtOwned.push_back(k);
        break;
    }
    case 1: {
        VekWtFilter f[4];
        for (auto& x : f) {
            x.length = (int)c.in.pick(6) + 1;
            x.taps = taps(c, x.length);
            x.offset = (int)c.in.pick((unsigned)x.length);
            x.symmetry = 3;
        }
        if (vekWtInitUserFilter4(f, k) == 0) c.wtOwned.push_back(k);
        break;
    }
    default:
        wtFilter(c, &k->filtDecLow);
        wtFilter(c, &k->filtDecHigh);
        wtFilter(c, &k->filtRecLow);
        wtFilter(c, &k->filtRecHigh);
        k->type = (int)c.in.pick(11);
        k->orth = (int)c.in.pick(4);
        break;
    }
    return k;
}

// A record for each channel of img, as a caller hands them: four drawn from
// the input, and a channel past the fourth takes channel % 4's record.
VekLUT** luts(Ctx& c, const VekImage* img)
{
    if (c.in.pick(16) == 15) return nullptr;
    const int n = img && img->nChannels > 4 ? img->nChannels : 4;
    if (declineHeavyArgument(c, kLutChannels, (uint64_t)n)) return nullptr;
    VekLUT** l = (VekLUT**)c.blocks.get((uint64_t)n * sizeof(VekLUT*));
    static const int nums[] = {256, 2, 1, 0, -1, 3, 17, 257, 65537, INT_MAX, 65536};
    for (int ch = 0; ch < 4; ch++) {
        if (c.in.pick(16) == 15) {
            l[ch] = nullptr;
            continue;
        }
        VekLUT* t = (VekLUT*)c.blocks.get(sizeof(VekLUT));
        l[ch] = t;
        t->num = nums[c.in.pick(count(nums))];
        t->interpolateType = c.in.pick(8) == 7 ? c.i() : (int)c.in.pick(2);
        int64_t n = t->num > 0 ? t->num : 0;
        t->key = n ? (int*)c.blocks.get((uint64_t)n * 4) : nullptr;
        t->value = n ? (int*)c.blocks.get((uint64_t)n * 4) : nullptr;
        t->factor = n ? (int*)c.blocks.get((uint64_t)n * 4) : nullptr;
        if (n && n <= 65537 && t->key && t->value && t->factor) {
            int start = c.in.pick(4) ? 0 : c.i();
            int stepv = c.in.pick(4) ? (int)c.in.pick(4) + 1 : c.i();
            for (int64_t k = 0; k < n; k++) {
                t->key[k] = (int)((int64_t)start + k * stepv);
                t->value[k] = (int)c.in.byte();
                t->factor[k] = (int)c.in.pick(4);
            }
            c.out(t->key, (size_t)n * 4, "a table's keys");
            c.out(t->value, (size_t)n * 4, "a table's values");
            c.out(t->factor, (size_t)n * 4, "a table's factors");
        }
        c.out(t, sizeof *t, "a table record");
    }
    for (int ch = 4; ch < n; ch++) l[ch] = l[ch % 4];
    c.out(l, (size_t)n * sizeof(VekLUT*), "the table pointers");
    return l;
}

VekROI* roiArg(Ctx& c)
{
    if (c.in.pick(16) == 15) return nullptr;
    VekROI* r = (VekROI*)c.blocks.get(sizeof(VekROI));
    r->coi = c.small();
    r->xOffset = c.i();
    r->yOffset = c.i();
    r->width = c.side();
    r->height = c.side();
    return r;
}

// The user processes' functions.
// 32s values reach it: the product wraps as unsigned, not past an int.
int userInt(int v) { return (int)((unsigned)v * 3u + 1u); }
float userFloat(float v) { return v * 0.5f + 1; }
void userPixel(VekImage*, void* s, VekImage*, void* d)
{
    if (s && d) memcpy(d, s, 1);
}

// An image header made by the library, for the entries that allocate or
// free one.
VekImage* libHeader(Ctx& c)
{
    int depth = kDepths[c.in.pick(count(kDepths))];
    int nch = kChannels[c.in.pick(count(kChannels))];
    VekROI* roi = nullptr;
    if (c.in.pick(3) == 0) {
        int h = c.side(), w = c.side(), y = c.small(), x = c.small(), coi = c.small();
        roi = vekCreateROI(coi, x, y, w, h);
    }
    int h = c.side(), w = c.side(), align = kAligns[c.in.pick(count(kAligns))];
    int origin = (int)c.in.pick(2), order = (int)c.in.pick(2);
    VekImage* m = vekCreateImageHeader(nch, 0, depth, "RGB", "BGR", order, origin, align, w, h, roi,
                                       nullptr, nullptr, nullptr);
    if (!m && roi) vekDeleteROI(roi);
    return m;
}

// ---- Tiled copies ------------------------------------------------------------

VekImage* tiledCopy(Ctx& c, const VekImage* m, const uint8_t* bytes, int tw, int th)
{
    VekImage* t = plainCopy(c, m, bytes);
    TileStore* s = new TileStore;
    c.stores.push_back(s);
    s->kind = kServe;
    s->tilesX = ((int64_t)m->width + tw - 1) / tw;
    s->tilesY = ((int64_t)m->height + th - 1) / th;
    VekTileInfo* ti = (VekTileInfo*)calloc(1, sizeof(VekTileInfo));
    c.tileInfos.push_back(ti);
    ti->callBack = tileCallBack;
    ti->id = s;
    ti->width = tw;
    ti->height = th;
    t->tileInfo = ti;
    t->imageData = t->imageDataOrigin = nullptr;
    t->imageSize = 0;
    const bool plane = m->dataOrder == VEK_DATA_ORDER_PLANE;
    Backing b;
    b.bytes.assign(bytes, bytes + pixelBytes(m));
    b.step = m->widthStep;
    b.w = m->width;
    b.h = m->height;
    b.planes = plane ? m->nChannels : 1;
    b.pixel = (m->depth & 0xFF) / 8 * (plane ? 1 : m->nChannels);
    gBackings[s] = std::move(b);
    return t;
}

std::vector<uint8_t> flatten(const VekImage* tiled)
{
    const TileStore* s = (const TileStore*)tiled->tileInfo->id;
    Backing b = gBackings.at(s);
    for (auto& t : s->tiles) tileRows(tiled, b, t.first.first, t.first.second, t.second.data, false);
    return b.bytes;
}

bool tileChanged(const VekImage* tiled)
{
    const TileStore* s = (const TileStore*)tiled->tileInfo->id;
    for (auto& t : s->tiles)
        if (hashBytes(t.second.data, t.second.size) != t.second.hash0) return true;
    return false;
}

void dropBackings() { gBackings.clear(); }

// ---- Arguments that agree ------------------------------------------------------

const std::vector<int> kIntDepths = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                     VEK_DEPTH_16S, VEK_DEPTH_32S};
const std::vector<int> kAllDepths = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                     VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};

template <class T> T drawOf(Ctx& c, const std::vector<T>& v) { return v[c.in.pick((unsigned)v.size())]; }

Shape drawShape(Ctx& c, const std::vector<int>& depths, const std::vector<int>& chans, unsigned no)
{
    Shape s;
    s.depth = drawOf(c, depths);
    s.nch = drawOf(c, chans);
    // A 1u image has one channel (the header checks).
    if (s.depth == VEK_DEPTH_1U) s.nch = 1;
    if (!(no & kNoAlpha) && s.nch == 4 && c.in.pick(2)) s.alpha = 4;
    if (!(no & kPixelOrder) && c.in.pick(4) == 3) s.order = VEK_DATA_ORDER_PLANE;
    static const int aligns[] = {4, 8, 16, 32};
    s.align = aligns[c.in.pick(4)];
    static const int sides[] = {8, 1, 2, 3, 5, 7, 9, 16, 17, 31, 33, 64, 13};
    s.w = sides[c.in.pick(count(sides))];
    s.h = sides[c.in.pick(count(sides))];
    // Long rows: past 2^20 pixels, which a neighbourhood function cuts into
    // pieces, or past a thousand, which some filters cut into stripes
    // (narrower tiles cut them otherwise). The far-corner seeds take the
    // second.
    const int bytesPerPixel = std::max(1, (s.depth & 0xFF) / 8) * s.nch;
    const unsigned wide = c.in.pick(10, 8);
    if (!(no & kSmall) && wide == 9 && bytesPerPixel <= 4) {
        s.w = (1 << 20) + 1 + (int)c.in.pick(64);
        s.h = 1 + (int)c.in.pick(3);
    } else if (!(no & kSmall) && wide == 8) {
        s.w = 1025 + (int)c.in.pick(512);
    }
    if (!(no & kNoRoi) && c.in.pick(2)) {
        s.roi = true;
        s.rx = (int)c.in.pick((unsigned)s.w);
        s.ry = (int)c.in.pick((unsigned)s.h);
        s.rw = 1 + (int)c.in.pick((unsigned)(s.w - s.rx));
        s.rh = 1 + (int)c.in.pick((unsigned)(s.h - s.ry));
        if (c.in.pick(3) == 0) {   // the whole image
            s.rx = s.ry = 0;
            s.rw = s.w;
            s.rh = s.h;
        }
        if (!(no & kNoCoi) && s.nch > 1 && c.in.pick(3) == 0) s.coi = 1 + (int)c.in.pick((unsigned)s.nch);
    }
    if (!(no & kNoMask) && c.in.pick(4) == 0) s.mask = 1 + (int)c.in.pick(2);
    // A bottom-left image counts its mask's rows from one end or the other:
    // a masked image is top-left.
    if (!s.mask && c.in.pick(4) == 0) s.origin = VEK_ORIGIN_BL;
    return s;
}

// A 1u mask of the image's size, counted from its ROI's origin: mostly set,
// or a corridor that winds through every row pair, so that a value moving a
// pixel a pass takes far more passes than the region's sides to cross it.
static VekImage* agreeMask(Ctx& c, const Shape& s)
{
    VekImage* m = maskHeader(c.headers, s.w, s.h, VEK_DEPTH_1U);
    m->widthStep = (s.w + 31) / 32 * 4;
    m->imageSize = m->widthStep * s.h;
    m->imageData = (char*)c.blocks.get((uint64_t)m->imageSize);
    memset(m->imageData, 0, (size_t)m->imageSize);
    uint32_t v = c.in.u32();
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            bool on;
            if (s.mask == 1) {
                v = v * 1103515245u + 12345u;
                on = (v >> 28) >= 3;
            } else {
                // Odd rows are walls with one gap, at the right end and the
                // left end in turn.
                on = y % 2 == 0 || (y % 4 == 1 ? x == s.w - 1 : x == 0);
            }
            if (on) m->imageData[y * m->widthStep + x / 8] |= (char)(0x80 >> (x % 8));
        }
    c.imgs.push_back({m, nullptr, 0, true, {}});
    return m;
}

VekImage* agreeImage(Ctx& c, const Shape& s)
{
    VekImage* m = (VekImage*)calloc(1, sizeof(VekImage));
    c.headers.push_back(m);
    m->nSize = sizeof(VekImage);
    m->nChannels = s.nch;
    m->alphaChannel = s.alpha;
    m->depth = s.depth;
    memcpy(m->colorModel, s.nch >= 3 ? "RGB" : "GRAY", s.nch >= 3 ? 4 : 4);
    memcpy(m->channelSeq, s.nch == 4 ? "BGRA" : s.nch == 3 ? (c.in.pick(2) ? "BGR" : "RGB") : "GRAY", 4);
    m->dataOrder = s.order;
    m->origin = s.origin;
    m->align = s.align;
    m->width = s.w;
    m->height = s.h;
    const int64_t step = (rowBytes(s.w, s.depth, s.nch, s.order) + s.align - 1) / s.align * s.align;
    m->widthStep = (int)step;
    m->imageSize = (int)(step * s.h * (s.order == VEK_DATA_ORDER_PLANE ? s.nch : 1));
    m->imageData = m->imageDataOrigin = (char*)c.blocks.get((uint64_t)m->imageSize);
    if (s.depth == VEK_DEPTH_32F) {
        // Values a filter's sums keep finite, now and then any bytes.
        uint32_t v = c.in.u32();
        const bool any = c.in.pick(8) == 7;
        float* f = (float*)m->imageData;
        for (int k = 0; k < m->imageSize / 4; k++) {
            v = v * 1103515245u + 12345u;
            if (any) memcpy(&f[k], &v, 4);
            else f[k] = (float)((int)(v >> 20) - 2048) / 16;
        }
    } else {
        c.fillBytes(m->imageData, (size_t)m->imageSize);
    }
    if (s.roi) {
        VekROI* r = (VekROI*)calloc(1, sizeof(VekROI));
        c.rois.push_back(r);
        *r = VekROI{s.coi, s.rx, s.ry, s.rw, s.rh};
        m->roi = r;
    }
    if (s.mask) m->maskROI = agreeMask(c, s);
    for (int k = 0; k < 4; k++) {
        m->BorderMode[k] = (int)c.in.pick(4);   // constant, replicate, reflect, wrap
        m->BorderConst[k] = (int)c.in.byte();
    }
    c.imgs.push_back({m, nullptr, 0, false, {}});
    return m;
}

template <class K, class V> K* agreeKernelOf(Ctx& c, int cols, int rows, bool huge)
{
    constexpr bool fp = std::is_same<V, float>::value;
    K* k = (K*)c.blocks.get(sizeof(K));
    k->nCols = cols;
    k->nRows = rows;
    k->anchorX = (int)c.in.pick((unsigned)cols);
    k->anchorY = (int)c.in.pick((unsigned)rows);
    k->values = (V*)c.blocks.get((uint64_t)cols * rows * sizeof(V));
    for (int i = 0; i < cols * rows; i++) {
        if (fp) k->values[i] = (V)((int)(c.in.byte() % 17) - 8) / 4;
        else if (huge) k->values[i] = c.in.pick(2) ? (V)(INT_MAX - (int)c.in.pick(4)) : (V)(INT_MIN + (int)c.in.pick(4));
        else k->values[i] = (V)((int)(c.in.byte() % 9) - 4);
    }
    if constexpr (!fp) k->nShiftR = (int)c.in.pick(4);
    return k;
}

VekConvKernel* agreeKernel(Ctx& c, int cols, int rows, bool huge)
{
    return agreeKernelOf<VekConvKernel, int>(c, cols, rows, huge);
}
VekConvKernelFP* agreeKernelFP(Ctx& c, int cols, int rows)
{
    return agreeKernelOf<VekConvKernelFP, float>(c, cols, rows, false);
}

static int kernelSide(Ctx& c)
{
    static const int sides[] = {3, 1, 2, 5, 4, 7, 15};
    return sides[c.in.pick(count(sides))];
}

// What the work models read of a window filter's call.
static void noteWindow(Ctx& c, const Relate& r, int w, int h)
{
    c.work.src = r.im[0];
    c.work.dst = r.im[1];
    c.work.cols = w;
    c.work.rows = h;
    c.work.calls = kAgreeingCalls;
}

// Source and destination of one shape.
static Relate pairOf(Ctx& c, const Shape& s)
{
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, s)};
    r.outs = {1};
    return r;
}

// The images before the call mirrored along axis, each ROI as far from the
// other edge, made the call on; the result against the call's own out,
// mirrored. Images of a bottom-left origin may count their ROI's rows from
// either end: none.
static void mirrored(Ctx& c, const std::vector<VekImage*>& before, const VekImage* out, int axis,
                     const Call& call)
{
    int64_t bytes = 0;
    for (const VekImage* m : before) {
        if (m->origin != VEK_ORIGIN_TL) return;
        bytes += (int64_t)pixelBytes(m);
    }
    if (bytes > kRelatedBytes) return;
    std::vector<VekImage*> t;
    for (const VekImage* m : before) {
        const VekROI roi = mirroredRoi(m, axis);
        t.push_back(mirrorCopy(c, m, (const uint8_t*)m->imageData, axis, m->roi ? &roi : nullptr));
    }
    callTwin("the call on the mirrored images", [&] { call(t.data()); });
    const VekImage* back = mirrorCopy(c, out, (const uint8_t*)out->imageData, axis, nullptr);
    sameBytes(axis == 0 ? "the call on the images mirrored left to right against its result mirrored"
                        : "the call on the images mirrored top to bottom against its result mirrored",
              t.back(), (const uint8_t*)back->imageData, (const uint8_t*)t.back()->imageData);
}

void agreeRank(Ctx& c, void (*fn)(const VekImage*, VekImage*, int, int, int, int), bool blur)
{
    Shape s = drawShape(c, blur ? kAllDepths : kIntDepths, {1, 3, 4, 2});
    Relate r = pairOf(c, s);
    const int w = kernelSide(c), h = kernelSide(c);
    const int ax = (int)c.in.pick((unsigned)w), ay = (int)c.in.pick((unsigned)h);
    noteWindow(c, r, w, h);
    r.call = [=](VekImage* const* im) { fn(im[0], im[1], w, h, ax, ay); };
    r.alphaKept = true;
    r.inPlace = blur;
    r.reach = std::max(w, h);
    r.coiSplits = true;
    // The window's sets of values are the same mirrored: the mirrored
    // source, the anchor mirrored, gives the mirrored result.
    VekImage* out = r.im[1];
    r.compose = [=](Ctx& c, const std::vector<VekImage*>& before) {
        const int axis = (int)c.in.pick(2);
        mirrored(c, before, out, axis, [=](VekImage* const* im) {
            fn(im[0], im[1], w, h, axis == 0 ? w - 1 - ax : ax, axis == 1 ? h - 1 - ay : ay);
        });
    };
    relate(c, r);
}

void agreeColourMedian(Ctx& c)
{
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32F},
                        {3, 4}, kNoCoi);
    Relate r = pairOf(c, s);
    const bool three = c.in.pick(2) == 0;
    const int w = three ? 3 : kernelSide(c), h = three ? 3 : kernelSide(c);
    const int ax = (int)c.in.pick((unsigned)w), ay = (int)c.in.pick((unsigned)h);
    noteWindow(c, r, w, h);
    r.call = [=](VekImage* const* im) { vekColorMedianFilter(im[0], im[1], w, h, ax, ay); };
    r.reach = std::max(w, h);
    relate(c, r);
}

void agreeMorph(Ctx& c, void (*fn)(const VekImage*, VekImage*, int), int kinds, bool composes)
{
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_1U, VEK_DEPTH_16U}, {1, 3, 4, 2});
    Relate r = pairOf(c, s);
    const int side = std::max(s.roi ? s.rw : s.w, s.roi ? s.rh : s.h);
    // Passes around the region's longer side: where a mask makes values
    // wind, passes past it still change the result.
    const int n = 1 + (int)c.in.pick((unsigned)std::min(2 * side + 2, 200));
    const int m = 1 + (int)c.in.pick((unsigned)std::min(2 * side + 2, 200));
    // Each of the agreeing form's calls makes n passes, the composition
    // n + m twice over and the mirror n; the model reads the source for the
    // copies the passes go through.
    c.work.src = r.im[0];
    c.work.dst = r.im[1];
    c.work.passes = (int)kAgreeingCalls * n + (composes ? 2 * (n + m) : 0) + n;
    (void)kinds;
    r.call = [=](VekImage* const* im) { fn(im[0], im[1], n); };
    VekImage* out = r.im[1];
    r.compose = [=](Ctx& c, const std::vector<VekImage*>& before) {
        if (composes) {
            // n passes then m passes of the result (a whole-image copy of
            // the source holding it) are n + m passes.
            VekImage* d1 = plainCopy(c, before[1]);
            callTwin("n + m passes", [&] { fn(plainCopy(c, before[0]), d1, n + m); });
            VekImage* t = plainCopy(c, before[0]);
            VekImage* d2 = plainCopy(c, before[1]);
            callTwin("n passes", [&] { fn(plainCopy(c, before[0]), t, n); });
            callTwin("m passes after n", [&] { fn(t, d2, m); });
            char what[96];
            snprintf(what, sizeof what, "%d passes then %d against %d at once", n, m, n + m);
            sameBytes(what, d1, (const uint8_t*)d2->imageData, (const uint8_t*)d1->imageData);
        }
        // The 3 x 3 square is its own mirror, and the source and destination
        // share one ROI size: the mirrored images give the mirrored result.
        mirrored(c, before, out, (int)c.in.pick(2), [=](VekImage* const* im) { fn(im[0], im[1], n); });
    };
    r.inPlace = false;
    // A later pass reads the pixel around the region from the source.
    r.reach = 1;
    r.coiSplits = true;
    relate(c, r);
}

// Whether every weight of the pair x then y of 2 x 2 kernels, each a sum of
// products x(a) y(b) over the offsets that meet, fits 64 bits, whichever way
// the offsets pair (as a convolution or as a correlation).
static bool combinedWeightsFit(const VekConvKernel* x, const VekConvKernel* y)
{
    const __int128 lo = INT64_MIN, hi = INT64_MAX;
    for (int flip = 0; flip < 2; flip++)
        for (int dy = -1; dy <= 2; dy++)
            for (int dx = -1; dx <= 2; dx++) {
                __int128 sum = 0;
                for (int ay = 0; ay < 2; ay++)
                    for (int ax = 0; ax < 2; ax++) {
                        const int by = flip ? ay - dy : dy - ay, bx = flip ? ax - dx : dx - ax;
                        if (by < 0 || by > 1 || bx < 0 || bx > 1) continue;
                        sum += (__int128)x->values[ay * 2 + ax] * y->values[by * 2 + bx];
                    }
                if (sum < lo || sum > hi) return false;
            }
    return true;
}

// The float pair and the 2-D convolution both sum in double, each in an
// order of its own (a column pass then a row pass, or cell by cell), and
// vek.h fixes neither order: where terms of far apart sizes cancel, what one
// order loses the other may keep (1e31 + 0.29 - 1e31 is 0 or 0.29). Two
// such results agree within a small part of the sum of their terms' sizes
// (the combined weights, products of quarters, are exact), which this gives
// for each element of before's destination: the same 2-D convolution of the
// source's magnitudes with the kernel's. Its sums are taken 2^-16 of their
// size, so that a window of 225 weights up to 4 over values up to FLT_MAX
// still fits a float. An element it does not write (NaN beforehand) or
// whose window holds an infinity or a NaN has no size: the results must
// then match as they are.
static std::vector<double> termSizes(Ctx& c, const std::vector<VekImage*>& before,
                                     const VekConvKernelFP& k)
{
    const double part = 1.0 / 65536;
    VekConvKernelFP a = k;
    const size_t cells = (size_t)k.nCols * k.nRows;
    a.values = (float*)c.blocks.get(cells * sizeof(float));
    for (size_t i = 0; i < cells; i++) a.values[i] = (float)(std::fabs(k.values[i]) * part);
    VekImage* src = plainCopy(c, before[0]);
    float* v = (float*)src->imageData;
    for (size_t i = 0; i < pixelBytes(src) / 4; i++) v[i] = std::fabs(v[i]);
    for (int side = 0; side < 4; side++)
        src->BorderConst[side] = src->BorderConst[side] == INT_MIN ? INT_MAX : std::abs(src->BorderConst[side]);
    VekImage* dst = plainCopy(c, before[1]);
    std::fill((float*)dst->imageData, (float*)dst->imageData + pixelBytes(dst) / 4, NAN);
    VekConvKernelFP* as[1] = {&a};
    callTwin("the 2-D convolution of the magnitudes", [&] { vekConvolve2DFP(src, dst, as, 1, VEK_SUM); });
    std::vector<double> sizes(pixelBytes(dst) / 4);
    for (size_t i = 0; i < sizes.size(); i++) sizes[i] = ((const float*)dst->imageData)[i] / part;
    return sizes;
}

void agreeSeparable(Ctx& c, bool fp)
{
    Shape s = drawShape(c, fp ? std::vector<int>{VEK_DEPTH_32F} : kIntDepths, {1, 3, 4, 2});
    Relate r = pairOf(c, s);
    const unsigned form = c.in.pick(6);   // 0-2 a row and a column kernel, 3-4 one alone, 5 two 2-D
    const bool twoD = form == 5 && !fp;
    const int xc = kernelSide(c), yr = kernelSide(c);
    const bool huge = twoD && c.in.pick(2);
    void* x = nullptr;
    void* y = nullptr;
    if (form != 4) x = fp ? (void*)agreeKernelFP(c, xc, 1) : (void*)agreeKernel(c, twoD ? 2 : xc, twoD ? 2 : 1, huge);
    if (form != 3) y = fp ? (void*)agreeKernelFP(c, 1, yr) : (void*)agreeKernel(c, twoD ? 2 : 1, twoD ? 2 : yr, huge);
    c.work.src = r.im[0];
    c.work.dst = r.im[1];
    c.work.calls = kAgreeingCalls;
    noteKernel(c.work, xc + 1, yr + 1);
    if (twoD && huge)
        // Weights near the int limits: a combined weight (a sum of four
        // products) may leave 64 bits, and vek.h has such pairs refused.
        r.mustGo = combinedWeightsFit((VekConvKernel*)x, (VekConvKernel*)y);
    if (fp)
        r.call = [=](VekImage* const* im) {
            vekConvolveSep2DFP(im[0], im[1], (VekConvKernelFP*)x, (VekConvKernelFP*)y);
        };
    else
        r.call = [=](VekImage* const* im) {
            vekConvolveSep2D(im[0], im[1], (VekConvKernel*)x, (VekConvKernel*)y);
        };
    r.alphaKept = true;
    r.inPlace = true;
    r.reach = std::max(2, std::max(xc, yr));
    r.coiSplits = true;
    VekImage* out = r.im[1];
    if (!twoD)
        // The pair is the 2-D convolution with K(i, j) = x(j) y(i), anchored
        // at (x's anchorX, y's anchorY), shifted by the sum of the shifts.
        r.compose = [=](Ctx& c, const std::vector<VekImage*>& before) {
            auto combine = [&](auto* kx, auto* ky, auto* k) {
                const int cols = kx ? kx->nCols : 1, rows = ky ? ky->nRows : 1;
                using V = std::remove_pointer_t<decltype(k->values)>;
                k->nCols = cols;
                k->nRows = rows;
                k->anchorX = kx ? kx->anchorX : 0;
                k->anchorY = ky ? ky->anchorY : 0;
                k->values = (V*)c.blocks.get((uint64_t)cols * rows * sizeof(V));
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < cols; j++)
                        k->values[i * cols + j] = (kx ? kx->values[j] : 1) * (ky ? ky->values[i] : 1);
            };
            VekImage* d = plainCopy(c, before[1]);
            std::vector<double> sizes;
            if (fp) {
                VekConvKernelFP k;
                combine((VekConvKernelFP*)x, (VekConvKernelFP*)y, &k);
                VekConvKernelFP* ks[1] = {&k};
                callTwin("the 2-D convolution with the combined kernel",
                         [&] { vekConvolve2DFP(plainCopy(c, before[0]), d, ks, 1, VEK_SUM); });
                // Values of the usual sizes sum exactly in either order:
                // the sizes (a second 2-D convolution) only where bytes differ.
                if (memcmp(out->imageData, d->imageData, pixelBytes(d)) != 0) sizes = termSizes(c, before, k);
            } else {
                VekConvKernel k;
                combine((VekConvKernel*)x, (VekConvKernel*)y, &k);
                k.nShiftR = (x ? ((VekConvKernel*)x)->nShiftR : 0) + (y ? ((VekConvKernel*)y)->nShiftR : 0);
                VekConvKernel* ks[1] = {&k};
                callTwin("the 2-D convolution with the combined kernel",
                         [&] { vekConvolve2D(plainCopy(c, before[0]), d, ks, 1, VEK_SUM); });
            }
            sameBytes("the separable pair against the 2-D convolution with the combined kernel",
                      d, (const uint8_t*)out->imageData, (const uint8_t*)d->imageData,
                      sizes.empty() ? nullptr : sizes.data());
        };
    relate(c, r);
}
void agreeConvolve2D(Ctx& c, bool fp)
{
    Shape s = drawShape(c, fp ? std::vector<int>{VEK_DEPTH_32F} : kIntDepths, {1, 3, 4, 2});
    Relate r = pairOf(c, s);
    const int n = 1 + (int)c.in.pick(3), comb = (int)c.in.pick(5);
    std::vector<void*> ks;
    for (int k = 0; k < n; k++) {
        const int cols = kernelSide(c), rows = kernelSide(c);
        noteKernel(c.work, cols, rows);
        ks.push_back(fp ? (void*)agreeKernelFP(c, cols, rows) : (void*)agreeKernel(c, cols, rows));
    }
    c.work.src = r.im[0];
    c.work.dst = r.im[1];
    c.work.calls = kAgreeingCalls;
    r.call = [=](VekImage* const* im) {
        std::vector<void*> k = ks;
        if (fp) vekConvolve2DFP(im[0], im[1], (VekConvKernelFP**)k.data(), n, comb);
        else vekConvolve2D(im[0], im[1], (VekConvKernel**)k.data(), n, comb);
    };
    r.alphaKept = true;
    r.inPlace = true;
    r.reach = 15;
    r.coiSplits = true;
    // An integer sum is exact in any order: the mirrored images and
    // kernels (anchors mirrored) give the mirrored result. (The float sums
    // of the mirrored kernel run in another order.)
    if (!fp) {
        VekImage* out = r.im[1];
        r.compose = [=](Ctx& c, const std::vector<VekImage*>& before) {
            const int axis = (int)c.in.pick(2);
            std::vector<VekConvKernel*> mk;
            for (void* p : ks) {
                const VekConvKernel* k = (const VekConvKernel*)p;
                VekConvKernel* m = (VekConvKernel*)c.blocks.get(sizeof(VekConvKernel));
                *m = *k;
                m->values = (int*)c.blocks.get((uint64_t)k->nCols * k->nRows * sizeof(int));
                for (int y = 0; y < k->nRows; y++)
                    for (int x = 0; x < k->nCols; x++)
                        m->values[y * k->nCols + x] =
                            k->values[(axis == 1 ? k->nRows - 1 - y : y) * k->nCols + (axis == 0 ? k->nCols - 1 - x : x)];
                if (axis == 0) m->anchorX = k->nCols - 1 - k->anchorX;
                else m->anchorY = k->nRows - 1 - k->anchorY;
                mk.push_back(m);
            }
            mirrored(c, before, out, axis, [=](VekImage* const* im) {
                std::vector<VekConvKernel*> k = mk;
                vekConvolve2D(im[0], im[1], k.data(), n, comb);
            });
        };
    }
    relate(c, r);
}

void agreeUnary(Ctx& c, const std::vector<int>& depths, const Unary& call, int reach)
{
    Relate r = pairOf(c, drawShape(c, depths, {1, 3, 4, 2}));
    if (reach > 0) {
        // A window that reaches that far (the fixed filters'), for the
        // convolutions' model.
        c.work.src = r.im[0];
        c.work.dst = r.im[1];
        c.work.calls = kAgreeingCalls;
        noteKernel(c.work, 2 * reach + 1, 2 * reach + 1);
    }
    r.call = [=](VekImage* const* im) { call(im[0], im[1]); };
    r.alphaKept = true;
    r.inPlace = true;
    r.reach = reach;
    r.coiSplits = true;
    relate(c, r);
}

void agreeBinary(Ctx& c, const std::vector<int>& depths, const Binary& call)
{
    Shape s = drawShape(c, depths, {1, 3, 4, 2});
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, s), agreeImage(c, s)};
    r.outs = {2};
    r.call = [=](VekImage* const* im) { call(im[0], im[1], im[2]); };
    r.alphaKept = true;
    r.inPlace = true;
    r.reach = 0;
    r.coiSplits = true;
    relate(c, r);
}

void agreeColourModel(Ctx& c, const Unary& call, const std::vector<int>& depths, bool alphaKept,
                      bool inPlace)
{
    Shape s = drawShape(c, depths, {3, 4}, kNoCoi);
    // Four channels have the alpha channel 4.
    s.alpha = s.nch == 4 ? 4 : 0;
    Relate r = pairOf(c, s);
    r.call = [=](VekImage* const* im) { call(im[0], im[1]); };
    r.alphaKept = alphaKept;
    r.inPlace = inPlace;
    r.reach = 0;
    relate(c, r);
}

// A shape of another depth and channel count over the same pixels and ROI.
static Shape like(const Shape& s, int depth, int nch, int alpha)
{
    Shape t = s;
    t.depth = depth;
    t.nch = nch;
    t.alpha = alpha;
    t.coi = 0;
    return t;
}

void agreeCompare(Ctx& c, const std::vector<int>& depths, bool two, const Binary& call)
{
    Shape s = drawShape(c, depths, {1, 3, 4, 2});
    Relate r;
    r.im = {agreeImage(c, s)};
    if (two) r.im.push_back(agreeImage(c, s));
    r.im.push_back(agreeImage(c, like(s, VEK_DEPTH_1U, 1, 0)));
    r.outs = {(int)r.im.size() - 1};
    r.call = [=](VekImage* const* im) { call(im[0], two ? im[1] : nullptr, im[two ? 2 : 1]); };
    r.reach = 0;
    relate(c, r);
}

void agreeScaleFP(Ctx& c)
{
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S},
                        {1, 3, 4, 2});
    Shape f = like(s, VEK_DEPTH_32F, s.nch, s.alpha);
    f.coi = s.coi;
    const bool toFloat = c.in.pick(2) == 0;
    Relate r;
    r.im = {agreeImage(c, toFloat ? s : f), agreeImage(c, toFloat ? f : s)};
    r.outs = {1};
    static const float ranges[][2] = {{0, 1}, {-1, 1}, {0, 255}, {-100, 50.5f}, {1e-3f, 2e-3f}};
    const auto& range = ranges[c.in.pick(count(ranges))];
    const float lo = range[0], hi = range[1];
    r.call = [=](VekImage* const* im) { vekScaleFP(im[0], im[1], lo, hi); };
    r.reach = 0;
    relate(c, r);
}

static float fraction(Ctx& c)
{
    static const float f[] = {0.299f, 0.5f, 1, 0, 0.587f, 2, 0.114f};
    return f[c.in.pick(count(f))];
}

void agreeGrayToColor(Ctx& c)
{
    Shape g = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_1U, VEK_DEPTH_16U, VEK_DEPTH_32S}, {1},
                        kNoCoi | kNoMask);
    const int nch = c.in.pick(2) ? 3 : 4;
    Shape d = like(g, g.depth == VEK_DEPTH_1U ? VEK_DEPTH_8U : g.depth, nch, nch == 4 ? 4 : 0);
    if (c.in.pick(4) == 0) d.order = VEK_DATA_ORDER_PLANE + VEK_DATA_ORDER_PIXEL - g.order;
    if (c.in.pick(4) == 0) d.mask = 1;
    Relate r;
    r.im = {agreeImage(c, g), agreeImage(c, d)};
    r.outs = {1};
    const float fr = fraction(c), fg = fraction(c), fb = fraction(c);
    r.call = [=](VekImage* const* im) { vekGrayToColor(im[0], im[1], fr, fg, fb); };
    r.alphaKept = true;
    r.coiKept = false;
    r.reach = 0;
    relate(c, r);
}

// A plain copy of m (an 8u or 16u image) holding its values in depth, a
// deeper one.
static VekImage* withDepth(Ctx& c, const VekImage* m, int depth)
{
    Shape s;
    s.depth = depth;
    s.nch = m->nChannels;
    s.alpha = m->alphaChannel;
    s.order = m->dataOrder;
    s.origin = m->origin;
    s.align = m->align;
    s.w = m->width;
    s.h = m->height;
    VekImage* t = (VekImage*)calloc(1, sizeof(VekImage));
    c.headers.push_back(t);
    *t = *m;
    t->depth = depth;
    const int64_t step = (rowBytes(s.w, depth, s.nch, s.order) + s.align - 1) / s.align * s.align;
    const int planes = s.order == VEK_DATA_ORDER_PLANE ? s.nch : 1;
    t->widthStep = (int)step;
    t->imageSize = (int)(step * s.h * planes);
    t->imageData = t->imageDataOrigin = (char*)c.blocks.get((uint64_t)t->imageSize);
    memset(t->imageData, 0, (size_t)t->imageSize);
    if (m->roi) {
        VekROI* r = (VekROI*)malloc(sizeof(VekROI));
        c.rois.push_back(r);
        *r = *m->roi;
        t->roi = r;
    }
    const int64_t elements = rowBytes(s.w, m->depth, s.nch, s.order) / ((m->depth & 0xFF) / 8);
    for (int64_t row = 0; row < (int64_t)s.h * planes; row++)
        for (int64_t e = 0; e < elements; e++) {
            const char* from = m->imageData + row * m->widthStep;
            const uint32_t v = m->depth == VEK_DEPTH_8U ? (uint8_t)from[e] : ((const uint16_t*)from)[e];
            char* to = t->imageData + row * step;
            if (depth == VEK_DEPTH_16U) ((uint16_t*)to)[e] = (uint16_t)v;
            else ((int32_t*)to)[e] = (int32_t)v;
        }
    return t;
}

void agreeColorToGray(Ctx& c)
{
    const int nch = c.in.pick(2) ? 3 : 4;
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S}, {nch}, kNoCoi | kNoMask);
    s.alpha = nch == 4 ? 4 : 0;
    static const int depths[] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U, 0};
    int depth = depths[c.in.pick(count(depths))];
    Shape d = like(s, depth ? depth : s.depth, 1, 0);
    if (c.in.pick(4) == 0) d.mask = 1;
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, d)};
    r.outs = {1};
    r.call = [=](VekImage* const* im) { vekColorToGray(im[0], im[1]); };
    r.reach = 0;
    // The grey value is a function of the three values alone, whatever
    // their depth: the same values in a deeper source give the same grey
    // (not into 1u, whose threshold is the source depth's).
    VekImage* out = r.im[1];
    if (d.depth != VEK_DEPTH_1U && s.depth != VEK_DEPTH_32S)
        r.compose = [=](Ctx& c, const std::vector<VekImage*>& before) {
            const int deeper = s.depth == VEK_DEPTH_8U && c.in.pick(2) ? VEK_DEPTH_16U : VEK_DEPTH_32S;
            VekImage* src = withDepth(c, before[0], deeper);
            VekImage* dst = plainCopy(c, before[1]);
            callTwin("the call on a deeper source", [&] { vekColorToGray(src, dst); });
            sameBytes(deeper == VEK_DEPTH_16U ? "the same values in a 16u source against the call"
                                              : "the same values in a 32s source against the call",
                      dst, (const uint8_t*)out->imageData, (const uint8_t*)dst->imageData);
        };
    relate(c, r);
}

void agreeMpyRCPack2D(Ctx& c)
{
    Shape s = drawShape(c, {VEK_DEPTH_8S, VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F}, {1, 3, 4, 2},
                        kNoMask);
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, s), agreeImage(c, s)};
    r.outs = {2};
    r.call = [=](VekImage* const* im) { vekMpyRCPack2D(im[0], im[1], im[2]); };
    r.tiles = false;   // refused, as vek.h says
    r.alphaKept = true;
    r.inPlace = true;
    r.reach = 0;
    r.coiSplits = true;
    relate(c, r);
}

void agreeRemap(Ctx& c)
{
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_1U, VEK_DEPTH_16U, VEK_DEPTH_32F}, {1, 3, 4, 2},
                        kSmall);
    Shape m = like(s, VEK_DEPTH_32F, 1, 0);
    m.mask = 0;
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, m), agreeImage(c, m), agreeImage(c, s)};
    r.outs = {3};
    // Source coordinates, most inside the source, some a little past it.
    for (int k = 1; k <= 2; k++) {
        VekImage* map = r.im[(size_t)k];
        const float side = k == 1 ? (float)s.w : (float)s.h;
        uint32_t v = c.in.u32();
        float* f = (float*)map->imageData;
        for (int e = 0; e < map->imageSize / 4; e++) {
            v = v * 1103515245u + 12345u;
            f[e] = (float)(v >> 8) / (float)(1u << 24) * (side + 2) - 1;
        }
    }
    const int interpolate = (int)c.in.pick(3);
    r.call = [=](VekImage* const* im) { vekRemap(im[0], im[1], im[2], im[3], interpolate); };
    r.alphaKept = true;
    r.coiSplits = true;
    relate(c, r);
}

// A warp's source and destination, of one shape (its draws are those the
// quadrangle forms' seeds were made with).
static Relate warpPair(Ctx& c, Shape* shape)
{
    // Rows past 2^20 pixels: a warp's six calls on them run past the time
    // limit under the sanitizers.
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_1U, VEK_DEPTH_16U, VEK_DEPTH_32F}, {1, 3, 4, 2},
                        kSmall);
    // A region less than 2 pixels wide or high is refused.
    s.w = std::max(s.w, 2);
    s.h = std::max(s.h, 2);
    if (s.roi) {
        s.rx = std::min(s.rx, s.w - 2);
        s.ry = std::min(s.ry, s.h - 2);
        s.rw = std::max(s.rw, 2);
        s.rh = std::max(s.rh, 2);
    }
    *shape = s;
    return pairOf(c, s);
}

// The region of a shape (its ROI lies inside the image), as a ROI record.
static VekROI shapeRegion(const Shape& s)
{
    return s.roi ? VekROI{0, s.rx, s.ry, s.rw, s.rh} : VekROI{0, 0, 0, s.w, s.h};
}

// A convex quadrangle: the region's corners, each moved inwards by less
// than a quarter of its sides, clockwise from the top left.
static std::vector<double> convexQuad(Ctx& c, const Shape& s)
{
    const VekROI g = shapeRegion(s);
    const double x0 = g.xOffset, y0 = g.yOffset, w = g.width, h = g.height;
    auto in = [&](double side) { return side * (double)c.in.pick(25) / 100; };
    double q[4][2] = {{x0 + in(w), y0 + in(h)}, {x0 + w - in(w), y0 + in(h)},
                      {x0 + w - in(w), y0 + h - in(h)}, {x0 + in(w), y0 + h - in(h)}};
    return std::vector<double>(&q[0][0], &q[0][0] + 8);
}

void agreeWarpQ(Ctx& c, bool perspective)
{
    Shape s;
    Relate r = warpPair(c, &s);
    const int warpFlag = (int)c.in.pick(2), interpolate = (int)c.in.pick(3);
    const std::vector<double> quad = convexQuad(c, s);
    r.call = [=](VekImage* const* im) {
        if (perspective) vekWarpPerspectiveQ(im[0], im[1], (const double(*)[2])quad.data(), warpFlag, interpolate);
        else vekWarpBilinearQ(im[0], im[1], (const double(*)[2])quad.data(), warpFlag, interpolate);
    };
    r.alphaKept = true;
    relate(c, r);
}

void agreeWavelet(Ctx& c, bool decompose)
{
    static const int types[][3] = {{VEK_WT_HAAR, 0, 0}, {VEK_WT_DAUBLET, 2, 0}, {VEK_WT_SYMMLET, 2, 0},
                                   {VEK_WT_COIFLET, 1, 0}, {VEK_WT_BSPLINE, 1, 3},
                                   {VEK_WT_BSPLINEDUAL, 2, 2}, {VEK_WT_DAUBLET, 4, 0}};
    const auto& t = types[c.in.pick(count(types))];
    VekWtKernel* k = (VekWtKernel*)c.blocks.get(sizeof(VekWtKernel));
    memset(k, 0, sizeof *k);
    if (vekWtInit(t[0], t[1], t[2], k) != 0 && vekWtInit(VEK_WT_HAAR, 0, 0, k) != 0)
        fail("vekWtInit refused the Haar wavelet");
    c.wtOwned.push_back(k);
    Shape s = drawShape(c, {VEK_DEPTH_8U}, {1}, kNoCoi | kNoMask | kSmall);
    s.origin = VEK_ORIGIN_TL;
    const int w = s.roi ? s.rw : s.w, h = s.roi ? s.rh : s.h;
    Shape b = like(s, VEK_DEPTH_32F, 1, 0);
    b.roi = false;
    b.order = VEK_DATA_ORDER_PIXEL;
    b.w = (w + 1) / 2;
    b.h = (h + 1) / 2;
    Relate r;
    if (decompose) {
        r.im = {agreeImage(c, s), agreeImage(c, b), agreeImage(c, b), agreeImage(c, b), agreeImage(c, b)};
        r.outs = {1, 2, 3, 4};
        r.call = [=](VekImage* const* im) { vekWtDecompose(k, im[0], im[1], im[2], im[3], im[4]); };
    } else {
        Shape d = s;
        d.roi = false;
        d.w = 2 * b.w;
        d.h = 2 * b.h;
        r.im = {agreeImage(c, b), agreeImage(c, b), agreeImage(c, b), agreeImage(c, b), agreeImage(c, d)};
        r.outs = {4};
        r.call = [=](VekImage* const* im) { vekWtReconstruct(k, im[0], im[1], im[2], im[3], im[4]); };
    }
    // Tiled images are refused (as images of another kind).
    r.tiles = false;
    r.reach = 0;
    relate(c, r);
}

// ---- Warps by coefficients, decimation with a blur, the correlation ---------

void agreeWarp(Ctx& c, WarpForm form)
{
    Shape s;
    Relate r = warpPair(c, &s);
    const int warpFlag = (int)c.in.pick(2), interpolate = (int)c.in.pick(3);
    // The linear part: a turn and two scales (never singular), a shear
    // whose 1 - xShear x yShear is not 0, or a turn alone; its shift keeps
    // the region's centre near itself, so that most of the destination
    // reads the source.
    static const double angles[] = {0, 90, 30, -45, 180, 270, 735, 12.5, -90};
    static const double scales[] = {1, 0.5, 2, -1, 0.75, 1.5, 1e-3, 1e3};
    static const double shears[] = {0, 0.5, -0.25, 1, 0.1, -1, 2};
    const double angle = angles[c.in.pick(count(angles))];
    const double turn = angle / 180 * 3.141592653589793;
    double a = std::cos(turn), b = std::sin(turn), d = -b, e = a;
    if (form == kWarpAffine) {
        const double sx = scales[c.in.pick(count(scales))], sy = scales[c.in.pick(count(scales))];
        a *= sx;
        d *= sx;
        b *= sy;
        e *= sy;
    } else if (form == kWarpShear) {
        a = e = 1;
        b = shears[c.in.pick(count(shears))];
        d = shears[c.in.pick(count(shears))];
        if (b * d == 1) d = 0;
    }
    const VekROI g = shapeRegion(s);
    const double cx = g.xOffset + g.width / 2.0, cy = g.yOffset + g.height / 2.0;
    const double dx = ((int)c.in.pick(9) - 4) * g.width / 8.0, dy = ((int)c.in.pick(9) - 4) * g.height / 8.0;
    const double tx = cx - (a * cx + b * cy) + dx, ty = cy - (d * cx + e * cy) + dy;
    std::vector<double> k = {a, b, tx, d, e, ty};
    if (form == kWarpBilinear || form == kWarpPerspective) {
        // The coefficients that take the region onto a convex quadrangle
        // inside it (warpFlag 0: the source's region onto the destination's
        // quadrangle; 1: the destination's region onto the source's).
        const std::vector<double> q = convexQuad(c, s);
        k.assign(form == kWarpBilinear ? 8 : 9, 0);
        callTwin("the coefficients of a convex quadrangle", [&] {
            if (form == kWarpBilinear) vekGetBilinearTransformROI(&g, (double(*)[4])k.data(), (const double(*)[2])q.data());
            else vekGetPerspectiveTransformROI(&g, (double(*)[3])k.data(), (const double(*)[2])q.data());
        });
    }
    r.call = [=](VekImage* const* im) {
        switch (form) {
        case kWarpAffine: vekWarpAffine(im[0], im[1], (const double(*)[3])k.data(), interpolate); break;
        case kWarpShear: vekShear(im[0], im[1], b, d, tx, ty, interpolate); break;
        case kWarpRotate: vekRotate(im[0], im[1], angle, tx, ty, interpolate); break;
        case kWarpBilinear: vekWarpBilinear(im[0], im[1], (const double(*)[4])k.data(), warpFlag, interpolate); break;
        case kWarpPerspective: vekWarpPerspective(im[0], im[1], (const double(*)[3])k.data(), warpFlag, interpolate); break;
        }
    };
    r.alphaKept = true;
    relate(c, r);
}

void agreeDecimateBlur(Ctx& c)
{
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_1U, VEK_DEPTH_16U, VEK_DEPTH_32F}, {1, 3, 4, 2});
    Relate r = pairOf(c, s);
    static const int fractions[][2] = {{1, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 3}, {5, 8}};
    const auto& fx = fractions[c.in.pick(count(fractions))];
    const auto& fy = fractions[c.in.pick(count(fractions))];
    const int interpolate = (int)c.in.pick(4);
    // A mask side of 0 counts as 1.
    const int mw = c.in.pick(8) ? kernelSide(c) : 0, mh = c.in.pick(8) ? kernelSide(c) : 0;
    // The blur's work: its temporary has the source's shape.
    noteWindow(c, r, mw, mh);
    c.work.dst = r.im[0];
    r.call = [=](VekImage* const* im) {
        vekDecimateBlur(im[0], im[1], fx[0], fx[1], fy[0], fy[1], interpolate, mw, mh);
    };
    r.alphaKept = true;
    // vek.h does not say the resize leaves what the destination's mask clears.
    r.maskKept = false;
    // The blur reads around the source's ROI, the resize inside it.
    r.reach = std::max(mw, mh);
    r.coiSplits = true;
    relate(c, r);
}

// ---- Decimation, resizing and zooming ------------------------------------------

// Whether an output of the map k * num / den (k < m) lies halfway between
// two samples, where nearest may take either.
static bool halfway(int64_t num, int64_t den, int m)
{
    for (int64_t k = 0; k < m && den > 1; k++)
        if (2 * ((k * num) % den) == den) return true;
    return false;
}

// Fails where a and b, pixels of m's layout, differ by more than tol in an
// 8u or 16u element (other depths as sameBytes).
static void nearBytes(const char* relation, const VekImage* m, const uint8_t* a, const uint8_t* b, int tol)
{
    if (tol == 0 || (m->depth != VEK_DEPTH_8U && m->depth != VEK_DEPTH_16U)) {
        sameBytes(relation, m, a, b);
        return;
    }
    std::vector<uint8_t> near(b, b + pixelBytes(m));
    const size_t n = pixelBytes(m);
    if (m->depth == VEK_DEPTH_8U) {
        for (size_t k = 0; k < n; k++)
            if (std::abs((int)a[k] - (int)b[k]) <= tol) near[k] = a[k];
    } else {
        for (size_t k = 0; k + 1 < n; k += 2) {
            uint16_t x, y;
            memcpy(&x, a + k, 2);
            memcpy(&y, b + k, 2);
            if (std::abs((int)x - (int)y) <= tol) memcpy(&near[k], &x, 2);
        }
    }
    sameBytes(relation, m, a, near.data());
}

// Whether every value of a 32f image is finite and of a size whose sums
// keep their order's rounding small.
static bool tameFloats(const VekImage* m)
{
    if (m->depth != VEK_DEPTH_32F) return true;
    const float* f = (const float*)m->imageData;
    for (size_t k = 0; k < pixelBytes(m) / 4; k++)
        if (!(std::fabs(f[k]) <= 1e6f)) return false;
    return true;
}

void agreeResample(Ctx& c, int form)
{
    // Fractions whose steps a decimation takes exactly or whose outputs
    // never lie exactly between two samples (their denominators odd or
    // powers of two).
    static const int down[][2] = {{1, 1}, {1, 2}, {2, 3}, {3, 4}, {1, 3}, {5, 8}, {3, 5}};
    static const int up[][2] = {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {5, 4}, {4, 3}, {5, 2}};
    int f[2][2];
    for (auto& fr : f) {
        const bool grows = form == kZoom || (form == kResize && c.in.pick(2));
        const int* p = grows ? up[c.in.pick(count(up))] : down[c.in.pick(count(down))];
        fr[0] = p[0];
        fr[1] = p[1];
    }
    const int xd = f[0][0], xs = f[0][1], yd = f[1][0], ys = f[1][1];
    const bool grows = xd > xs || yd > ys;
    // Long rows only where the call shrinks them.
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_1U, VEK_DEPTH_16U, VEK_DEPTH_32F}, {1, 3, 4, 2},
                        kNoMask | (grows ? kSmall : 0));
    const int interpolate = (int)c.in.pick(form == kZoom ? 3 : 4);
    const int w = s.roi ? s.rw : s.w, h = s.roi ? s.rh : s.h;
    auto outputs = [&](int n, int d, int sr) {
        return form == kDecimate ? (int)(n * ((double)d / sr) + 0.0001) : (int)((int64_t)n * d / sr);
    };
    const int nx = outputs(w, xd, xs), ny = outputs(h, yd, ys);
    // The destination: the source's layout, a ROI of the outputs' size or
    // a little more or less (or the whole image of that size), a channel
    // of interest where the source has one.
    Shape d = s;
    static const int extra[] = {0, 0, 1, 3, -1};
    d.roi = c.in.pick(2) != 0;
    d.rx = d.roi ? (int)c.in.pick(4) : 0;
    d.ry = d.roi ? (int)c.in.pick(4) : 0;
    d.rw = std::max(1, nx + extra[c.in.pick(count(extra))]);
    d.rh = std::max(1, ny + extra[c.in.pick(count(extra))]);
    d.w = d.rx + d.rw + (d.roi ? (int)c.in.pick(3) : 0);
    d.h = d.ry + d.rh + (d.roi ? (int)c.in.pick(3) : 0);
    d.coi = s.coi ? 1 + (int)c.in.pick((unsigned)s.nch) : 0;
    if (d.coi && !d.roi) {
        d.roi = true;
        d.rx = d.ry = 0;
        d.rw = d.w;
        d.rh = d.h;
    }
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, d)};
    r.outs = {1};
    r.call = [=](VekImage* const* im) {
        if (form == kDecimate) vekDecimate(im[0], im[1], xd, xs, yd, ys, interpolate);
        else if (form == kResize) vekResize(im[0], im[1], xd, xs, yd, ys, interpolate);
        else vekZoom(im[0], im[1], xd, xs, yd, ys, interpolate);
    };
    // Decimation writes the alpha channel; resizing and zooming keep it.
    r.alphaKept = form != kDecimate;
    r.maskKept = false;
    r.coiSplits = true;
    // Decimation's neighbourhoods move inside the image, not the ROI; its
    // cubic 32f results are clamped to a range of the whole source.
    r.reach = form != kDecimate ? 0 : s.depth == VEK_DEPTH_32F && interpolate == 2 ? -1 : 3;
    const VekImage* out = r.im[1];
    const int nearest = s.depth == VEK_DEPTH_1U || interpolate == 0;
    r.compose = [=](Ctx& c, const std::vector<VekImage*>& before) {
        const VekImage* src = before[0];
        const VekImage* dst = before[1];
        if (src->origin != VEK_ORIGIN_TL || !tameFloats(src)) return;
        // The mirror: the outputs written along the axis read positions
        // that lie symmetrically in the source, the source's ROI moved to
        // where the mirror puts them, the destination's cut to the outputs
        // written and moved likewise.
        const int axis = (int)c.in.pick(2);
        const int num = axis ? ys : xs, den = axis ? yd : xd;
        const int side = axis ? src->height : src->width, dside = axis ? dst->height : dst->width;
        const int o = axis ? (src->roi ? src->roi->yOffset : 0) : (src->roi ? src->roi->xOffset : 0);
        const int len = axis ? h : w, n = axis ? ny : nx;
        const int od = axis ? (dst->roi ? dst->roi->yOffset : 0) : (dst->roi ? dst->roi->xOffset : 0);
        const int dlen = axis ? (dst->roi ? dst->roi->height : dst->height) : (dst->roi ? dst->roi->width : dst->width);
        const int m = std::min(n, dlen);
        if (m <= 0) return;
        int64_t o2;
        if (form == kDecimate) {
            // Decimation reads k * num / den from the ROI's origin (super-
            // sampling the footprint from there to the next).
            const int64_t span = (int64_t)(interpolate == 3 ? m : m - 1) * num;
            if (span % den) return;
            if (nearest && halfway(num, den, m)) return;
            o2 = (int64_t)side - (interpolate == 3 ? 0 : 1) - o - span / den;
        } else {
            // Corner to corner: the map is symmetric when every output is
            // written (one output reads the first sample).
            if (m != n || (n == 1 && len > 1)) return;
            if (nearest && n > 1 && halfway(len - 1, n - 1, n)) return;
            o2 = (int64_t)side - o - len;
        }
        if (o2 < 0 || o2 + len > side) return;
        VekROI rs = src->roi ? *src->roi : VekROI{0, 0, 0, src->width, src->height};
        VekROI rd = dst->roi ? *dst->roi : VekROI{0, 0, 0, dst->width, dst->height};
        (axis ? rs.yOffset : rs.xOffset) = (int)o2;
        (axis ? rd.yOffset : rd.xOffset) = dside - od - m;
        (axis ? rd.height : rd.width) = m;
        VekImage* ms = mirrorCopy(c, src, (const uint8_t*)src->imageData, axis, &rs);
        VekImage* md = mirrorCopy(c, dst, (const uint8_t*)dst->imageData, axis, &rd);
        callTwin("the call on the mirrored images", [&] {
            if (form == kDecimate) vekDecimate(ms, md, xd, xs, yd, ys, interpolate);
            else if (form == kResize) vekResize(ms, md, xd, xs, yd, ys, interpolate);
            else vekZoom(ms, md, xd, xs, yd, ys, interpolate);
        });
        const VekImage* back = mirrorCopy(c, out, (const uint8_t*)out->imageData, axis, nullptr);
        // Cubic and super-sampling weights are rounded in double, each side
        // its own way: a value halfway between two integers may round
        // either way.
        nearBytes(axis == 0 ? "the call on the images mirrored left to right against its result mirrored"
                            : "the call on the images mirrored top to bottom against its result mirrored",
                  md, (const uint8_t*)back->imageData, (const uint8_t*)md->imageData,
                  nearest || interpolate == 1 ? 0 : 1);

        // vekRemap's nearest neighbour reads trunc(x + 0.5 + 1e-7), the
        // resize's nearest the nearest sample: maps of the resize's
        // positions, none halfway, give its result. Small sources: a float
        // holds their positions to far less than the distance to halfway.
        // The resize samples a 1u source by the interpolation asked for (the
        // remap and the zoom by nearest): nearest only.
        if (form != kResize || interpolate != 0 || src->width > 256 || src->height > 256) return;
        if ((nx > 1 && halfway(w - 1, nx - 1, nx)) || (ny > 1 && halfway(h - 1, ny - 1, ny))) return;
        const int mx = std::min(nx, dst->roi ? dst->roi->width : dst->width);
        const int my = std::min(ny, dst->roi ? dst->roi->height : dst->height);
        if (mx <= 0 || my <= 0) return;
        Shape ms2;
        ms2.depth = VEK_DEPTH_32F;
        ms2.w = mx;
        ms2.h = my;
        VekImage* xmap = agreeImage(c, ms2);
        VekImage* ymap = agreeImage(c, ms2);
        xmap->maskROI = ymap->maskROI = nullptr;
        const int sx = src->roi ? src->roi->xOffset : 0, sy = src->roi ? src->roi->yOffset : 0;
        for (int y = 0; y < my; y++)
            for (int x = 0; x < mx; x++) {
                const double px = nx > 1 ? (double)((int64_t)x * (w - 1)) / (nx - 1) : 0;
                const double py = ny > 1 ? (double)((int64_t)y * (h - 1)) / (ny - 1) : 0;
                ((float*)(xmap->imageData + (int64_t)y * xmap->widthStep))[x] = (float)(sx + px);
                ((float*)(ymap->imageData + (int64_t)y * ymap->widthStep))[x] = (float)(sy + py);
            }
        VekImage* rsrc = plainCopy(c, src);
        VekImage* rdst = plainCopy(c, dst);
        callTwin("the remap of the resize's positions", [&] { vekRemap(rsrc, xmap, ymap, rdst, 0); });
        sameBytes("the resize against the remap of its positions, nearest", rdst,
                  (const uint8_t*)out->imageData, (const uint8_t*)rdst->imageData);
    };
    relate(c, r);
}

void agreeNormCrossCorr(Ctx& c)
{
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S,
                            VEK_DEPTH_32F}, {1, 3, 4, 2});
    // The template: the source's depth, channels and data order, a few
    // pixels, no ROI (its channel of interest would count only where the
    // source and destination have none) and no mask.
    Shape t = like(s, s.depth, s.nch, s.alpha);
    t.roi = false;
    t.mask = 0;
    t.w = 1 + (int)c.in.pick(9);
    t.h = 1 + (int)c.in.pick(9);
    Relate r;
    r.im = {agreeImage(c, t), agreeImage(c, s), agreeImage(c, s)};
    r.outs = {2};
    c.work.tmpl = r.im[0];
    c.work.src = r.im[1];
    c.work.dst = r.im[2];
    c.work.calls = kAgreeingCalls;
    r.call = [](VekImage* const* im) { vekNormCrossCorr(im[0], im[1], im[2]); };
    r.alphaKept = true;
    // A position either mask clears gets 0.
    r.maskKept = false;
    r.reach = std::max(t.w, t.h);
    relate(c, r);
}

} // namespace vekapi

namespace vekapi {

void agreeReduceBits(Ctx& c)
{
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S}, {1, 3, 4, 2});
    // A destination no deeper than the source, or 1u of one channel.
    std::vector<int> depths = {VEK_DEPTH_8U};
    if (s.depth != VEK_DEPTH_8U) depths.push_back(VEK_DEPTH_16U);
    if (s.depth == VEK_DEPTH_32S) depths.push_back(VEK_DEPTH_32S);
    if (s.nch == 1) depths.push_back(VEK_DEPTH_1U);
    Shape d = s;
    d.depth = drawOf(c, depths);
    // Error diffusion first: the seeds' first choices take its vector pass.
    static const int dithers[] = {VEK_DITHER_FS, VEK_DITHER_BAYER, VEK_DITHER_NONE,
                                  VEK_DITHER_JJH, VEK_DITHER_STUCKEY};
    const int dither = dithers[c.in.pick(count(dithers))];
    const int noise = c.in.pick(3) ? (int)c.in.pick(101) : 0;
    const int levels = 2 + (int)(c.in.pick(2) ? c.in.pick(15) : c.in.u32() % 100000);
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, d)};
    r.outs = {1};
    r.call = [=](VekImage* const* im) { vekReduceBits(im[0], im[1], noise, dither, levels); };
    // A fourth channel keeps its values: the alpha channel among them.
    r.alphaKept = true;
    r.reach = 0;
    relate(c, r);
}

// The alpha functions' images: 8u or 16u, an alpha channel (the last) or
// none.
static Shape alphaShape(Ctx& c, unsigned no)
{
    Shape s = drawShape(c, {VEK_DEPTH_8U, VEK_DEPTH_16U}, {1, 2, 3, 4}, no | kNoAlpha);
    s.alpha = s.nch > 1 && c.in.pick(3) ? s.nch : 0;
    return s;
}

// A constant alpha: the depth's range, past it (lowered to the maximum), or
// the pixel's own alpha (negative) where there is an alpha channel.
static int alphaValue(Ctx& c, const Shape& s)
{
    const int max = s.depth == VEK_DEPTH_8U ? 255 : 65535;
    switch (c.in.pick(4)) {
    case 0: return s.alpha ? -1 - (int)c.in.pick(2) : max;
    case 1: return (int)(c.in.u32() % (unsigned)(max + 1));
    case 2: return c.in.pick(2) ? 0 : INT_MAX;
    default: return (int)c.in.pick(256);
    }
}

void agreePreMultiplyAlpha(Ctx& c)
{
    const Shape s = alphaShape(c, 0);
    const int alpha = alphaValue(c, s);
    Relate r;
    r.im = {agreeImage(c, s)};
    r.outs = {0};
    r.call = [=](VekImage* const* im) { vekPreMultiplyAlpha(im[0], alpha); };
    // A constant alpha goes to the alpha channel whatever the channel of
    // interest.
    r.coiKept = alpha < 0;
    r.reach = 0;
    relate(c, r);
}

void agreeAlphaCompositeC(Ctx& c)
{
    const Shape s = alphaShape(c, 0);
    const int type = (int)c.in.pick(6), aA = alphaValue(c, s), aB = alphaValue(c, s);
    const int premul = (int)c.in.pick(2), divide = (int)c.in.pick(2);
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, s), agreeImage(c, s)};
    r.outs = {2};
    r.call = [=](VekImage* const* im) {
        vekAlphaCompositeC(im[0], im[1], im[2], type, aA, aB, premul, divide);
    };
    r.alphaKept = true;
    r.reach = 0;
    relate(c, r);
}

void agreeAlphaComposite(Ctx& c)
{
    // The result alpha goes to the destination's alpha channel whatever a
    // channel of interest says: none.
    Shape s = alphaShape(c, kNoCoi);
    // One form in three premultiplied A over B, each with its alpha channel
    // last, no alpha images: whole pixels at once, in rows long enough for
    // the vector kernels (a ROI drawn stays inside).
    const bool over = s.nch > 1 && c.in.pick(3) == 0;
    if (over) {
        s.alpha = s.nch;
        s.order = VEK_DATA_ORDER_PIXEL;
        s.w = std::max(s.w, 24 + (int)c.in.pick(41));
    }
    const int type = over ? VEK_COMPOSITE_OVER : (int)c.in.pick(6);
    const int premul = over ? 1 : (int)c.in.pick(2), divide = over ? 0 : (int)c.in.pick(2);
    // Alpha images: one channel of the operands' depth over a ROI of the
    // same size; their masks do not count, so they have none. A needs one
    // where it has no alpha channel.
    Shape a = like(s, s.depth, 1, 0);
    a.mask = 0;
    const bool withA = !over && (!s.alpha || c.in.pick(3) == 0);
    const bool withB = !over && c.in.pick(3) == 0, withD = !over && c.in.pick(3) == 0;
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, s), agreeImage(c, s)};
    r.outs = {2};
    const int ia = withA ? (int)r.im.size() : -1;
    if (withA) r.im.push_back(agreeImage(c, a));
    const int ib = withB ? (int)r.im.size() : -1;
    if (withB) r.im.push_back(agreeImage(c, a));
    const int id = withD ? (int)r.im.size() : -1;
    if (withD) {
        r.outs.push_back(id);
        r.im.push_back(agreeImage(c, a));
    }
    r.call = [=](VekImage* const* im) {
        vekAlphaComposite(im[0], im[1], im[2], type, ia < 0 ? nullptr : im[ia], ib < 0 ? nullptr : im[ib],
                          id < 0 ? nullptr : im[id], premul, divide);
    };
    r.reach = 0;
    relate(c, r);
}

} // namespace vekapi

namespace vekapi {

void agreeDCT(Ctx& c)
{
    // Any depth pair but 1u; a 32f destination past 16 pixels a side takes
    // the transform through the FFT.
    const std::vector<int> depths = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S,
                                     VEK_DEPTH_32S, VEK_DEPTH_32F};
    Shape s = drawShape(c, depths, {1, 3, 4, 2}, kSmall);
    // Mostly wider and higher than 16 (a ROI drawn stays inside).
    if (c.in.pick(4)) {
        s.w = std::max(s.w, 17 + (int)c.in.pick(48));
        s.h = std::max(s.h, 17 + (int)c.in.pick(48));
    }
    Shape d = s;
    d.depth = c.in.pick(2) ? drawOf(c, depths) : VEK_DEPTH_32F;
    const int flags = (c.in.pick(2) ? VEK_DCT_Forward : VEK_DCT_Inverse) |
                      (c.in.pick(2) ? VEK_DCT_UseInpBuf : 0);
    Relate r;
    r.im = {agreeImage(c, s), agreeImage(c, d)};
    r.outs = {1};
    r.call = [=](VekImage* const* im) { vekDCT2D(im[0], im[1], flags); };
    r.alphaKept = true;
    r.maskKept = false;   // masks do not apply
    r.reach = 0;
    r.coiSplits = true;
    // The transform is orthonormal and integer results are rounded to the
    // nearest: the inverse of an 8-bit block's forward transform into 32f
    // gives the block back (single precision holds its coefficients to far
    // less than half a unit).
    VekImage* out = r.im[1];
    if ((flags & VEK_DCT_Forward) && d.depth == VEK_DEPTH_32F &&
        (s.depth == VEK_DEPTH_8U || s.depth == VEK_DEPTH_8S))
        r.compose = [=](Ctx& c, const std::vector<VekImage*>& before) {
            VekImage* spectrum = plainCopy(c, out);
            VekImage* back = plainCopy(c, before[0]);
            callTwin("the inverse transform", [&] { vekDCT2D(spectrum, back, VEK_DCT_Inverse); });
            sameBytes("the inverse of the forward transform against the source", back,
                      (const uint8_t*)before[0]->imageData, (const uint8_t*)back->imageData);
        };
    relate(c, r);
}

// ---- Setting, exchange, noise, bitonal conversion, histograms, statistics -------

void agreeWritten(Ctx& c, const std::vector<int>& depths, int n, bool alphaKept, const Call& call)
{
    Shape s = drawShape(c, depths, {1, 3, 4, 2});
    Relate r;
    for (int k = 0; k < n; k++) {
        r.im.push_back(agreeImage(c, s));
        r.outs.push_back(k);
    }
    r.call = call;
    r.alphaKept = alphaKept;
    r.reach = 0;
    relate(c, r);
}

void agreeNoise(Ctx& c)
{
    VekNoiseParam p;
    const uint32_t seed = c.in.u32();
    static const int ints[][2] = {{0, 0}, {-10, 10}, {0, 255}, {INT_MIN, INT_MAX}, {5, 3}, {-300, 70000}};
    static const float floats[][2] = {{0, 1}, {-1, 1}, {0.5f, 1e6f}, {-1e30f, 1e30f}, {100, 2}};
    const auto& ni = ints[c.in.pick(count(ints))];
    const auto& nf = floats[c.in.pick(count(floats))];
    // Low not above high, a deviation not below 0: a usable record.
    switch (c.in.pick(4)) {
    case 0: vekNoiseUniformInit(&p, seed, std::min(ni[0], ni[1]), std::max(ni[0], ni[1])); break;
    case 1: vekNoiseUniformInitFP(&p, seed, std::min(nf[0], nf[1]), std::max(nf[0], nf[1]) + 1); break;
    case 2: vekNoiseGaussianInit(&p, seed, ni[0], std::abs(ni[1] % 1000)); break;
    default: vekNoiseGaussianInitFP(&p, seed, nf[0], std::fabs(nf[1])); break;
    }
    if (p.noise == 0) fail("a noise initialiser refused a valid record");
    agreeWritten(c, {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F},
                 1, true, [p](VekImage* const* im) { vekNoiseImage(im[0], &p); });
}

// The smallest and largest value of an integer depth.
static void depthRange(int depth, int* lo, int* hi)
{
    switch (depth) {
    case VEK_DEPTH_1U: *lo = 0; *hi = 1; break;
    case VEK_DEPTH_8U: *lo = 0; *hi = 255; break;
    case VEK_DEPTH_8S: *lo = -128; *hi = 127; break;
    case VEK_DEPTH_16U: *lo = 0; *hi = 65535; break;
    case VEK_DEPTH_16S: *lo = -32768; *hi = 32767; break;
    default: *lo = INT_MIN; *hi = INT_MAX; break;
    }
}

void agreeBitonalToGray(Ctx& c)
{
    Shape d = drawShape(c, kIntDepths, {1, 3, 4, 2});
    Relate r;
    r.im = {agreeImage(c, like(d, VEK_DEPTH_1U, 1, 0)), agreeImage(c, d)};
    r.outs = {1};
    int lo, hi;
    depthRange(d.depth, &lo, &hi);
    // A 1u destination takes a copy or an inversion; others any scales of
    // their depth.
    auto scale = [&] {
        const int v[] = {lo, hi, 0, 1, (int)(lo + ((int64_t)hi - lo) * c.in.byte() / 255)};
        return v[c.in.pick(count(v))];
    };
    int zero = scale(), one = scale();
    if (d.depth == VEK_DEPTH_1U) one = 1 - zero;
    r.call = [=](VekImage* const* im) { vekBitonalToGray(im[0], im[1], zero, one); };
    r.alphaKept = true;
    r.reach = 0;
    relate(c, r);
}

// A look-up table record for each channel of an image of the depth: keys
// rising within 0..levels, values and factors of every record's length.
struct Tables {
    std::vector<VekLUT> recs;
    std::vector<std::vector<int>> keys, values, factors;
};
static std::shared_ptr<Tables> agreeTables(Ctx& c, int depth, int nch, bool counts)
{
    const int levels = depth == VEK_DEPTH_1U ? 2 : depth == VEK_DEPTH_8U ? 256 : 65536;
    auto t = std::make_shared<Tables>();
    t->recs.resize((size_t)nch);
    t->keys.resize((size_t)nch);
    t->values.resize((size_t)nch);
    t->factors.resize((size_t)nch);
    for (int ch = 0; ch < nch; ch++) {
        // Most often the most bins (the first choice), up to 16.
        const int num = 1 + std::min(levels, 16) - (int)c.in.pick((unsigned)std::min(levels, 16));
        // Bins over every level (so that every value counts), or over a
        // part of them.
        const bool every = c.in.pick(2) == 0;
        const int start = every ? 0 : (int)c.in.pick((unsigned)(levels + 2 - num));
        const int gap = std::max(1, (levels - start) / (num - 1));
        int key = start;
        for (int k = 0; k < num; k++) {
            t->keys[ch].push_back(every ? (int)((int64_t)k * levels / (num - 1)) : key);
            // Past the gap of 1 each later key needs, what is spare.
            const int spare = levels - key - (num - 1 - k);
            if (k + 1 < num) key += 1 + (int)c.in.pick((unsigned)std::min(gap, spare) + 1);
            t->values[ch].push_back(counts ? (int)c.in.byte() : c.in.pick(4) ? (int)c.in.byte() * 257 : c.i());
            t->factors[ch].push_back((int)c.in.pick(9) - 4);
        }
        VekLUT& l = t->recs[ch];
        l.num = num;
        l.key = t->keys[ch].data();
        l.value = t->values[ch].data();
        l.factor = t->factors[ch].data();
        l.interpolateType = (int)c.in.pick(2);
    }
    return t;
}

// Calls fn with copies of the records whose values it may write, and gives
// those values after it: each call, each thread, its own.
static std::vector<double> withTables(const Tables& t, const std::function<void(VekLUT**)>& fn)
{
    std::vector<VekLUT> recs = t.recs;
    std::vector<std::vector<int>> values = t.values;
    std::vector<VekLUT*> p;
    for (size_t k = 0; k < recs.size(); k++) {
        recs[k].value = values[k].data();
        p.push_back(&recs[k]);
    }
    fn(p.data());
    std::vector<double> out;
    for (auto& v : values) out.insert(out.end(), v.begin(), v.end());
    return out;
}

void agreeLookUp(Ctx& c, int form)
{
    const std::vector<int> depths = form == 0 ? std::vector<int>{VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U}
                                              : std::vector<int>{VEK_DEPTH_8U, VEK_DEPTH_16U};
    Shape s = drawShape(c, depths, {1, 3, 4, 2});
    std::shared_ptr<Tables> t = agreeTables(c, s.depth, s.nch, form != 1);
    Relate r;
    r.im = {agreeImage(c, s)};
    r.alphaKept = true;
    r.reach = 0;
    if (form == 0) {
        r.measure = [t](VekImage* const* im) {
            return withTables(*t, [&](VekLUT** l) { vekComputeHisto(im[0], l); });
        };
        r.readsSelected = true;
        relate(c, r);
        return;
    }
    r.im.push_back(agreeImage(c, s));
    r.outs = {1};
    if (form == 1) {
        r.call = [t](VekImage* const* im) {
            withTables(*t, [&](VekLUT** l) { vekContrastStretch(im[0], im[1], l); });
        };
        r.inPlace = true;
        r.coiSplits = true;
    } else {
        // The equalized histogram goes to the records: a measure. vek.h
        // has no in-place form of it.
        r.measure = [t](VekImage* const* im) {
            return withTables(*t, [&](VekLUT** l) { vekHistoEqualize(im[0], im[1], l); });
        };
    }
    relate(c, r);
}

void agreeMeasure(Ctx& c, const std::vector<int>& depths, int images, bool coiNeeded, Relate r,
                  const std::vector<int>& summed)
{
    Shape s = drawShape(c, depths, {1, 3, 4, 2});
    if (coiNeeded && s.nch > 1 && s.coi == 0) {
        if (!s.roi) {
            s.roi = true;
            s.rx = s.ry = 0;
            s.rw = s.w;
            s.rh = s.h;
        }
        s.coi = 1 + (int)c.in.pick((unsigned)s.nch);
    }
    r.im.clear();
    for (int k = 0; k < images; k++) r.im.push_back(agreeImage(c, s));
    r.readsSelected = true;
    // Sums in double run in another order on the wide kernels and over
    // tiles.
    if (std::find(summed.begin(), summed.end(), s.depth) != summed.end()) r.measureBound = kFloatBound;
    relate(c, r);
}

void agreeGetPixel(Ctx& c)
{
    Shape s = drawShape(c, kAllDepths, {1, 3, 4, 2});
    Relate r;
    r.im = {agreeImage(c, s)};
    const int x = (int)c.in.pick((unsigned)s.w), y = (int)c.in.pick((unsigned)s.h);
    r.measure = [x, y](VekImage* const* im) {
        uint8_t p[16];
        memset(p, 0xEE, sizeof p);
        vekGetPixel(im[0], x, y, p);
        return std::vector<double>(p, p + sizeof p);
    };
    // The one pixel, y counted from the image's origin; ROI and mask play
    // no part.
    r.readsSelected = true;
    r.reads = [x, y](const VekImage* m, int px, int row, int) {
        return px == x && row == (m->origin == VEK_ORIGIN_BL ? m->height - 1 - y : y);
    };
    relate(c, r);
}

} // namespace vekapi
