// The mirror: every depth in both orders about each axis (32f bit for bit,
// 1u from any bit of a byte), ROIs that pass beyond their images, channel
// pairing and the alpha channel, both masks, tiles and in place, refused
// calls; and the image services the mirror tests rely on.
#include "vek_testimg.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vek_geometry_test {

namespace {

using namespace testimg;

class Mirror : public VekTest {};

struct Roi {
    int coi, x, y, w, h;   // w 0: no ROI
};

// The region a ROI covers inside an image of width x height.
void clip(const Roi& r, int width, int height, int* x, int* y, int* w, int* h)
{
    if (r.w == 0) {
        *x = *y = 0, *w = width, *h = height;
        return;
    }
    *x = r.x, *y = r.y;
    *w = std::max(0, std::min(r.w, width - r.x));
    *h = std::max(0, std::min(r.h, height - r.y));
}

// d as it must be after vekMirror(s, d, axis) on copies of s and d made
// before the call: channels pair as `pairs` says (source, destination).
std::vector<double> expected(const VekImage* s, const Roi& rs, const VekImage* d, const Roi& rd,
                             int axis, const std::vector<std::pair<int, int>>& pairs)
{
    int sx, sy, sw, sh, dx, dy, dw, dh;
    clip(rs, s->width, s->height, &sx, &sy, &sw, &sh);
    clip(rd, d->width, d->height, &dx, &dy, &dw, &dh);
    int w = std::min(sw, dw), h = std::min(sh, dh);
    std::vector<double> out;
    for (int c = 0; c < d->nChannels; c++)
        for (int y = 0; y < d->height; y++)
            for (int x = 0; x < d->width; x++) out.push_back(get(d, x, y, c));
    for (const auto& p : pairs)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int mx = axis != 0 ? w - 1 - x : x, my = axis != 1 ? h - 1 - y : y;
                out[((size_t)p.second * d->height + dy + y) * d->width + dx + x] =
                    get(s, sx + mx, sy + my, p.first);
            }
    return out;
}

std::vector<double> values(const VekImage* d)
{
    std::vector<double> out;
    for (int c = 0; c < d->nChannels; c++)
        for (int y = 0; y < d->height; y++)
            for (int x = 0; x < d->width; x++) out.push_back(get(d, x, y, c));
    return out;
}

VekImage* withRoi(VekImage* img, const Roi& r)
{
    if (r.w) img->roi = vekCreateROI(r.coi, r.x, r.y, r.w, r.h);
    return img;
}

// ---- Depths, orders, axes and ROIs -------------------------------------------------

struct DepthCase {
    int depth, order, nChannels;
    Roi rs, rd;
};

void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << ", order " << c.order << ", channels " << c.nChannels
        << ", ROIs " << c.rs.w << "/" << c.rd.w;
}

class MirrorDepths : public Mirror, public ::testing::WithParamInterface<DepthCase> {};

// The block of the smaller clipped extent at the source ROI's origin goes
// mirrored to the destination ROI's origin; everything else stays.
TEST_P(MirrorDepths, BlockMirroredAboutEachAxis)
{
    const DepthCase& k = GetParam();
    for (int axis : {1, 0, -1}) {
        VekImage* s = withRoi(image(k.nChannels, 0, k.depth, k.order, TL, 4, 23, 9), k.rs);
        VekImage* d = withRoi(image(k.nChannels, 0, k.depth, k.order, BL, 8, 19, 11), k.rd);
        fill(s);
        for (int c = 0; c < d->nChannels; c++)
            for (int y = 0; y < d->height; y++)
                for (int x = 0; x < d->width; x++) put(d, x, y, c, pattern(k.depth, y, x, c + 1));
        std::vector<std::pair<int, int>> pairs;
        if (k.rs.coi) pairs.push_back({k.rs.coi - 1, k.rd.coi - 1});
        else for (int c = 0; c < k.nChannels; c++) pairs.push_back({c, c});
        std::vector<double> want = expected(s, k.rs, d, k.rd, axis, pairs);
        vekMirror(s, d, axis);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(want, values(d)) << "axis " << axis;
        release({s, d});
    }
}

