// vekExchange: the two ROIs swap over their common size, each from its own
// origin (1u at each ROI's bit offset), in every walked channel; what lies
// outside the ROIs, in other channels or under a clear mask bit keeps its
// values; tiled operands are written through their tiles; mismatched
// operands are refused and left alone. vekSet and vekSetFP take their own
// depths only (the last table).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vek_testimg.h"

namespace vek_copy_test {

namespace {

using namespace testimg;

struct Roi { int x, y, w, h; };
const Roi kNone = {-1, 0, 0, 0};

struct ExchCase {
    const char* name;
    int depth, order, nChannels, coi;
    int wA, hA, wB, hB;
    Roi a, b;
};

void PrintTo(const ExchCase& c, std::ostream* os) { *os << c.name; }

// Values of the depth; B's differ from A's at the same place.
void fillPair(VekImage* a, VekImage* b)
{
    for (int c = 0; c < a->nChannels; c++)
        for (int y = 0; y < a->height; y++)
            for (int x = 0; x < a->width; x++) put(a, x, y, c, pattern(a->depth, x, y, c));
    for (int c = 0; c < b->nChannels; c++)
        for (int y = 0; y < b->height; y++)
            for (int x = 0; x < b->width; x++) put(b, x, y, c, pattern(b->depth, x + 3, y + 1, c));
}

std::vector<double> elements(const VekImage* img)
{
    std::vector<double> v;
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) v.push_back(get(img, x, y, c));
    return v;
}

void attach(VekImage* img, const Roi& r, int coi)
{
    if (r.x >= 0) img->roi = vekCreateROI(coi, r.x, r.y, r.w, r.h);
}

// The region of an image's ROI clipped to the image: origin and size.
Roi region(const VekImage* img)
{
    if (!img->roi) return {0, 0, img->width, img->height};
    const VekROI* r = img->roi;
    int x1 = std::min(r->xOffset + r->width, img->width);
    int y1 = std::min(r->yOffset + r->height, img->height);
    return {r->xOffset, r->yOffset, x1 - r->xOffset, y1 - r->yOffset};
}

// The expected pair, swapped element by element by the rule, on plain
// copies that the library never touches.
void swapByRule(VekImage* a, VekImage* b, int coi)
{
    Roi ra = region(a), rb = region(b);
    int w = std::min(ra.w, rb.w), h = std::min(ra.h, rb.h);
    for (int c = 0; c < a->nChannels; c++) {
        if (coi && c != coi - 1) continue;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                double va = get(a, ra.x + x, ra.y + y, c), vb = get(b, rb.x + x, rb.y + y, c);
                put(a, ra.x + x, ra.y + y, c, vb);
                put(b, rb.x + x, rb.y + y, c, va);
            }
    }
}

class VekExchange : public VekTest, public ::testing::WithParamInterface<ExchCase> {
protected:
    void make(VekImage** a, VekImage** b)
    {
        const ExchCase& k = GetParam();
        *a = image(k.nChannels, 0, k.depth, k.order, TL, 4, k.wA, k.hA);
        *b = image(k.nChannels, 0, k.depth, k.order, TL, 4, k.wB, k.hB);
        fillPair(*a, *b);
        attach(*a, k.a, k.coi);
        attach(*b, k.b, k.coi);
    }
};

TEST_P(VekExchange, SwapsTheRoisFromTheirOwnOriginsAndNothingElse)
{
    const ExchCase& k = GetParam();
    VekImage *a, *b, *ea, *eb;
    make(&a, &b);
    make(&ea, &eb);
    swapByRule(ea, eb, k.coi);
    vekExchange(a, b);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(elements(a), elements(ea));
    EXPECT_EQ(elements(b), elements(eb));
    release({a, b, ea, eb});
}

