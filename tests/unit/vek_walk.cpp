// The element walker, seen through vekSet and vekCopy: ROI clipping,
// channel of interest and alpha channel, masks, and tiled images served by
// a small tile store of this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace vek_walk {

namespace {

const int VEKWALK_PIX = VEK_DATA_ORDER_PIXEL, VEKWALK_PLANE = VEK_DATA_ORDER_PLANE;

class Walker : public VekQuietTest {};

// ---- Images and elements, by the layout rules, independent of the library --

int bitsOf(int depth) { return depth & 0xFF; }

// vekSet fills the integer depths and vekSetFP 32f: the walk is the same.
void walkSetValue(VekImage* img, int value)
{
    if (img && img->depth == VEK_DEPTH_32F) vekSetFP(img, (float)value);
    else vekSet(img, value);
}

VekImage* makeImage(int nChannels, int alpha, int depth, int order, int align, int width,
                    int height)
{
    VekImage* img = vekCreateImageHeader(nChannels, alpha, depth, "TEST", "test", order,
                                         VEK_ORIGIN_TL, align, width, height, nullptr,
                                         nullptr, nullptr, nullptr);
    if (img) vekAllocateImage(img, 1, 0);
    return img;
}

VekImage* makeMask(int width, int height)
{
    return makeImage(1, 0, VEK_DEPTH_1U, VEKWALK_PIX, 4, width, height);
}

char* rowOf(const VekImage* img, int y, int c)
{
    int planeRow = img->dataOrder == VEKWALK_PLANE && img->depth != VEK_DEPTH_1U ? c * img->height : 0;
    return img->imageData + (int64_t)(planeRow + y) * img->widthStep;
}

uint32_t get(const VekImage* img, int x, int y, int c)
{
    const unsigned char* row = (const unsigned char*)rowOf(img, y, c);
    if (img->depth == VEK_DEPTH_1U) return (row[x / 8] >> (7 - x % 8)) & 1;
    int e = bitsOf(img->depth) / 8;
    int index = img->dataOrder == VEKWALK_PIX ? x * img->nChannels + c : x;
    uint32_t v = 0;
    std::memcpy(&v, row + index * e, e);
    return v;
}

void put(VekImage* img, int x, int y, int c, uint32_t v)
{
    unsigned char* row = (unsigned char*)rowOf(img, y, c);
    if (img->depth == VEK_DEPTH_1U) {
        unsigned char bit = (unsigned char)(0x80 >> (x % 8));
        row[x / 8] = (unsigned char)((v & 1) ? row[x / 8] | bit : row[x / 8] & ~bit);
        return;
    }
    int e = bitsOf(img->depth) / 8;
    int index = img->dataOrder == VEKWALK_PIX ? x * img->nChannels + c : x;
    std::memcpy(row + index * e, &v, e);
}

int channelsOf(const VekImage* img) { return img->depth == VEK_DEPTH_1U ? 1 : img->nChannels; }

// Distinct-looking bytes over the whole data.
void scramble(VekImage* img, uint32_t seed)
{
    for (int i = 0; i < img->imageSize; i++) {
        seed = seed * 1103515245u + 12345u;
        img->imageData[i] = (char)(seed >> 16);
    }
}

// Every element of a and b (same layout) agrees; reports the first that does not.
::testing::AssertionResult sameElements(const VekImage* a, const VekImage* b)
{
    for (int c = 0; c < channelsOf(a); c++)
        for (int y = 0; y < a->height; y++)
            for (int x = 0; x < a->width; x++)
                if (get(a, x, y, c) != get(b, x, y, c))
                    return ::testing::AssertionFailure()
                           << "element (x " << x << ", y " << y << ", c " << c << "): "
                           << get(a, x, y, c) << " != " << get(b, x, y, c);
    return ::testing::AssertionSuccess();
}

VekImage* cloneImage(const VekImage* src)
{
    VekImage* img = makeImage(src->nChannels, src->alphaChannel, src->depth, src->dataOrder,
                              src->align, src->width, src->height);
    std::memcpy(img->imageData, src->imageData, src->imageSize);
    return img;
}

// ---- A tile store that checks the tile protocol ------------------------------

int gOpenNow = 0, gOpenMost = 0;   // over all stores: tiles open at once

struct Store {
    int tileWidth, tileHeight, across, down;
    int tileRow;       // bytes of a tile row before alignment
    int step;          // aligned tile row
    int planes;
    int tileBytes;
    std::vector<char> data;
    struct Open { int mode; std::vector<char> copy; };
    std::map<std::pair<int, int>, Open> open;
    int errors = 0, takes = 0, releases = 0;
    int failX = -1, failY = -1;     // this tile is never given
    bool failReadsOnly = false;     // ... to read; to write it is

    char* tile(int x, int y) { return data.data() + (size_t)(x + y * across) * tileBytes; }
};

void storeCallBack(const VekImage* img, int x, int y, int mode)
{
    Store* s = (Store*)img->imageId;
    std::pair<int, int> key(x, y);
    if (mode == VEK_GET_TILE_TO_READ || mode == VEK_GET_TILE_TO_WRITE) {
        s->takes++;
        img->tileInfo->tileData = nullptr;
        if (x < 0 || y < 0 || x >= s->across || y >= s->down || s->open.count(key)) {
            s->errors++;
            return;
        }
        if (x == s->failX && y == s->failY && (!s->failReadsOnly || mode == VEK_GET_TILE_TO_READ))
            return;
        Store::Open& o = s->open[key];
        o.mode = mode;
        o.copy.assign(s->tile(x, y), s->tile(x, y) + s->tileBytes);
        img->tileInfo->tileData = o.copy.data();
        gOpenMost = std::max(gOpenMost, ++gOpenNow);
        return;
    }
    if (mode != VEK_RELEASE_TILE) {
        s->errors++;
        return;
    }
    s->releases++;
    auto it = s->open.find(key);
    if (it == s->open.end()) {
        s->errors++;
        return;
    }
    if (it->second.mode == VEK_GET_TILE_TO_READ) {
        if (std::memcmp(it->second.copy.data(), s->tile(x, y), s->tileBytes) != 0) s->errors++;
    } else {
        std::memcpy(s->tile(x, y), it->second.copy.data(), s->tileBytes);
    }
    s->open.erase(it);
    gOpenNow--;
}

// Visits every (tile row, plain row) pair of an image's store: the plain
// bytes of image row `row` in plane p and their place in tile (tx, ty).
template <class F>
void forTileRows(const VekImage* img, Store& s, F f)
{
    int plainRow = img->depth == VEK_DEPTH_1U ? (img->width + 7) / 8
                 : img->width * bitsOf(img->depth) / 8 * (img->dataOrder == VEKWALK_PIX ? img->nChannels : 1);
    for (int ty = 0; ty < s.down; ty++)
        for (int tx = 0; tx < s.across; tx++)
            for (int p = 0; p < s.planes; p++)
                for (int r = 0; r < s.tileHeight && ty * s.tileHeight + r < img->height; r++) {
                    int offset = tx * s.tileRow;
                    int bytes = std::min(s.tileRow, plainRow - offset);
                    char* plain = rowOf(img, ty * s.tileHeight + r, p) + offset;
                    char* tiled = s.tile(tx, ty) + (p * s.tileHeight + r) * s.step;
                    f(plain, tiled, bytes);
                }
}

// A tiled twin of a plain image: same header, ROI copied, mask shared, pixels in a Store.
VekImage* tiledTwin(const VekImage* plain, Store& s, int tileWidth, int tileHeight)
{
    VekImage* img = vekCreateImageHeader(plain->nChannels, plain->alphaChannel, plain->depth,
                                         "TEST", "test", plain->dataOrder, plain->origin,
                                         plain->align, plain->width, plain->height, nullptr,
                                         plain->maskROI, &s, nullptr);
    if (plain->roi)
        img->roi = vekCreateROI(plain->roi->coi, plain->roi->xOffset, plain->roi->yOffset,
                                plain->roi->width, plain->roi->height);
    img->tileInfo = vekCreateTileInfo(storeCallBack, nullptr, tileWidth, tileHeight);
    s.tileWidth = tileWidth;
    s.tileHeight = tileHeight;
    s.across = (plain->width + tileWidth - 1) / tileWidth;
    s.down = (plain->height + tileHeight - 1) / tileHeight;
    s.tileRow = plain->depth == VEK_DEPTH_1U ? tileWidth / 8
              : tileWidth * bitsOf(plain->depth) / 8 * (plain->dataOrder == VEKWALK_PIX ? plain->nChannels : 1);
    s.step = (s.tileRow + plain->align - 1) / plain->align * plain->align;
    s.planes = plain->dataOrder == VEKWALK_PLANE && plain->depth != VEK_DEPTH_1U ? plain->nChannels : 1;
    s.tileBytes = s.step * tileHeight * s.planes;
    s.data.assign((size_t)s.tileBytes * s.across * s.down, 0);
    forTileRows(plain, s, [](char* p, char* t, int n) { std::memcpy(t, p, n); });
    return img;
}

// The pixels of a tiled twin, written back into a plain image of its layout.
void untile(const VekImage* tiled, VekImage* plain)
{
    Store& s = *(Store*)tiled->imageId;
    forTileRows(plain, s, [](char* p, char* t, int n) { std::memcpy(p, t, n); });
}

void freeTwin(VekImage* img)
{
    img->maskROI = nullptr;     // the plain image's
    vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_ROI | VEK_IMAGE_TILE);
}