const Roi kNone = {0, 0, 0, 0, 0};
const Roi kPast = {0, 5, 2, 666, 666};     // passes beyond the image
const Roi kSmall = {0, 3, 1, 7, 5};
const Roi kBits = {0, 11, 3, 9, 4};        // starts at bit 3 of a byte
const Roi kCoi2 = {2, 4, 1, 8, 6}, kCoi3 = {3, 1, 2, 30, 30};

INSTANTIATE_TEST_SUITE_P(
    Layouts, MirrorDepths,
    ::testing::Values(
        DepthCase{U1, L, 1, kNone, kNone}, DepthCase{U1, L, 1, kBits, kPast},
        DepthCase{U1, P, 1, kPast, kBits},
        DepthCase{U8, P, 3, kNone, kNone}, DepthCase{U8, L, 3, kPast, kSmall},
        DepthCase{S8, P, 2, kSmall, kPast}, DepthCase{S8, L, 1, kPast, kPast},
        DepthCase{U16, P, 4, kPast, kSmall}, DepthCase{U16, L, 3, kCoi2, kCoi3},
        DepthCase{S16, P, 3, kCoi3, kCoi2}, DepthCase{S16, L, 2, kNone, kPast},
        DepthCase{S32, P, 3, kSmall, kNone}, DepthCase{S32, L, 3, kCoi2, kCoi2},
        DepthCase{F32, P, 3, kPast, kSmall}, DepthCase{F32, L, 3, kCoi2, kCoi3}));

// Fractions, signed zeros, infinities and NaN move bit for bit (the suite's
// comparison sees only integer parts of 32f values).
TEST_F(Mirror, FloatsMoveBitForBit)
{
    const uint32_t patterns[6] = {0x3FA00000u /* 1.25 */, 0xBF400000u /* -0.75 */,
                                  0x80000000u /* -0 */, 0x7F800000u /* inf */,
                                  0x7FC00001u /* NaN */, 0x00000001u /* denormal */};
    for (int order : {P, L}) {
        VekImage* s = image(2, 0, F32, order, TL, 4, 6, 2);
        VekImage* d = image(2, 0, F32, order, TL, 4, 6, 2);
        for (int c = 0; c < 2; c++)
            for (int y = 0; y < 2; y++)
                for (int x = 0; x < 6; x++) {
                    uint8_t bit;
                    std::memcpy(at(s, x, y, c, &bit), &patterns[(x + y + c) % 6], 4);
                }
        vekMirror(s, d, -1);
        EXPECT_EQ(0, vekGetErrStatus());
        for (int c = 0; c < 2; c++)
            for (int y = 0; y < 2; y++)
                for (int x = 0; x < 6; x++) {
                    uint8_t bit;
                    uint32_t v;
                    std::memcpy(&v, at(d, 5 - x, 1 - y, c, &bit), 4);
                    EXPECT_EQ(patterns[(x + y + c) % 6], v) << "order " << order << " " << x << "," << y;
                }
        release({s, d});
    }
}

// ---- Channels ------------------------------------------------------------------------

struct ChannelCase {
    const char* what;
    int nS, alphaS, nD, alphaD;
    int coiS, coiD;
    std::vector<std::pair<int, int>> pairs;
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.what; }

class MirrorChannels : public Mirror, public ::testing::WithParamInterface<ChannelCase> {};

