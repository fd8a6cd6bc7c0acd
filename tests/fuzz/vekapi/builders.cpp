// The arguments of libvek's entry points as the fuzzer builds them from its
// input: images of every depth, channel count, data order, origin and
// alignment, sides from 1 to INT_MAX (and 0, -1, INT_MIN), plain (pixel
// memory only when small) or tiled (a callback that serves bounds-checked
// tiles, gives no data, is NULL, or throws on a read or on a release), ROIs
// and channels of interest at both ends and past them, masks; DIB blocks;
// kernels, taps, wavelet kernels, look-up tables, coefficients.
#include "builders.h"

#include <stdio.h>
#include <string.h>

#include <stdexcept>
#include <type_traits>

namespace vekapi {

// ---- Tiled images ------------------------------------------------------------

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

VekImage* Ctx::mask(int w, int h)
{
    Reader& r = in;
    VekImage* m = (VekImage*)calloc(1, sizeof(VekImage));
    headers.push_back(m);
    int depth = r.pick(3) == 0 ? VEK_DEPTH_1U : VEK_DEPTH_8U;
    if (r.pick(4) == 0) { w = side(); h = side(); }
    m->nSize = sizeof(VekImage);
    m->nChannels = 1;
    m->depth = depth;
    memcpy(m->colorModel, "GRAY", 4);
    memcpy(m->channelSeq, "GRAY", 4);
    m->align = 4;
    m->width = w;
    m->height = h;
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
    if (head + body > (1ull << 34)) {
        c.skip = true;
        return d;
    }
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
// the input, and a channel past the fourth takes channel % 4's record. A
// table of 256 or 65536 counts for each of more than 4096 channels is valid
// work past the time limit: declined.
VekLUT** luts(Ctx& c, const VekImage* img)
{
    if (c.in.pick(16) == 15) return nullptr;
    const int n = img && img->nChannels > 4 ? img->nChannels : 4;
    if (n > 4096) {
        c.skip = true;
        return nullptr;
    }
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
    VekROI* roi = c.in.pick(3) == 0 ? vekCreateROI(c.small(), c.small(), c.small(), c.side(),
                                                   c.side()) : nullptr;
    VekImage* m = vekCreateImageHeader(nch, 0, depth, "RGB", "BGR", (int)c.in.pick(2),
                                       (int)c.in.pick(2), kAligns[c.in.pick(count(kAligns))],
                                       c.side(), c.side(), roi, nullptr, nullptr, nullptr);
    if (!m && roi) vekDeleteROI(roi);
    return m;
}

} // namespace vekapi