// ---- ROI clipping ------------------------------------------------------------

struct RoiCase { int depth, x, y, w, h; };

void PrintTo(const RoiCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " x " << k.x << " y " << k.y << " w " << k.w << " h "
        << k.h;
}

class RoiClipping : public Walker, public ::testing::WithParamInterface<RoiCase> {};

TEST_P(RoiClipping, SetCoversTheRoiInsideTheImageOnly)
{
    const RoiCase& c = GetParam();
    VekImage* img = makeImage(1, 0, c.depth, VEKWALK_PIX, 4, 21, 6);
    img->roi = vekCreateROI(0, c.x, c.y, c.w, c.h);
    walkSetValue(img, 1);
    EXPECT_EQ(vekGetErrStatus(), 0);
    uint32_t one = c.depth == VEK_DEPTH_32F ? 0x3F800000u : 1u;
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++) {
            bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
            ASSERT_EQ(get(img, x, y, 0), inside ? one : 0u) << "x " << x << " y " << y;
        }
    vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Regions, RoiClipping, ::testing::Values(
    RoiCase{VEK_DEPTH_8U, 2, 1, 5, 3},
    RoiCase{VEK_DEPTH_8U, 15, 4, 30, 30},     // past the right and bottom edges
    RoiCase{VEK_DEPTH_8U, 0, 0, 21, 6},
    RoiCase{VEK_DEPTH_8U, 21, 0, 5, 5},       // starts past the image: nothing
    RoiCase{VEK_DEPTH_8U, 0, 6, 5, 5},
    RoiCase{VEK_DEPTH_1U, 3, 1, 11, 2},       // bits off the byte borders
    RoiCase{VEK_DEPTH_1U, 13, 5, 100, 100},
    RoiCase{VEK_DEPTH_16S, 20, 5, 1, 1},
    RoiCase{VEK_DEPTH_32F, 1, 2, 3, 100}));

TEST_F(Walker, CopyPairsEachImagesRoiFromItsOwnOrigin)
{
    VekImage* src = makeImage(2, 0, VEK_DEPTH_16U, VEKWALK_PLANE, 8, 12, 9);
    VekImage* dst = makeImage(2, 0, VEK_DEPTH_16U, VEKWALK_PLANE, 8, 10, 7);
    scramble(src, 7);
    VekImage* before = cloneImage(dst);
    src->roi = vekCreateROI(0, 2, 1, 5, 30);    // 5 x 8 inside the source
    dst->roi = vekCreateROI(0, 6, 2, 10, 10);   // 4 x 5 inside the destination
    vekCopy(src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int c = 0; c < 2; c++)
        for (int y = 0; y < dst->height; y++)
            for (int x = 0; x < dst->width; x++) {
                bool run = x >= 6 && x < 10 && y >= 2 && y < 7;
                uint32_t want = run ? get(src, x - 6 + 2, y - 2 + 1, c) : get(before, x, y, c);
                ASSERT_EQ(get(dst, x, y, c), want) << "x " << x << " y " << y << " c " << c;
            }
    for (VekImage* img : {src, dst, before}) vekDeallocate(img, VEK_IMAGE_ALL);
}

// ---- Channel of interest and alpha channel ---------------------------------

struct ChannelCase { int nChannels, alpha, coi, order; std::vector<int> written; };

void PrintTo(const ChannelCase& k, std::ostream* os)
{
    *os << "nChannels " << k.nChannels << " alpha " << k.alpha << " coi " << k.coi
        << " order " << k.order;
}

class SetChannels : public Walker, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(SetChannels, AlphaIsWrittenOnlyAsTheChannelOfInterest)
{
    const ChannelCase& c = GetParam();
    VekImage* img = makeImage(c.nChannels, c.alpha, VEK_DEPTH_8U, c.order, 4, 5, 3);
    img->roi = vekCreateROI(c.coi, 0, 0, 5, 3);
    vekSet(img, 9);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int ch = 0; ch < c.nChannels; ch++) {
        bool written = std::count(c.written.begin(), c.written.end(), ch) > 0;
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 5; x++)
                ASSERT_EQ(get(img, x, y, ch), written ? 9u : 0u) << "channel " << ch;
    }
    vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SetChannels, ::testing::Values(
    ChannelCase{3, 0, 0, VEKWALK_PIX, {0, 1, 2}},
    ChannelCase{4, 4, 0, VEKWALK_PIX, {0, 1, 2}},
    ChannelCase{4, 4, 0, VEKWALK_PLANE, {0, 1, 2}},
    ChannelCase{4, 4, 4, VEKWALK_PIX, {3}},          // the alpha channel as the COI
    ChannelCase{4, 4, 2, VEKWALK_PLANE, {1}},
    ChannelCase{4, 1, 0, VEKWALK_PIX, {1, 2, 3}},    // an alpha channel that comes first
    ChannelCase{2, 2, 0, VEKWALK_PLANE, {0}},
    ChannelCase{1, 1, 0, VEKWALK_PIX, {}}));         // only an alpha channel: nothing

struct PairCase {
    int srcChannels, srcAlpha, srcCoi, dstChannels, dstAlpha, dstCoi;
    std::vector<std::pair<int, int>> pairs;   // source channel -> destination channel
    bool refused;
};

void PrintTo(const PairCase& k, std::ostream* os)
{
    *os << "srcChannels " << k.srcChannels << " srcAlpha " << k.srcAlpha << " srcCoi "
        << k.srcCoi << " dstChannels " << k.dstChannels << " dstAlpha " << k.dstAlpha
        << " dstCoi " << k.dstCoi << " refused " << k.refused;
}

class CopyChannels : public Walker, public ::testing::WithParamInterface<PairCase> {};