// The channel of interest onto the channel of interest (the alpha channel
// too), else the channels but the alpha channel in order; the alpha channel
// otherwise keeps its values.
TEST_P(MirrorChannels, PairedAsTheWalkerPairsThem)
{
    const ChannelCase& k = GetParam();
    for (int order : {P, L}) {
        Roi rs = {k.coiS, 0, 0, k.coiS ? 50 : 0, 50}, rd = {k.coiD, 0, 0, k.coiD ? 50 : 0, 50};
        VekImage* s = withRoi(image(k.nS, k.alphaS, U8, order, TL, 4, 7, 5), rs);
        VekImage* d = withRoi(image(k.nD, k.alphaD, U8, order, TL, 4, 7, 5), rd);
        fill(s);
        for (int c = 0; c < d->nChannels; c++)
            for (int y = 0; y < 5; y++)
                for (int x = 0; x < 7; x++) put(d, x, y, c, 250);
        std::vector<double> want = expected(s, rs, d, rd, 1, k.pairs);
        vekMirror(s, d, 1);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(want, values(d)) << "order " << order;
        release({s, d});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorChannels,
    ::testing::Values(
        ChannelCase{"alpha channel keeps its values", 3, 3, 3, 3, 0, 0, {{0, 0}, {1, 1}}},
        ChannelCase{"alpha channel as channel of interest", 3, 3, 3, 3, 3, 3, {{2, 2}}},
        ChannelCase{"three with alpha into two", 3, 3, 2, 0, 0, 0, {{0, 0}, {1, 1}}},
        ChannelCase{"one channel of interest into one channel", 4, 0, 1, 0, 2, 0, {{1, 0}}},
        ChannelCase{"channel of interest into another", 4, 0, 4, 0, 4, 1, {{3, 0}}}));

// ---- Masks ---------------------------------------------------------------------------

// Destination pixel p takes the source pixel m(p) where the source's mask
// selects m(p) (read from the source ROI's origin) and the destination's
// mask selects p; the masks' region bounds what they select.
TEST_F(Mirror, SourceMaskAtMirroredPixelDestinationMaskAtItsOwn)
{
    for (int order : {P, L}) {
        VekImage* s = withRoi(image(2, 0, S16, order, TL, 4, 12, 6), Roi{0, 2, 1, 9, 5});
        VekImage* d = withRoi(image(2, 0, S16, order, TL, 4, 10, 7), Roi{0, 1, 2, 9, 5});
        VekImage* ms = image(1, 0, U1, L, TL, 4, 8, 5);   // one column short of the block
        VekImage* md = image(1, 0, U1, L, TL, 4, 9, 5);
        fill(s);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 9; x++) {
                if (x < 8) put(ms, x, y, 0, (x + y) % 3 != 0);
                put(md, x, y, 0, (x * y) % 4 != 1);
            }
        s->maskROI = ms;
        d->maskROI = md;
        std::vector<double> before = values(d);
        vekMirror(s, d, 1);
        EXPECT_EQ(0, vekGetErrStatus());
        std::vector<double> after = values(d);
        for (int c = 0; c < 2; c++)
            for (int y = 0; y < 7; y++)
                for (int x = 0; x < 10; x++) {
                    size_t i = ((size_t)c * 7 + y) * 10 + x;
                    int bx = x - 1, by = y - 2;
                    bool inBlock = bx >= 0 && bx < 9 && by >= 0 && by < 5;
                    int mx = 8 - bx;
                    bool take = inBlock && mx < 8 && get(ms, mx, by) && get(md, bx, by);
                    double want = take ? get(s, 2 + mx, 1 + by, c) : before[i];
                    ASSERT_EQ(want, after[i]) << "order " << order << " " << x << "," << y;
                }
        s->maskROI = d->maskROI = nullptr;
        release({s, d, ms, md});
    }
}

// ---- Tiles and in place ---------------------------------------------------------------

struct TileCase {
    const char* what;
    bool tiledS, tiledD, inPlace;
    int depth, order;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.what; }

class MirrorTiles : public Mirror, public ::testing::WithParamInterface<TileCase> {};