// The same swap with A, B or both tiled (tiles of 8 x 8 and 16 x 8): the
// stores hold the plain result afterwards and every tile is released.
TEST_P(VekExchange, TiledOperandsAreWrittenThroughTheirTiles)
{
    const ExchCase& k = GetParam();
    for (int tiling = 1; tiling <= 3; tiling++) {
        VekImage *a, *b, *ea, *eb;
        make(&a, &b);
        make(&ea, &eb);
        swapByRule(ea, eb, k.coi);
        TileStore sa(a, 8, 8), sb(b, 16, 8);
        VekImage* ta = (tiling & 1) ? sa.tiled() : a;
        VekImage* tb = (tiling & 2) ? sb.tiled() : b;
        if (tiling & 1) ta->roi = a->roi;
        if (tiling & 2) tb->roi = b->roi;
        vekExchange(ta, tb);
        EXPECT_EQ(vekGetErrStatus(), 0) << "tiling " << tiling;
        EXPECT_EQ(sa.open() + sb.open(), 0) << "tiling " << tiling;
        if (tiling & 1) {
            sa.flush();
            ta->roi = nullptr;
        }
        if (tiling & 2) {
            sb.flush();
            tb->roi = nullptr;
        }
        EXPECT_EQ(elements(a), elements(ea)) << "tiling " << tiling;
        EXPECT_EQ(elements(b), elements(eb)) << "tiling " << tiling;
        release({a, b, ea, eb});
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, VekExchange, ::testing::Values(
    ExchCase{"u1_bit_offsets", U1, L, 1, 0, 27, 10, 30, 12, {5, 3, 13, 5}, {2, 6, 20, 9}},
    ExchCase{"u1_whole", U1, P, 1, 0, 19, 7, 19, 7, kNone, kNone},
    ExchCase{"u8_pixel_whole", U8, P, 3, 0, 20, 9, 20, 9, kNone, kNone},
    ExchCase{"s8_plane_rois", S8, L, 3, 0, 20, 17, 23, 18, {1, 0, 10, 9}, {0, 1, 10, 9}},
    ExchCase{"u16_pixel_coi", U16, P, 3, 2, 20, 17, 20, 17, {2, 2, 11, 11}, {5, 1, 11, 11}},
    ExchCase{"s16_plane_sizes_differ", S16, L, 2, 0, 17, 10, 24, 20, kNone, {3, 4, 20, 20}},
    ExchCase{"s32_pixel_clipped", S32, P, 1, 0, 18, 18, 18, 18, {10, 10, 20, 20}, {0, 0, 20, 20}},
    ExchCase{"f32_pixel_rois", F32, P, 3, 0, 21, 13, 21, 13, {4, 1, 9, 9}, {0, 3, 9, 9}}),
    [](const ::testing::TestParamInfo<ExchCase>& i) { return std::string(i.param.name); });

// A mask on either operand selects: elements under a clear bit stay.
TEST_F(VekTest, VekExchangeSwapsOnlyMaskedElements)
{
    for (int onB = 0; onB < 2; onB++) {
        VekImage* a = image(1, U8, 16, 4);
        VekImage* b = image(1, U8, 16, 4);
        VekImage* m = image(1, U1, 16, 4);
        fillPair(a, b);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 16; x++) put(m, x, y, 0, (x + y) % 3 == 0);
        (onB ? b : a)->maskROI = m;
        std::vector<double> a0 = elements(a), b0 = elements(b);
        vekExchange(a, b);
        EXPECT_EQ(vekGetErrStatus(), 0);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 16; x++) {
                bool sel = (x + y) % 3 == 0;
                size_t i = (size_t)y * 16 + x;
                EXPECT_EQ(get(a, x, y), sel ? b0[i] : a0[i]) << x << "," << y;
                EXPECT_EQ(get(b, x, y), sel ? a0[i] : b0[i]) << x << "," << y;
            }
        (onB ? b : a)->maskROI = nullptr;
        release({a, b, m});
    }
}

// Mismatched operands are refused with a negative status; neither changes.
struct ExchRefusal {
    const char* name;
    int depthB, orderB, nChannelsB;
    bool nullB;
};