TEST_P(CopyChannels, WalkedChannelsPairInOrder)
{
    const PairCase& c = GetParam();
    VekImage* src = makeImage(c.srcChannels, c.srcAlpha, VEK_DEPTH_8U, VEKWALK_PLANE, 4, 3, 2);
    VekImage* dst = makeImage(c.dstChannels, c.dstAlpha, VEK_DEPTH_8U, VEKWALK_PLANE, 4, 3, 2);
    for (int ch = 0; ch < c.srcChannels; ch++)
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) put(src, x, y, ch, 10 * (ch + 1) + x);
    if (c.srcCoi) src->roi = vekCreateROI(c.srcCoi, 0, 0, 3, 2);
    if (c.dstCoi) dst->roi = vekCreateROI(c.dstCoi, 0, 0, 3, 2);
    vekCopy(src, dst);
    EXPECT_EQ(vekGetErrStatus(), c.refused ? -5 : 0);
    for (int d = 0; d < c.dstChannels; d++) {
        int from = -1;
        for (auto& p : c.pairs) if (p.second == d) from = p.first;
        for (int x = 0; x < 3; x++)
            ASSERT_EQ(get(dst, x, 1, d), from < 0 ? 0u : (uint32_t)(10 * (from + 1) + x))
                << "destination channel " << d;
    }
    vekDeallocate(src, VEK_IMAGE_ALL);
    vekDeallocate(dst, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CopyChannels, ::testing::Values(
    PairCase{3, 0, 0, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}}, false},
    PairCase{4, 4, 0, 3, 0, 0, {{0, 0}, {1, 1}, {2, 2}}, false},
    PairCase{3, 0, 0, 4, 4, 0, {{0, 0}, {1, 1}, {2, 2}}, false},
    PairCase{3, 0, 2, 1, 0, 0, {{1, 0}}, false},            // a COI counts as one channel
    PairCase{4, 4, 4, 1, 0, 0, {{3, 0}}, false},
    PairCase{1, 0, 0, 3, 0, 3, {{0, 2}}, false},
    PairCase{3, 0, 0, 1, 0, 0, {}, true},                    // 3 channels into 1
    PairCase{4, 4, 0, 4, 0, 0, {}, true}));                  // 3 walked into 4

TEST_F(Walker, CopyRefusesDifferentDepthsAndOrders)
{
    struct Case { int srcDepth, dstDepth, srcOrder, dstOrder, channels; int status; };
    const Case cases[] = {
        {VEK_DEPTH_8U, VEK_DEPTH_8S, VEKWALK_PLANE, VEKWALK_PLANE, 3, -5},
        {VEK_DEPTH_8U, VEK_DEPTH_8U, VEKWALK_PLANE, VEKWALK_PIX, 3, -5},
        {VEK_DEPTH_8U, VEK_DEPTH_8U, VEKWALK_PLANE, VEKWALK_PIX, 1, 0},      // one channel: order means nothing
        {VEK_DEPTH_32F, VEK_DEPTH_32S, VEKWALK_PIX, VEKWALK_PIX, 1, -5}};
    for (const Case& c : cases) {
        VekImage* src = makeImage(c.channels, 0, c.srcDepth, c.srcOrder, 8, 16, 16);
        VekImage* dst = makeImage(c.channels, 0, c.dstDepth, c.dstOrder, 8, 16, 16);
        scramble(src, 3);
        VekImage* before = cloneImage(dst);
        vekSetErrStatus(0);
        vekCopy(src, dst);
        EXPECT_EQ(vekGetErrStatus(), c.status);
        if (c.status) EXPECT_TRUE(sameElements(dst, before));
        else EXPECT_TRUE(sameElements(dst, src));
        for (VekImage* img : {src, dst, before}) vekDeallocate(img, VEK_IMAGE_ALL);
    }
}

TEST_F(Walker, ABadHeaderIsRefusedBeforeAnythingIsWritten)
{
    VekImage* src = makeImage(3, 0, VEK_DEPTH_8U, VEKWALK_PLANE, 8, 16, 16);
    VekImage* dst = makeImage(3, 0, VEK_DEPTH_8U, VEKWALK_PLANE, 8, 16, 16);
    scramble(src, 1);
    src->roi = vekCreateROI(4, 0, 0, 4, 4);     // coi above nChannels
    vekCopy(src, dst);
    EXPECT_EQ(vekGetErrStatus(), -5);
    EXPECT_EQ(get(dst, 0, 0, 0), 0u);
    vekSetErrStatus(0);
    vekCopy(nullptr, dst);
    EXPECT_EQ(vekGetErrStatus(), -5);
    vekSetErrStatus(0);
    vekSet(nullptr, 1);
    EXPECT_EQ(vekGetErrStatus(), -5);
    vekDeallocate(src, VEK_IMAGE_ALL);
    vekDeallocate(dst, VEK_IMAGE_ALL);
}

// ---- Masks -----------------------------------------------------------------

// Mask bit of the pattern used below.
bool maskBit(int x, int y) { return (x * 7 + y * 3) % 5 < 2; }

struct MaskCase {
    int maskWidth, maskHeight;
    bool maskRoi;
    int mx, my, mw, mh;     // the mask's ROI
    int expectWidth, expectHeight;   // the run
};

void PrintTo(const MaskCase& k, std::ostream* os)
{
    *os << "maskWidth " << k.maskWidth << " maskHeight " << k.maskHeight << " maskRoi "
        << k.maskRoi << " mx " << k.mx << " my " << k.my << " mw " << k.mw << " mh "
        << k.mh << " expectWidth " << k.expectWidth << " expectHeight " << k.expectHeight;
}

class MaskSelection : public Walker, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskSelection, SetWritesWhereTheMaskBitIsSetWithinTheMasksRegion)
{
    const MaskCase& c = GetParam();
    VekImage* img = makeImage(1, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 20, 12);
    img->roi = vekCreateROI(0, 3, 2, 15, 9);
    VekImage* mask = makeMask(c.maskWidth, c.maskHeight);
    for (int y = 0; y < c.maskHeight; y++)
        for (int x = 0; x < c.maskWidth; x++) put(mask, x, y, 0, maskBit(x, y));
    if (c.maskRoi) mask->roi = vekCreateROI(1, c.mx, c.my, c.mw, c.mh);
    img->maskROI = mask;
    vekSet(img, 5);
    EXPECT_EQ(vekGetErrStatus(), 0);
    int ox = c.maskRoi ? c.mx : 0, oy = c.maskRoi ? c.my : 0;
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++) {
            int rx = x - 3, ry = y - 2;
            bool selected = rx >= 0 && ry >= 0 && rx < c.expectWidth && ry < c.expectHeight
                            && maskBit(ox + rx, oy + ry);
            ASSERT_EQ(get(img, x, y, 0), selected ? 5u : 0u) << "x " << x << " y " << y;
        }
    vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Masks, MaskSelection, ::testing::Values(
    MaskCase{30, 30, false, 0, 0, 0, 0, 15, 9},       // larger than the ROI
    MaskCase{10, 5, false, 0, 0, 0, 0, 10, 5},        // the mask cuts the run
    MaskCase{30, 30, true, 5, 9, 40, 40, 15, 9},      // from the mask's ROI origin
    MaskCase{30, 30, true, 20, 25, 40, 40, 10, 5},    // its ROI clipped to the mask
    MaskCase{30, 30, true, 1, 1, 4, 3, 4, 3}));

TEST_F(Walker, AMaskOfAnotherDepthSelectsNothing)
{
    VekImage* img = makeImage(1, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 8, 8);
    img->maskROI = makeImage(1, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 8, 8);
    vekSet(img, 5);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(img, 0, 0, 0), 0u);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

TEST_F(Walker, ASelectingMaskWithoutPixelsIsRefused)
{
    VekImage* img = makeImage(1, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 8, 8);
    img->maskROI = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", VEKWALK_PIX, 0, 4, 8, 8,
                                        nullptr, nullptr, nullptr, nullptr);
    vekSet(img, 5);
    EXPECT_EQ(vekGetErrStatus(), -5);
    EXPECT_EQ(get(img, 0, 0, 0), 0u);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