// Tiled images and in-place calls give the plain result and give every
// tile back.
TEST_P(MirrorTiles, SameAsPlain)
{
    const TileCase& k = GetParam();
    const Roi rs = {0, 3, 5, 30, 33}, rd = {0, 9, 1, 40, 40};
    for (int axis : {1, 0, -1}) {
        int n = k.depth == U1 ? 1 : 3;
        VekImage* s = withRoi(image(n, 0, k.depth, k.order, TL, 8, 41, 37), rs);
        VekImage* d = withRoi(image(n, 0, k.depth, k.order, TL, 8, 41, 37), k.inPlace ? rs : rd);
        fill(s);
        // A 1u image has one channel: only that pair may be read.
        std::vector<std::pair<int, int>> pairs = {{0, 0}, {1, 1}, {2, 2}};
        if (n == 1) pairs.resize(1);
        std::vector<double> want = k.inPlace ? expected(s, rs, s, rs, axis, pairs)
                                             : expected(s, rs, d, rd, axis, pairs);
        VekImage* out = k.inPlace ? s : d;
        {
            TileStore ts(s, 16, 8), td(out, 8, 16);
            VekImage* src = k.tiledS ? ts.tiled() : s;
            VekImage* dst = k.inPlace ? src : k.tiledD ? td.tiled() : d;
            src->roi = s->roi;
            dst->roi = out->roi;
            vekMirror(src, dst, axis);
            EXPECT_EQ(0, vekGetErrStatus());
            EXPECT_EQ(0, ts.open());
            EXPECT_EQ(0, td.open());
            if (k.tiledS && k.inPlace) ts.flush();
            if (k.tiledD && !k.inPlace) td.flush();
            ts.tiled()->roi = td.tiled()->roi = nullptr;
        }
        EXPECT_EQ(want, values(out)) << "axis " << axis;
        release({s, d});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorTiles,
    ::testing::Values(TileCase{"tiled source", true, false, false, U16, P},
                      TileCase{"tiled destination", false, true, false, S8, L},
                      TileCase{"both tiled", true, true, false, F32, P},
                      TileCase{"both tiled 1u", true, true, false, U1, L},
                      TileCase{"in place", false, false, true, S32, L},
                      TileCase{"in place tiled", true, false, true, U8, P},
                      TileCase{"in place tiled 1u", true, false, true, U1, L}));

// ---- Refused calls ----------------------------------------------------------------------

struct RefusedMirror {
    const char* what;
    int axis;
    std::function<void(VekImage*, VekImage*)> change;
};

void PrintTo(const RefusedMirror& c, std::ostream* os) { *os << c.what; }

class MirrorRefused : public Mirror, public ::testing::WithParamInterface<RefusedMirror> {};

// Bad argument, and the destination keeps every value.
TEST_P(MirrorRefused, BadArgumentAndNothingWritten)
{
    const RefusedMirror& k = GetParam();
    VekImage* s = image(3, 0, U8, L, TL, 8, 16, 16);
    VekImage* d = image(3, 0, U8, L, TL, 8, 16, 16);
    fill(s);
    k.change(s, d);
    std::vector<char> before(d->imageData, d->imageData + d->imageSize);
    vekMirror(s, d, k.axis);
    EXPECT_EQ(-5, vekGetErrStatus());
    EXPECT_EQ(before, std::vector<char>(d->imageData, d->imageData + d->imageSize));
    release({s, d});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorRefused,
    ::testing::Values(
        RefusedMirror{"depths differ", 0, [](VekImage*, VekImage* d) { d->depth = S8; }},
        RefusedMirror{"three channels into one", 0, [](VekImage*, VekImage* d) { d->nChannels = 1; }},
        RefusedMirror{"flip axis 2", 2, [](VekImage*, VekImage*) {}},
        RefusedMirror{"flip axis -2", -2, [](VekImage*, VekImage*) {}},
        RefusedMirror{"data orders differ", 0, [](VekImage*, VekImage* d) { d->dataOrder = P; }},
        RefusedMirror{"alpha channel not last", 0,
                      [](VekImage* s, VekImage* d) { s->alphaChannel = 1; d->alphaChannel = 1; }},
        RefusedMirror{"source widthStep too small", 0, [](VekImage* s, VekImage*) { s->widthStep = 8; }},
        RefusedMirror{"destination ROI offset negative", 0,
                      [](VekImage*, VekImage* d) {
                          d->roi = vekCreateROI(0, 0, 0, 4, 4);
                          d->roi->xOffset = -1;
                      }}));

// The mirror reads its whole block first.  Tiled images have no data that
// bounds their sides, so 1024 planes of 2^27 x 2^27 make a block of 2^64
// elements, a count that wraps to 0; it is refused as a block past memory,
// before any tile is asked for.
TEST_F(Mirror, BlockPastWhatMemoryHoldsIsRefused)
{
    VekImage* img[2];
    for (VekImage*& i : img) {
        i = unboundedTiled(1024, U8, L, 1 << 27, 1 << 27);
        ASSERT_NE(nullptr, i);
    }
    vekMirror(img[0], img[1], 1);
    EXPECT_EQ(-4, vekGetErrStatus());
    for (VekImage* i : img) vekDeallocate(i, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

// ---- Data orders of the pair -------------------------------------------------------

// The geometric functions take a source and a destination of different data
// orders only where both have one channel, whose layouts agree; images of
// several channels, each allocated in its own order, are refused.  An
// accepted pair gives what the same call gives on two pixel-order images.
using GeomCall = void (*)(const VekImage*, VekImage*);

void remapMirrored(const VekImage* s, VekImage* d)
{
    VekImage* xMap = image(1, F32, s->width, s->height);
    VekImage* yMap = image(1, F32, s->width, s->height);
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < s->width; x++) {
            put(xMap, x, y, 0, s->width - 1 - x);
            put(yMap, x, y, 0, y);
        }
    vekRemap(s, xMap, yMap, d, VEK_INTER_LINEAR);
    release({xMap, yMap});
}

struct OrderCase {
    const char* name;
    GeomCall call;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

const OrderCase kOrderCases[] = {
    {"mirror", [](const VekImage* s, VekImage* d) { vekMirror(s, d, 1); }},
    {"resize", [](const VekImage* s, VekImage* d) { vekResize(s, d, 1, 2, 1, 2, VEK_INTER_LINEAR); }},
    {"decimate", [](const VekImage* s, VekImage* d) { vekDecimate(s, d, 1, 2, 1, 2, VEK_INTER_LINEAR); }},
    {"zoom", [](const VekImage* s, VekImage* d) { vekZoom(s, d, 3, 2, 3, 2, VEK_INTER_LINEAR); }},
    {"decimate_blur",
     [](const VekImage* s, VekImage* d) { vekDecimateBlur(s, d, 1, 2, 1, 2, VEK_INTER_LINEAR, 3, 3); }},
    {"remap", remapMirrored},
};

class DataOrders : public VekTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DataOrders, OneChannelPairsOfEitherOrderAreTaken)
{
    const OrderCase& k = GetParam();
    for (int srcOrder : {P, L}) {
        VekImage* s = image(1, U8, 12, 10, srcOrder);
        VekImage* d = image(1, U8, 12, 10, srcOrder == P ? L : P);
        VekImage* sp = image(1, U8, 12, 10, P);
        VekImage* dp = image(1, U8, 12, 10, P);
        fill(s);
        fill(sp);
        k.call(s, d);
        EXPECT_EQ(0, vekGetErrStatus()) << "source order " << srcOrder;
        k.call(sp, dp);
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 12; x++) ASSERT_EQ(get(dp, x, y), get(d, x, y)) << x << "," << y;
        release({s, d, sp, dp});
        vekSetErrStatus(0);
    }
}

TEST_P(DataOrders, SeveralChannelsOfDifferentOrdersAreRefused)
{
    const OrderCase& k = GetParam();
    for (int srcOrder : {P, L}) {
        VekImage* s = image(3, U8, 12, 10, srcOrder);
        VekImage* d = image(3, U8, 12, 10, srcOrder == P ? L : P);
        fill(s);
        std::vector<char> before(d->imageData, d->imageData + d->imageSize);
        k.call(s, d);
        EXPECT_EQ(-5, vekGetErrStatus()) << "source order " << srcOrder;
        EXPECT_EQ(before, std::vector<char>(d->imageData, d->imageData + d->imageSize));
        release({s, d});
        vekSetErrStatus(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, DataOrders, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

// ---- Image services ------------------------------------------------------------------------

// A header of nine channels is accepted, and data released alone can be
// allocated again.
TEST_F(Mirror, NineChannelsAndDataAllocatedAgain)
{
    VekImage* img = vekCreateImageHeader(9, 0, U8, "TEST", "test", L, TL, 8, 7, 3, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, img);
    EXPECT_EQ(9, img->nChannels);
    vekAllocateImage(img, 1, 5);
    ASSERT_NE(nullptr, img->imageData);
    EXPECT_EQ(8 * 3 * 9, img->imageSize);
    vekDeallocate(img, VEK_IMAGE_DATA);
    EXPECT_EQ(nullptr, img->imageData);
    vekAllocateImage(img, 1, 0);
    ASSERT_NE(nullptr, img->imageData);
    EXPECT_EQ(0, get(img, 6, 2, 8));
    EXPECT_EQ(0, vekGetErrStatus());
    release({img});
}

} // namespace

}  // namespace vek_geometry_test