void PrintTo(const ExchRefusal& c, std::ostream* os) { *os << c.name; }

class VekExchangeRefused : public VekTest, public ::testing::WithParamInterface<ExchRefusal> {};

TEST_P(VekExchangeRefused, LeavesBothImagesAlone)
{
    const ExchRefusal& k = GetParam();
    VekImage* a = image(3, 0, U8, L, TL, 8, 16, 8);
    VekImage* b = k.nullB ? nullptr : image(k.nChannelsB, 0, k.depthB, k.orderB, TL, 8, 16, 8);
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 16; x++) put(a, x, y, c, pattern(U8, x, y, c));
    if (b)
        for (int c = 0; c < b->nChannels; c++)
            for (int y = 0; y < 8; y++)
                for (int x = 0; x < 16; x++) put(b, x, y, c, pattern(b->depth, x + 3, y, c));
    std::vector<double> a0 = elements(a), b0 = b ? elements(b) : std::vector<double>();
    vekExchange(a, b);
    EXPECT_LT(vekGetErrStatus(), 0);
    EXPECT_EQ(elements(a), a0);
    if (b) {
        EXPECT_EQ(elements(b), b0);
    }
    release({a, b});
}

INSTANTIATE_TEST_SUITE_P(Cases, VekExchangeRefused, ::testing::Values(
    ExchRefusal{"depths_differ", S8, L, 3, false},
    ExchRefusal{"orders_differ", U8, P, 3, false},
    ExchRefusal{"channels_differ", U8, L, 1, false},
    ExchRefusal{"null_image", U8, L, 3, true}),
    [](const ::testing::TestParamInfo<ExchRefusal>& i) { return std::string(i.param.name); });

// vekSet fills the six integer depths and vekSetFP 32f only; each refuses
// the other depths with a bad-argument status and leaves the image alone.
struct SetDepthCase {
    const char* name;
    int depth;
    bool fp;        // vekSetFP, else vekSet
    bool taken;
};

void PrintTo(const SetDepthCase& c, std::ostream* os) { *os << c.name; }

class VekSetDepth : public VekTest, public ::testing::WithParamInterface<SetDepthCase> {};

TEST_P(VekSetDepth, TakesItsDepthsAndRefusesTheOthers)
{
    const SetDepthCase& k = GetParam();
    VekImage* img = image(1, k.depth, 8, 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++) put(img, x, y, 0, 0);
    if (k.fp) vekSetFP(img, 1.0f);
    else vekSet(img, 1);
    if (k.taken) {
        EXPECT_EQ(vekGetErrStatus(), 0);
        EXPECT_EQ(get(img, 7, 3), 1.0);
    } else {
        EXPECT_EQ(vekGetErrStatus(), -5);
        EXPECT_EQ(get(img, 7, 3), 0.0);
    }
    release({img});
}

INSTANTIATE_TEST_SUITE_P(Depths, VekSetDepth, ::testing::Values(
    SetDepthCase{"set_1u", U1, false, true},
    SetDepthCase{"set_8u", U8, false, true},
    SetDepthCase{"set_16u", U16, false, true},
    SetDepthCase{"set_8s", S8, false, true},
    SetDepthCase{"set_16s", S16, false, true},
    SetDepthCase{"set_32s", S32, false, true},
    SetDepthCase{"set_32f_refused", F32, false, false},
    SetDepthCase{"setfp_32f", F32, true, true},
    SetDepthCase{"setfp_1u_refused", U1, true, false},
    SetDepthCase{"setfp_8u_refused", U8, true, false},
    SetDepthCase{"setfp_16u_refused", U16, true, false},
    SetDepthCase{"setfp_8s_refused", S8, true, false},
    SetDepthCase{"setfp_16s_refused", S16, true, false},
    SetDepthCase{"setfp_32s_refused", S32, true, false}),
    [](const ::testing::TestParamInfo<SetDepthCase>& i) { return std::string(i.param.name); });

} // namespace

}  // namespace vek_copy_test