TEST_F(Walker, CopyHonoursTheMasksOfBothImages)
{
    VekImage* src = makeImage(3, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 16, 10);
    VekImage* dst = makeImage(3, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 16, 10);
    scramble(src, 11);
    VekImage* before = cloneImage(dst);
    src->maskROI = makeMask(16, 10);
    dst->maskROI = makeMask(16, 10);
    dst->maskROI->roi = vekCreateROI(1, 2, 0, 14, 10);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 16; x++) {
            put(src->maskROI, x, y, 0, maskBit(x, y));
            put(dst->maskROI, x, y, 0, (x + y) % 2);
        }
    vekCopy(src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 16; x++) {
                bool selected = x < 14 && maskBit(x, y) && (x + 2 + y) % 2;
                ASSERT_EQ(get(dst, x, y, c), selected ? get(src, x, y, c) : get(before, x, y, c))
                    << "x " << x << " y " << y;
            }
    for (VekImage* img : {src, dst, before}) vekDeallocate(img, VEK_IMAGE_ALL);
}

// ---- Tiles ---------------------------------------------------------------------

struct TileCase {
    int depth, nChannels, alpha, order, align;
    int srcTileW, srcTileH, dstTileW, dstTileH;
    bool rois, masks;
};

void PrintTo(const TileCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " nChannels " << k.nChannels << " alpha " << k.alpha
        << " order " << k.order << " align " << k.align << " srcTileW " << k.srcTileW
        << " srcTileH " << k.srcTileH << " dstTileW " << k.dstTileW << " dstTileH "
        << k.dstTileH << " rois " << k.rois << " masks " << k.masks;
}

class Tiled : public Walker, public ::testing::WithParamInterface<TileCase> {
protected:
    void SetUp() override
    {
        Walker::SetUp();
        gOpenNow = gOpenMost = 0;
    }
};

// Source, destination and (tiled) masks of one case, plain.
struct Scene {
    VekImage* src;
    VekImage* dst;
};

Scene makeScene(const TileCase& c)
{
    Scene s;
    s.src = makeImage(c.nChannels, c.alpha, c.depth, c.order, c.align, 37, 29);
    s.dst = makeImage(c.nChannels, c.alpha, c.depth, c.order, c.align, 41, 27);
    scramble(s.src, 5);
    scramble(s.dst, 6);
    if (c.rois) {
        s.src->roi = vekCreateROI(0, 3, 5, 30, 30);
        s.dst->roi = vekCreateROI(0, 9, 2, 40, 40);
    }
    if (c.masks) {
        s.src->maskROI = makeMask(37, 29);
        s.dst->maskROI = makeMask(41, 27);
        scramble(s.src->maskROI, 8);
        scramble(s.dst->maskROI, 9);
        s.dst->maskROI->roi = vekCreateROI(1, 1, 1, 40, 26);
    }
    return s;
}

void freeScene(Scene& s)
{
    vekDeallocate(s.src, VEK_IMAGE_ALL);
    vekDeallocate(s.dst, VEK_IMAGE_ALL);
}

TEST_P(Tiled, TiledCopyEqualsThePlainOneAndKeepsTheTileProtocol)
{
    const TileCase& c = GetParam();
    // The expected result: plain into plain.
    Scene plain = makeScene(c);
    vekCopy(plain.src, plain.dst);
    ASSERT_EQ(vekGetErrStatus(), 0);

    // Tiled source, destination or both: the same destination pixels.
    for (int tiling = 1; tiling <= 3; tiling++) {
        Scene s = makeScene(c);
        Store srcStore, dstStore;
        VekImage* src = (tiling & 1) ? tiledTwin(s.src, srcStore, c.srcTileW, c.srcTileH) : s.src;
        VekImage* dst = (tiling & 2) ? tiledTwin(s.dst, dstStore, c.dstTileW, c.dstTileH) : s.dst;
        gOpenNow = gOpenMost = 0;
        vekCopy(src, dst);
        EXPECT_EQ(vekGetErrStatus(), 0) << "tiling " << tiling;
        if (tiling & 2) untile(dst, s.dst);
        EXPECT_TRUE(sameElements(s.dst, plain.dst)) << "tiling " << tiling;
        EXPECT_EQ(gOpenNow, 0) << "every tile released";
        EXPECT_LE(gOpenMost, 9);
        EXPECT_GT(gOpenMost, 0);
        EXPECT_EQ(srcStore.errors + dstStore.errors, 0) << "protocol kept, read tiles unchanged";
        if (tiling & 1) freeTwin(src);
        if (tiling & 2) freeTwin(dst);
        freeScene(s);
    }
    freeScene(plain);
}

TEST_P(Tiled, TiledSetEqualsThePlainOne)
{
    const TileCase& c = GetParam();
    Scene plain = makeScene(c);
    walkSetValue(plain.dst, -3);
    Scene s = makeScene(c);
    Store store;
    VekImage* dst = tiledTwin(s.dst, store, c.dstTileW, c.dstTileH);
    walkSetValue(dst, -3);
    EXPECT_EQ(vekGetErrStatus(), 0);
    untile(dst, s.dst);
    EXPECT_TRUE(sameElements(s.dst, plain.dst));
    EXPECT_EQ(gOpenNow, 0);
    EXPECT_EQ(store.errors, 0);
    freeTwin(dst);
    freeScene(s);
    freeScene(plain);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Tiled, ::testing::Values(
    TileCase{VEK_DEPTH_8U, 3, 0, VEKWALK_PIX, 4, 8, 8, 16, 24, false, false},
    TileCase{VEK_DEPTH_8U, 3, 0, VEKWALK_PLANE, 8, 16, 8, 8, 16, true, false},
    TileCase{VEK_DEPTH_1U, 1, 0, VEKWALK_PIX, 4, 8, 8, 24, 16, true, true},
    TileCase{VEK_DEPTH_1U, 1, 0, VEKWALK_PLANE, 32, 64, 64, 8, 8, false, true},
    TileCase{VEK_DEPTH_8S, 4, 4, VEKWALK_PIX, 8, 8, 16, 8, 8, true, true},
    TileCase{VEK_DEPTH_16U, 2, 0, VEKWALK_PLANE, 16, 8, 8, 8, 8, true, false},
    TileCase{VEK_DEPTH_16S, 4, 4, VEKWALK_PLANE, 4, 24, 8, 16, 16, false, true},
    TileCase{VEK_DEPTH_32S, 3, 0, VEKWALK_PIX, 32, 8, 8, 64, 64, true, true},
    TileCase{VEK_DEPTH_32F, 1, 0, VEKWALK_PLANE, 8, 16, 16, 8, 24, true, true}));

// A rank window of many rows over a tiled source: the results of the plain
// images, and each source row read about once as the window moves down (not
// once for every window row of every result row).
struct TallWindowCase { int filter; int tiling; };

class TallWindow : public VekQuietTest, public ::testing::WithParamInterface<TallWindowCase> {};

TEST_P(TallWindow, TiledImagesGiveThePlainResultsReadingEachSourceRowAboutOnce)
{
    const TallWindowCase& k = GetParam();
    const TileCase c{VEK_DEPTH_8U, 3, 0, VEKWALK_PIX, 4, 8, 8, 8, 8, false, false};
    const int nCols = 3, nRows = 41, ax = 1, ay = 20;
    auto filter = [&](const VekImage* src, VekImage* dst) {
        if (k.filter == 0) vekMaxFilter(src, dst, nCols, nRows, ax, ay);
        else vekMedianFilter(src, dst, nCols, nRows, ax, ay);
    };
    Scene plain = makeScene(c);
    filter(plain.src, plain.dst);
    ASSERT_EQ(vekGetErrStatus(), 0);

    Scene s = makeScene(c);
    Store srcStore, dstStore;
    VekImage* src = (k.tiling & 1) ? tiledTwin(s.src, srcStore, 8, 8) : s.src;
    VekImage* dst = (k.tiling & 2) ? tiledTwin(s.dst, dstStore, 8, 8) : s.dst;
    gOpenNow = 0;
    filter(src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    if (k.tiling & 2) untile(dst, s.dst);
    EXPECT_TRUE(sameElements(s.dst, plain.dst));
    EXPECT_EQ(gOpenNow, 0);
    EXPECT_EQ(srcStore.errors + dstStore.errors, 0);
    if (k.tiling == 1) {
        // At most a tile across for each row the windows reach (the source's
        // edge rows stand for those beyond it); a window's every row for each
        // result row took 794.
        const int rows = s.dst->height + nRows - 1;
        EXPECT_LE(srcStore.takes, srcStore.across * rows) << "tile reads";
    }
    if (k.tiling & 1) freeTwin(src);
    if (k.tiling & 2) freeTwin(dst);
    freeScene(s);
    freeScene(plain);
}

INSTANTIATE_TEST_SUITE_P(Filters, TallWindow, ::testing::Values(
    TallWindowCase{0, 1}, TallWindowCase{0, 2}, TallWindowCase{0, 3},
    TallWindowCase{1, 1}, TallWindowCase{1, 2}, TallWindowCase{1, 3}));

// A 1u rank filter into a tiled destination, whose spans end at its tiles:
// the plain results, each span's own windows read (a whole row of the
// image had been filtered for each span).
TEST_F(Walker, BitMedianIntoTilesFiltersEachSpansOwnWindows)
{
    VekImage* srcPlain = makeImage(1, 0, VEK_DEPTH_1U, VEKWALK_PIX, 4, 256, 16);
    VekImage* want = makeImage(1, 0, VEK_DEPTH_1U, VEKWALK_PIX, 4, 256, 16);
    VekImage* got = makeImage(1, 0, VEK_DEPTH_1U, VEKWALK_PIX, 4, 256, 16);
    scramble(srcPlain, 4);
    vekMedianFilter(srcPlain, want, 3, 3, 1, 1);
    ASSERT_EQ(vekGetErrStatus(), 0);
    Store srcStore, dstStore;
    VekImage* src = tiledTwin(srcPlain, srcStore, 8, 8);
    VekImage* dst = tiledTwin(got, dstStore, 8, 8);
    vekMedianFilter(src, dst, 3, 3, 1, 1);
    EXPECT_EQ(vekGetErrStatus(), 0);
    untile(dst, got);
    EXPECT_TRUE(sameElements(got, want));
    // Each destination tile's 8 spans read 3 rows over at most 3 tiles each;
    // a whole row for each span read 3 rows over all 32 tiles across.
    EXPECT_LE(srcStore.takes, dstStore.takes * 8 * 3 * 3) << "tile reads";
    EXPECT_EQ(srcStore.errors + dstStore.errors, 0);
    freeTwin(src);
    freeTwin(dst);
    for (VekImage* img : {srcPlain, want, got}) vekDeallocate(img, VEK_IMAGE_ALL);
}

TEST_F(Walker, TiledMasksSelectLikePlainOnes)
{
    TileCase c{VEK_DEPTH_8U, 3, 0, VEKWALK_PIX, 4, 8, 8, 8, 8, true, true};
    Scene plain = makeScene(c);
    vekCopy(plain.src, plain.dst);

    Scene s = makeScene(c);
    Store srcStore, dstStore, srcMaskStore, dstMaskStore;
    VekImage* srcMask = tiledTwin(s.src->maskROI, srcMaskStore, 8, 16);
    VekImage* dstMask = tiledTwin(s.dst->maskROI, dstMaskStore, 16, 8);
    VekImage* src = tiledTwin(s.src, srcStore, 8, 8);
    VekImage* dst = tiledTwin(s.dst, dstStore, 8, 8);
    src->maskROI = srcMask;
    dst->maskROI = dstMask;
    gOpenNow = gOpenMost = 0;
    vekCopy(src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    untile(dst, s.dst);
    EXPECT_TRUE(sameElements(s.dst, plain.dst));
    EXPECT_EQ(gOpenNow, 0);
    EXPECT_LE(gOpenMost, 9);
    EXPECT_EQ(srcStore.errors + dstStore.errors + srcMaskStore.errors + dstMaskStore.errors, 0);
    for (VekImage* img : {src, dst, srcMask, dstMask}) freeTwin(img);
    freeScene(s);
    freeScene(plain);
}

TEST_F(Walker, TwoHeadersOverOneStoreShareTheirTiles)
{
    // Copying one part of a tiled image into another part of it, through two
    // headers with different ROIs over the same store.
    VekImage* plain = makeImage(3, 0, VEK_DEPTH_16U, VEKWALK_PLANE, 8, 40, 24);
    scramble(plain, 21);
    VekImage* expect = cloneImage(plain);
    VekImage from = *expect, to = *expect;
    VekROI fromRoi = {0, 0, 0, 17, 24}, toRoi = {0, 20, 3, 20, 21};
    from.roi = &fromRoi;
    to.roi = &toRoi;
    vekCopy(&from, &to);
    ASSERT_EQ(vekGetErrStatus(), 0);

    Store store;
    gOpenNow = gOpenMost = 0;
    VekImage* a = tiledTwin(plain, store, 8, 8);
    VekImage b = *a;
    a->roi = vekCreateROI(0, 0, 0, 17, 24);
    b.roi = &toRoi;
    vekCopy(a, &b);
    EXPECT_EQ(vekGetErrStatus(), 0);
    untile(a, plain);
    EXPECT_TRUE(sameElements(plain, expect));
    EXPECT_EQ(gOpenNow, 0);
    EXPECT_EQ(store.errors, 0);
    freeTwin(a);
    vekDeallocate(plain, VEK_IMAGE_ALL);
    vekDeallocate(expect, VEK_IMAGE_ALL);
}

// ---- 1u copies in runs of bits ------------------------------------------------

// The ROI of an image clipped to it, or the whole image; w or h <= 0 when empty.
struct Area { int x, y, w, h; };

Area areaOf(const VekImage* img)
{
    if (!img->roi) return Area{0, 0, img->width, img->height};
    const VekROI& r = *img->roi;
    return Area{r.xOffset, r.yOffset, std::min(r.width, img->width - r.xOffset),
                std::min(r.height, img->height - r.yOffset)};
}

// A 1u image walks its one channel unless that channel is its alpha channel
// and no ROI names it.
bool walksItsChannel(const VekImage* img)
{
    return (img->roi && img->roi->coi > 0) || img->alphaChannel != 1;
}

// vekCopy of plain 1u images as the walker's rules state it, one element at
// a time in row order: each mask bit is read as its element is reached and
// each source bit just before its element is written, so a source or mask
// over the destination's bytes reads what the copy already wrote.
void copyElementByElement(const VekImage* src, VekImage* dst)
{
    if (!walksItsChannel(src) || !walksItsChannel(dst)) return;
    const VekImage* masks[2] = {src->maskROI, dst->maskROI};
    Area s = areaOf(src), d = areaOf(dst), m[2] = {};
    int w = std::min(s.w, d.w), h = std::min(s.h, d.h);
    for (int k = 0; k < 2; k++)
        if (masks[k]) {
            m[k] = areaOf(masks[k]);
            w = std::min(w, m[k].w);
            h = std::min(h, m[k].h);
        }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool selected = true;
            for (int k = 0; k < 2; k++)
                if (masks[k] && !get(masks[k], m[k].x + x, m[k].y + y, 0)) selected = false;
            if (selected) put(dst, d.x + x, d.y + y, 0, get(src, s.x + x, s.y + y, 0));
        }
}

uint32_t gBitSeed = 1;

void randomBytes(VekImage* img)
{
    for (int i = 0; i < img->imageSize; i++) {
        gBitSeed = gBitSeed * 1664525u + 1013904223u;
        img->imageData[i] = (char)(gBitSeed >> 24);
    }
}

VekImage* randomBits(int order, int alpha, int width, int height)
{
    VekImage* img = makeImage(1, alpha, VEK_DEPTH_1U, order, 8, width, height);
    randomBytes(img);
    return img;
}

// A header over another image's bytes, with a ROI of its own.
VekImage* overBytesOf(const VekImage* img, const VekROI& roi)
{
    VekImage* view = vekCreateImageHeader(1, img->alphaChannel, VEK_DEPTH_1U, "G", "G",
                                          img->dataOrder, VEK_ORIGIN_TL, img->align,
                                          img->width, img->height, nullptr, nullptr,
                                          nullptr, nullptr);
    view->imageData = view->imageDataOrigin = img->imageData;
    view->widthStep = img->widthStep;
    view->imageSize = img->imageSize;
    view->roi = vekCreateROI(roi.coi, roi.xOffset, roi.yOffset, roi.width, roi.height);
    return view;
}

void freeView(VekImage* view)
{
    view->maskROI = nullptr;
    vekDeallocate(view, VEK_IMAGE_HEADER | VEK_IMAGE_ROI);
}

struct BitCase {
    const char* name;
    int order;
    int coi;          // of both ROIs
    int alpha;        // both images' alpha channel
    bool srcMask, dstMask;
    int tiling;       // bit 0 the source, bit 1 the destination, bit 2 the masks tiled
    bool shared;      // the destination (and its mask) over the source's bytes
    bool clipped;     // ROIs reaching past the images' right edges
};

class BitCopy : public Walker, public ::testing::WithParamInterface<BitCase> {};

// Source and destination offsets (in bits, each also the ROI's row) of every width.
const int kBitOffsets[][2] = {{0, 0}, {0, 5}, {3, 0}, {1, 7}, {7, 1}, {5, 13},
                              {12, 4}, {8, 16}, {17, 9}, {2, 2}};

// Every width of 1 to 70 bits from every pair of offsets: the destination
// holds what the element-by-element copy gives, in every byte of its data
// (bits before and after each row's run, row padding, rows outside the ROI).
TEST_P(BitCopy, EqualsTheElementByElementCopyAndLeavesTheOtherBitsAlone)
{
    const BitCase& c = GetParam();
    for (int w = 1; w <= 70; w++)
        for (const auto& off : kBitOffsets) {
            const int sx = off[0], dx = off[1], h = 2 + w % 3;
            SCOPED_TRACE(::testing::Message() << "width " << w << ", source bit " << sx
                                              << ", destination bit " << dx);
            const int roiW = c.clipped ? w + 9 : w;
            VekImage* src = randomBits(c.order, c.alpha, (c.shared ? std::max(sx, dx) : sx) + w + w % 5,
                                       h + 3);
            src->roi = vekCreateROI(c.coi, sx, sx % 3, roiW, h);
            VekImage* dst = c.shared ? overBytesOf(src, VekROI{c.coi, dx, 1 + dx % 2, roiW, h})
                                     : randomBits(c.order, c.alpha, dx + w + w % 7, h + 2);
            if (!c.shared) dst->roi = vekCreateROI(c.coi, dx, dx % 2, roiW, h);
            VekImage* masks[2] = {};
            if (c.srcMask) {
                masks[0] = randomBits(VEKWALK_PIX, 0, w + 11, h + 4);
                masks[0]->roi = vekCreateROI(0, w % 11, 1, w + 40, h + 9);
            }
            if (c.dstMask)
                masks[1] = c.shared ? overBytesOf(src, VekROI{0, dx / 2, 0, roiW, h})
                                    : randomBits(VEKWALK_PIX, 0, w + 3, h + 1);
            src->maskROI = masks[0];
            dst->maskROI = masks[1];

            // The expectation, on copies of the bytes under copies of the headers.
            std::vector<char> srcBytes(src->imageData, src->imageData + src->imageSize);
            std::vector<char> dstBytes(dst->imageData, dst->imageData + dst->imageSize);
            std::vector<char> maskBytes[2];
            VekImage es = *src, ed = *dst, em[2];
            es.imageData = srcBytes.data();
            ed.imageData = c.shared ? srcBytes.data() : dstBytes.data();
            for (int k = 0; k < 2; k++)
                if (masks[k]) {
                    em[k] = *masks[k];
                    bool overSource = masks[k]->imageData == src->imageData;
                    maskBytes[k].assign(masks[k]->imageData, masks[k]->imageData + masks[k]->imageSize);
                    em[k].imageData = overSource ? srcBytes.data() : maskBytes[k].data();
                }
            es.maskROI = masks[0] ? &em[0] : nullptr;
            ed.maskROI = masks[1] ? &em[1] : nullptr;
            copyElementByElement(&es, &ed);

            if (c.tiling) {
                Store srcStore, dstStore, maskStores[2];
                VekImage* tiledMasks[2] = {};
                for (int k = 0; k < 2; k++)
                    if (masks[k] && (c.tiling & 4))
                        tiledMasks[k] = tiledTwin(masks[k], maskStores[k], 16, 8);
                src->maskROI = tiledMasks[0] ? tiledMasks[0] : masks[0];
                dst->maskROI = tiledMasks[1] ? tiledMasks[1] : masks[1];
                VekImage* a = (c.tiling & 1) ? tiledTwin(src, srcStore, 8, 8) : src;
                VekImage* b = (c.tiling & 2) ? tiledTwin(dst, dstStore, 24, 16) : dst;
                gOpenNow = 0;
                vekCopy(a, b);
                EXPECT_EQ(vekGetErrStatus(), 0);
                EXPECT_EQ(gOpenNow, 0) << "every tile released";
                EXPECT_EQ(srcStore.errors + dstStore.errors + maskStores[0].errors
                              + maskStores[1].errors, 0);
                if (c.tiling & 2) untile(b, dst);
                if (c.tiling & 1) freeTwin(a);
                if (c.tiling & 2) freeTwin(b);
                for (VekImage* m : tiledMasks)
                    if (m) freeTwin(m);
                src->maskROI = masks[0];
                dst->maskROI = masks[1];
            } else {
                vekCopy(src, dst);
                EXPECT_EQ(vekGetErrStatus(), 0);
            }

            EXPECT_TRUE(std::equal(srcBytes.begin(), srcBytes.end(), src->imageData))
                << (c.shared ? "shared bytes differ" : "the source changed");
            if (!c.shared) {
                EXPECT_TRUE(std::equal(dstBytes.begin(), dstBytes.end(), dst->imageData))
                    << "destination bytes differ";
            }
            src->maskROI = dst->maskROI = nullptr;
            if (c.shared) {
                freeView(dst);
                if (masks[1]) freeView(masks[1]);
            } else {
                vekDeallocate(dst, VEK_IMAGE_ALL);
                if (masks[1]) vekDeallocate(masks[1], VEK_IMAGE_ALL);
            }
            if (masks[0]) vekDeallocate(masks[0], VEK_IMAGE_ALL);
            vekDeallocate(src, VEK_IMAGE_ALL);
            if (HasFailure()) return;
        }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BitCopy, ::testing::Values(
    BitCase{"pixel", VEKWALK_PIX, 0, 0, false, false, 0, false, false},
    BitCase{"plane_coi", VEKWALK_PLANE, 1, 0, false, false, 0, false, false},
    BitCase{"clipped", VEKWALK_PIX, 0, 0, false, false, 0, false, true},
    BitCase{"alpha_only", VEKWALK_PIX, 0, 1, false, false, 0, false, false},
    BitCase{"alpha_as_coi", VEKWALK_PIX, 1, 1, false, false, 0, false, false},
    BitCase{"masks", VEKWALK_PIX, 0, 0, true, true, 0, false, false},
    BitCase{"dst_mask_clipped", VEKWALK_PLANE, 0, 0, false, true, 0, false, true},
    BitCase{"tiled_src", VEKWALK_PIX, 0, 0, false, false, 1, false, false},
    BitCase{"tiled_dst_masks", VEKWALK_PIX, 0, 0, true, true, 2, false, false},
    BitCase{"tiled_all", VEKWALK_PLANE, 0, 0, true, true, 7, false, true},
    BitCase{"one_buffer", VEKWALK_PIX, 0, 0, false, false, 0, true, false},
    BitCase{"one_buffer_masked", VEKWALK_PIX, 0, 0, true, true, 0, true, false}),
    [](const ::testing::TestParamInfo<BitCase>& i) { return std::string(i.param.name); });

TEST_F(Walker, AMissingTileStopsTheCallWithAnErrorAndReleasesEverything)
{
    struct Case { bool failSource; int x, y; };
    const Case cases[] = {{true, 0, 0}, {true, 2, 1}, {false, 1, 1}};
    for (const Case& c : cases) {
        VekImage* src = makeImage(3, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 37, 29);
        VekImage* dst = makeImage(3, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 37, 29);
        scramble(src, 2);
        Store srcStore, dstStore;
        VekImage* a = tiledTwin(src, srcStore, 16, 16);
        VekImage* b = tiledTwin(dst, dstStore, 16, 16);
        Store& failing = c.failSource ? srcStore : dstStore;
        failing.failX = c.x;
        failing.failY = c.y;
        gOpenNow = 0;
        vekSetErrStatus(0);
        vekCopy(a, b);
        EXPECT_EQ(vekGetErrStatus(), -7);
        EXPECT_EQ(gOpenNow, 0);
        EXPECT_TRUE(srcStore.open.empty() && dstStore.open.empty());
        EXPECT_EQ(srcStore.errors + dstStore.errors, 0);
        freeTwin(a);
        freeTwin(b);
        vekDeallocate(src, VEK_IMAGE_ALL);
        vekDeallocate(dst, VEK_IMAGE_ALL);
    }
}

// In place over a tiled image one of whose tiles cannot be read: a call
// that reads rows or windows ahead of the tile it writes must not have
// written anything when it is refused (a conversion into 1u had written the
// first tile from a row it could not read).
struct InPlaceTileCase {
    const char* name;
    int depth;
    int failX, failY;
    std::function<void(VekImage*)> call;
};

void PrintTo(const InPlaceTileCase& k, std::ostream* os) { *os << k.name; }

class InPlaceTiles : public VekQuietTest,
                     public ::testing::WithParamInterface<InPlaceTileCase> {};

TEST_P(InPlaceTiles, ATileThatCannotBeReadLeavesTheImageAsItWas)
{
    const InPlaceTileCase& k = GetParam();
    VekImage* plain = makeImage(1, 0, k.depth, VEKWALK_PIX, 4, 37, 29);
    scramble(plain, 3);
    Store store;
    VekImage* img = tiledTwin(plain, store, 8, 8);
    const std::vector<char> before = store.data;
    store.failX = k.failX;
    store.failY = k.failY;
    store.failReadsOnly = true;
    gOpenNow = 0;
    vekSetErrStatus(0);
    k.call(img);
    EXPECT_EQ(vekGetErrStatus(), -7);
    EXPECT_TRUE(store.data == before) << "the image was written";
    EXPECT_EQ(gOpenNow, 0);
    EXPECT_EQ(store.errors, 0);
    freeTwin(img);
    vekDeallocate(plain, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Calls, InPlaceTiles, ::testing::Values(
    InPlaceTileCase{"convert 1u", VEK_DEPTH_1U, 1, 0, [](VekImage* i) { vekConvert(i, i); }},
    InPlaceTileCase{"blur", VEK_DEPTH_8U, 0, 1, [](VekImage* i) { vekBlur(i, i, 3, 3, 1, 1); }},
    InPlaceTileCase{"fixed filter", VEK_DEPTH_8U, 0, 1,
                    [](VekImage* i) { vekFixedFilter(i, i, 0); }},
    InPlaceTileCase{"median", VEK_DEPTH_8U, 0, 1,
                    [](VekImage* i) { vekMedianFilter(i, i, 3, 3, 1, 1); }},
    InPlaceTileCase{"mirror", VEK_DEPTH_8U, 1, 1, [](VekImage* i) { vekMirror(i, i, -1); }},
    InPlaceTileCase{"rotate", VEK_DEPTH_8U, 1, 1,
                    [](VekImage* i) { vekRotate(i, i, 30, 2, 3, VEK_INTER_LINEAR); }}));

// A 1u conversion into a tiled destination, whose pieces end at its tiles:
// each piece reads its own run of the source row (a whole row had been read
// for each row of each tile).
struct BitConvertCase {
    const char* name;
    int srcDepth;
};

void PrintTo(const BitConvertCase& k, std::ostream* os) { *os << k.name; }

class BitConvertTiles : public Walker, public ::testing::WithParamInterface<BitConvertCase> {};

TEST_P(BitConvertTiles, EachPieceReadsItsOwnRun)
{
    const BitConvertCase& k = GetParam();
    const int w = 512, h = 16;
    VekImage* srcPlain = makeImage(1, 0, k.srcDepth, VEKWALK_PIX, 4, w, h);
    VekImage* want = makeImage(1, 0, VEK_DEPTH_1U, VEKWALK_PIX, 4, w, h);
    VekImage* got = makeImage(1, 0, VEK_DEPTH_1U, VEKWALK_PIX, 4, w, h);
    scramble(srcPlain, 5);
    vekConvert(srcPlain, want);
    ASSERT_EQ(vekGetErrStatus(), 0);
    Store srcStore, dstStore;
    VekImage* src = tiledTwin(srcPlain, srcStore, 8, 8);
    VekImage* dst = tiledTwin(got, dstStore, 8, 8);
    vekConvert(src, dst);
    EXPECT_EQ(vekGetErrStatus(), 0);
    untile(dst, got);
    EXPECT_TRUE(sameElements(got, want));
    // Each tile is taken once to be read and once to be written; a whole row
    // for each piece took every tile across for each of its rows (64754).
    const int tiles = (w / 8) * (h / 8);
    EXPECT_LE(srcStore.takes + dstStore.takes, tiles * 2) << "tile takes";
    EXPECT_EQ(srcStore.errors + dstStore.errors, 0);
    freeTwin(src);
    freeTwin(dst);
    for (VekImage* img : {srcPlain, want, got}) vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Sources, BitConvertTiles, ::testing::Values(
    BitConvertCase{"from_8u", VEK_DEPTH_8U},
    BitConvertCase{"from_1u", VEK_DEPTH_1U}),
    [](const ::testing::TestParamInfo<BitConvertCase>& i) { return std::string(i.param.name); });

// The processor time of the calling thread in seconds: what a call costs,
// whatever else the machine runs meanwhile (libvek calls on the caller's
// thread alone).
double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// In place, a 1u image in tiles converts each element onto itself: the image
// as it was, quickly (a copy of the image, then a whole row of it for each
// row of each tile, took 2 s, and 88 s under the fuzzer's instrumentation).
TEST_F(Walker, BitConvertInPlaceOfWideTilesIsQuick)
{
    VekImage* plain = makeImage(1, 0, VEK_DEPTH_1U, VEKWALK_PIX, 4, 46341, 8);
    VekImage* got = makeImage(1, 0, VEK_DEPTH_1U, VEKWALK_PIX, 4, 46341, 8);
    scramble(plain, 8);
    Store store;
    VekImage* img = tiledTwin(plain, store, 8, 8);
    const double start = threadSeconds();
    vekConvert(img, img);
    const double seconds = threadSeconds() - start;
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_LT(seconds, 0.5);
    untile(img, got);
    EXPECT_TRUE(sameElements(got, plain));
    EXPECT_EQ(store.errors, 0);
    freeTwin(img);
    for (VekImage* i : {plain, got}) vekDeallocate(i, VEK_IMAGE_ALL);
}

// In place over a small ROI of a large tiled image, a call reads the tiles
// under the ROI's windows, not the image (it had copied every tile first),
// and gives what a separate destination gets.
struct RoiInPlaceCase {
    const char* name;
    std::function<void(const VekImage* src, VekImage* dst)> call;
    int nChannels = 1;
};

void PrintTo(const RoiInPlaceCase& k, std::ostream* os) { *os << k.name; }

class RoiInPlaceTiles : public Walker, public ::testing::WithParamInterface<RoiInPlaceCase> {};

TEST_P(RoiInPlaceTiles, ReadsTheTilesUnderItsWindows)
{
    const RoiInPlaceCase& k = GetParam();
    const int side = 1024, tile = 64;
    VekImage* plain = makeImage(k.nChannels, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, side, side);
    VekImage* want = makeImage(k.nChannels, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, side, side);
    VekImage* got = makeImage(k.nChannels, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, side, side);
    scramble(plain, 6);
    // The ROI's 5 x 5 windows reach the tiles beside it on every side.
    plain->roi = vekCreateROI(0, 2 * tile + 1, 3 * tile + 1, tile, tile);
    std::memcpy(want->imageData, plain->imageData, plain->imageSize);
    want->roi = vekCreateROI(0, 2 * tile + 1, 3 * tile + 1, tile, tile);
    k.call(plain, want);
    ASSERT_EQ(vekGetErrStatus(), 0);
    Store store;
    VekImage* img = tiledTwin(plain, store, tile, tile);
    k.call(img, img);
    EXPECT_EQ(vekGetErrStatus(), 0);
    untile(img, got);
    EXPECT_TRUE(sameElements(got, want));
    // 3 x 3 tiles read for the copy, 2 x 2 written (the copy of the whole
    // image took 260).
    EXPECT_LE(store.takes, 9 + 4) << "tile takes";
    EXPECT_EQ(store.errors, 0);
    freeTwin(img);
    for (VekImage* i : {plain, want, got}) vekDeallocate(i, VEK_IMAGE_ALL);
}

void nccWithTemplate(const VekImage* src, VekImage* dst)
{
    VekImage* tpl = makeImage(1, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, 5, 5);
    scramble(tpl, 7);
    vekNormCrossCorr(tpl, src, dst);
    vekDeallocate(tpl, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Calls, RoiInPlaceTiles, ::testing::Values(
    RoiInPlaceCase{"normcrosscorr", nccWithTemplate},
    RoiInPlaceCase{"blur", [](const VekImage* s, VekImage* d) { vekBlur(s, d, 5, 5, 2, 2); }},
    RoiInPlaceCase{"fixed_filter",
                   [](const VekImage* s, VekImage* d) { vekFixedFilter(s, d, 0); }},
    RoiInPlaceCase{"median",
                   [](const VekImage* s, VekImage* d) { vekMedianFilter(s, d, 5, 5, 2, 2); }},
    RoiInPlaceCase{"max_off_centre",
                   [](const VekImage* s, VekImage* d) { vekMaxFilter(s, d, 5, 3, 0, 2); }},
    RoiInPlaceCase{"color_median",
                   [](const VekImage* s, VekImage* d) { vekColorMedianFilter(s, d, 5, 5, 2, 2); },
                   3},
    // Each pass's windows reach one pixel past the ROI: its intermediates
    // hold that, not the image.
    RoiInPlaceCase{"erode", [](const VekImage* s, VekImage* d) { vekErode(s, d, 1); }},
    RoiInPlaceCase{"open", [](const VekImage* s, VekImage* d) { vekOpen(s, d, 3); }}),
    [](const ::testing::TestParamInfo<RoiInPlaceCase>& i) { return std::string(i.param.name); });

// ---- Neighbourhood filters over a row longer than one span ------------------

// The filters take a long row in pieces of 2^20 pixels: each piece's
// windows must read the columns beside it, and results land at the piece's
// own columns, as though the row were taken whole.
struct LongRowCase {
    const char* name;
    int filter;       // 0 maximum, 1 median, 2 convolution, 3 blur
    int nChannels;
    int coi;
    int side;         // nCols = nRows
};

void PrintTo(const LongRowCase& k, std::ostream* os) { *os << k.name; }

class LongRow : public VekQuietTest, public ::testing::WithParamInterface<LongRowCase> {};

// The filter's value at ROI column x, row y, channel c, from the source's
// pixels inside the image (the ROI keeps every window inside it).
int64_t longRowExpected(const LongRowCase& k, const VekImage* src, int rx, int ry, int x, int y,
                        int c)
{
    const int n = k.side, a = n / 2;
    std::vector<int64_t> v;
    v.reserve((size_t)n * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) v.push_back(get(src, rx + x + j - a, ry + y + i - a, c));
    switch (k.filter) {
    case 0: return *std::max_element(v.begin(), v.end());
    case 1:
        std::nth_element(v.begin(), v.begin() + (int64_t)v.size() / 2, v.end());
        return v[v.size() / 2];
    case 2: {
        int64_t sum = 0;
        for (size_t t = 0; t < v.size(); t++) sum += v[t] * (int64_t)(t + 1);
        return std::min<int64_t>(255, sum >> 4);
    }
    default: {
        int64_t sum = 0;
        for (int64_t t : v) sum += t;
        return sum / (int64_t)v.size();
    }
    }
}

TEST_P(LongRow, FilterTakesTheRowInPiecesAsIfWhole)
{
    const LongRowCase& k = GetParam();
    const int w = (1 << 20) + 300, rows = 2, margin = 3;
    VekImage* src = makeImage(k.nChannels, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, w + 2 * margin,
                              rows + 2 * margin);
    VekImage* dst = makeImage(k.nChannels, 0, VEK_DEPTH_8U, VEKWALK_PIX, 4, w, rows);
    ASSERT_TRUE(src && dst);
    scramble(src, 7);
    std::memset(dst->imageData, 0, (size_t)dst->imageSize);
    src->roi = vekCreateROI(k.coi, margin, margin, w, rows);
    if (k.coi) dst->roi = vekCreateROI(k.coi, 0, 0, w, rows);
    const int n = k.side, a = n / 2;
    vekSetErrStatus(0);
    if (k.filter == 0) vekMaxFilter(src, dst, n, n, a, a);
    else if (k.filter == 1) vekMedianFilter(src, dst, n, n, a, a);
    else if (k.filter == 3) vekBlur(src, dst, n, n, a, a);
    else {
        std::vector<int> values((size_t)n * n);
        for (size_t t = 0; t < values.size(); t++) values[t] = (int)t + 1;
        VekConvKernel* kernel = vekCreateConvKernel(n, n, a, a, values.data(), 4);
        vekConvolve2D(src, dst, &kernel, 1, VEK_SUM);
        vekDeleteConvKernel(kernel);
    }
    ASSERT_EQ(0, vekGetErrStatus());
    int wrong = 0;
    for (int c = 0; c < k.nChannels; c++) {
        if (k.coi && c != k.coi - 1) continue;
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < w; x++) {
                // Both ends of each piece, and columns spread between them.
                if (x >= 300 && (x < (1 << 20) - 300 || x >= (1 << 20) + 300) && x % 97 != 0)
                    continue;
                const int64_t want = longRowExpected(k, src, margin, margin, x, y, c);
                if ((int64_t)get(dst, x, y, c) != want && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ", " << c << "): "
                                  << get(dst, x, y, c) << ", not " << want;
            }
    }
    EXPECT_EQ(0, wrong);
    vekDeallocate(src, VEK_IMAGE_ALL);
    vekDeallocate(dst, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Pieces, LongRow, ::testing::Values(
    LongRowCase{"MaxWholePixels", 0, 3, 0, 3},
    LongRowCase{"MaxChannelOfInterest", 0, 3, 2, 3},
    LongRowCase{"MedianColumnCounts", 1, 1, 0, 7},
    LongRowCase{"Convolution", 2, 3, 0, 3},
    LongRowCase{"Blur", 3, 1, 0, 3}),
    [](const ::testing::TestParamInfo<LongRowCase>& i) { return std::string(i.param.name); });

} // namespace

}  // namespace vek_walk
