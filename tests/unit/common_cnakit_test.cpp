// The kit of the consistency tests on tiled images: the random integer's
// range, rounding and clamp, the seeding on the file's first draw, the
// placement of a value buffer in both data orders, a release that
// leaves nothing to release a second time, the walk over a body's cases
// and the three cases of one tiled size case.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cnakit.h"
#include "cm_tile.h"
#include "tst.h"
#include "tstrand.h"
#include "vek.h"

namespace common_cnakit_test {

namespace {

struct DrawCase {
    int low, high, r, expected;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.low << ".." << c.high << " r=" << c.r;
}

class CnaRandomFrom : public ::testing::TestWithParam<DrawCase> {};

// Ranges of one value, both ends of a range, half-up rounding of positive
// values, truncation of negative ones, and the top of the 32-bit range,
// where the single-precision value reaches 2^31.
TEST_P(CnaRandomFrom, GivesTheRoundedClampedValue)
{
    const DrawCase& k = GetParam();
    EXPECT_EQ(cnaRandomFrom(k.low, k.high, k.r), k.expected);
}

INSTANTIATE_TEST_SUITE_P(Draws, CnaRandomFrom, ::testing::Values(
    DrawCase{5, 5, 0, 5}, DrawCase{5, 5, 32767, 5},
    DrawCase{0, 1, 0, 0}, DrawCase{0, 1, 32767, 1}, DrawCase{0, 1, 16384, 1},
    DrawCase{0, 1, 16383, 0},
    DrawCase{0, 255, 32767, 255},
    DrawCase{-128, 127, 0, -128}, DrawCase{-128, 127, 32767, 127},
    DrawCase{-128, 127, 64, -127},
    DrawCase{INT_MIN, INT_MAX, 32767, INT_MAX}, DrawCase{INT_MIN, INT_MAX, 0, INT_MIN}));

struct RangeCase {
    int low, high;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.low << ".." << c.high; }

class CnaRandomRange : public ::testing::TestWithParam<RangeCase> {};

// Every value the generator can give stays inside the range.
TEST_P(CnaRandomRange, NeverLeavesTheRange)
{
    const RangeCase& k = GetParam();
    for (int r = 0; r <= TST_RAND_MAX; r++) {
        int v = cnaRandomFrom(k.low, k.high, r);
        ASSERT_GE(v, k.low) << "r=" << r;
        ASSERT_LE(v, k.high) << "r=" << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, CnaRandomRange, ::testing::Values(
    RangeCase{-128, 127}, RangeCase{0, 65535}, RangeCase{-32768, 32767},
    RangeCase{INT_MIN, INT_MAX}));

// The first draw of a state seeds from the clock; later draws go on from
// the generator's state.
TEST(CnaRandomInt, SeedsOnTheFirstDrawOnly)
{
    CnaState state = {};
    cnaRandomInt(&state, 0, 255);
    EXPECT_EQ(state.seeded, 1);
    tstSrand(77);
    int drawn = cnaRandomInt(&state, 0, 32767);
    tstSrand(77);
    EXPECT_EQ(drawn, cnaRandomFrom(0, 32767, tstRand()));
}

VekImage* plainImage(int nChannels, int depth, int order, int width, int height)
{
    VekImage* img = vekCreateImageHeader(nChannels, 0, depth, "RGB", "RGB", order, 0, 4, width,
                                         height, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    return img;
}

// A header of the kit's own addressing (imageData, widthStep, width,
// height, nChannels), so that layouts the library does not make (1u with
// two channels) can be filled too.
struct KitImage {
    VekImage h;
    std::vector<char> data;
    KitImage(int nChannels, int depth, int order, int width, int height) : h()
    {
        int bits = depth == VEK_DEPTH_1U ? 1 : (depth & 0xFF);
        int rowBits = bits * width * (order == VEK_DATA_ORDER_PIXEL ? nChannels : 1);
        h.nChannels = nChannels;
        h.depth = depth;
        h.dataOrder = order;
        h.width = width;
        h.height = height;
        h.widthStep = (rowBits + 31) / 32 * 4;
        h.imageSize = h.widthStep * height * (order == VEK_DATA_ORDER_PLANE ? nChannels : 1);
        data.assign(h.imageSize, 0);
        h.imageData = data.data();
    }
};

struct PlaceCase {
    const char* name;
    int depth, order, nChannels;
    int c, y, x;
    int64_t value;
    int byte;        // from the row start
    unsigned mask;   // 1u: the bit; else 0
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class CnaFillImage : public ::testing::TestWithParam<PlaceCase> {};

// One buffer element lands where the layout puts it, and nowhere else
// changes (1u keeps the other bits of its byte).
TEST_P(CnaFillImage, PutsTheElementInItsPlace)
{
    const PlaceCase& k = GetParam();
    const int w = 9, h = 3;
    KitImage kit(k.nChannels, k.depth, k.order, w, h);
    VekImage* img = &kit.h;
    std::memset(img->imageData, k.mask ? 0x55 : 0, img->imageSize);
    const int e = cnaElemSize(k.depth);
    void* values = calloc((size_t)k.nChannels * w * h, e);
    cnaBufSet(values, k.depth, ((size_t)k.c * h + k.y) * w + k.x, k.value);
    if (k.mask) {
        // The buffer's other elements are 0: every other bit of the byte
        // belongs to an element of the image and is cleared.
        cnaFillImage(img, values, k.depth, k.order == VEK_DATA_ORDER_PIXEL);
        const uint8_t* row = (const uint8_t*)img->imageData
                           + (int64_t)img->widthStep * (k.order ? k.c * h + k.y : k.y);
        EXPECT_EQ(row[k.byte], k.mask);
    } else {
        cnaFillImage(img, values, k.depth, k.order == VEK_DATA_ORDER_PIXEL);
        const char* row = img->imageData
                        + (int64_t)img->widthStep * (k.order ? k.c * h + k.y : k.y);
        int64_t got = 0;
        std::memcpy(&got, row + k.byte, e);
        EXPECT_EQ(got, k.value & (((int64_t)1 << (8 * e)) - 1));
        EXPECT_EQ(cnaGetElem(img, k.depth, k.order == VEK_DATA_ORDER_PIXEL, k.c, k.y, k.x),
                  cnaBufGet(values, k.depth, ((size_t)k.c * h + k.y) * w + k.x));
    }
    free(values);
}

INSTANTIATE_TEST_SUITE_P(Places, CnaFillImage, ::testing::Values(
    PlaceCase{"u1_pixel_ch1_col0", VEK_DEPTH_1U, VEK_DATA_ORDER_PIXEL, 2, 1, 0, 0, 1, 0, 0x40},
    PlaceCase{"u1_pixel_ch0_col4", VEK_DEPTH_1U, VEK_DATA_ORDER_PIXEL, 2, 0, 1, 4, 1, 1, 0x80},
    PlaceCase{"u8_pixel", VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 3, 2, 1, 4, 200, 14, 0},
    PlaceCase{"s8_plane", VEK_DEPTH_8S, VEK_DATA_ORDER_PLANE, 3, 1, 2, 5, -7, 5, 0},
    PlaceCase{"s16_pixel", VEK_DEPTH_16S, VEK_DATA_ORDER_PIXEL, 2, 1, 0, 3, -300, 14, 0},
    PlaceCase{"s32_plane", VEK_DEPTH_32S, VEK_DATA_ORDER_PLANE, 2, 1, 1, 8, -5, 32, 0}),
    [](const ::testing::TestParamInfo<PlaceCase>& i) { return std::string(i.param.name); });

// A depth the kit does not handle writes nothing.
TEST(CnaFillImage32f, WritesNothing)
{
    VekImage* img = plainImage(1, VEK_DEPTH_32F, VEK_DATA_ORDER_PIXEL, 4, 2);
    std::memset(img->imageData, 0x11, img->imageSize);
    unsigned char values[64];
    std::memset(values, 0x77, sizeof values);
    cnaFillImage(img, values, VEK_DEPTH_32F, 1);
    for (int i = 0; i < img->imageSize; i++) ASSERT_EQ((unsigned char)img->imageData[i], 0x11);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// The first release frees images, twins and buffers and resets the state;
// the second finds nothing to release.
TEST(CnaFreeTestImages, ReleasesNothingTheSecondTime)
{
    for (int form : {CNA_FORM_COPY, CNA_FORM_EXCH, CNA_FORM_ROTAT}) {
        CnaState state = {};
        state.form = form;
        state.image[0] = plainImage(1, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 16, 16);
        state.image[1] = plainImage(1, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 16, 16);
        state.dstImage_tile = tvekCreateTiledImage(state.image[1], nullptr, 8, 8);
        ASSERT_NE(state.dstImage_tile, nullptr);
        state.srcValues = malloc(16);
        state.dstValues = malloc(16);
        EXPECT_EQ(cnaFreeTestImages(&state), 1) << "form " << form;
        EXPECT_EQ(state.image[0], nullptr);
        EXPECT_EQ(state.dstImage_tile, nullptr);
        EXPECT_EQ(state.srcValues, nullptr);
        CnaState before = state;
        EXPECT_EQ(cnaFreeTestImages(&state), 1);
        EXPECT_EQ(std::memcmp(&before, &state, sizeof state), 0);
    }
}

// Border settings go to the twin; a null twin is left alone.
TEST(CnaCopyBorders, CopiesModesAndConstantsWhenBothExist)
{
    VekImage* a = plainImage(1, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 8, 8);
    VekImage* b = plainImage(1, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 8, 8);
    for (int i = 0; i < 4; i++) {
        a->BorderMode[i] = i + 1;
        a->BorderConst[i] = 10 * i;
    }
    cnaCopyBorders(a, nullptr);
    cnaCopyBorders(a, b);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(b->BorderMode[i], i + 1);
        EXPECT_EQ(b->BorderConst[i], 10 * i);
    }
    vekDeallocate(a, VEK_IMAGE_ALL);
    vekDeallocate(b, VEK_IMAGE_ALL);
}

} // namespace

namespace {

// One run of a walk as the run saw it: the case variables and the ROI
// records (x, y, width, height of source, then destination).
struct WalkSeen {
    int pass, nch, w, h, rw, rh;
    int src[4], dst[4];
    bool operator==(const WalkSeen& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

void PrintTo(const WalkSeen& s, std::ostream* os)
{
    *os << "pass " << s.pass << " nch " << s.nch << " " << s.w << "x" << s.h << " roi " << s.rw
        << "x" << s.rh << " src " << s.src[0] << "," << s.src[1] << " " << s.src[2] << "x"
        << s.src[3] << " dst " << s.dst[0] << "," << s.dst[1] << " " << s.dst[2] << "x"
        << s.dst[3];
}

struct WalkCase {
    const char* name;
    int nchMin, nchMax, wMin, wMax, wStep, hMin, hMax, hStep;
    int roi, xs, ys, xd, yd, rwFirst, rhFirst;
    int failAt;                     /* the run (from 1) that fails; 0: none */
    int result;
    std::vector<WalkSeen> seen;
    bool srcRecord = true;          /* the walk sets a source record */
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

struct WalkRecorder {
    int pass = -1, nch = -1, w = -1, h = -1, rw = 0, rh = 0;
    VekROI src = {0, -1, -1, -1, -1}, dst = {0, -1, -1, -1, -1};
    int failAt = 0;
    std::vector<WalkSeen> seen;
    std::vector<int> roiFlags;
};

int recordRun(void* ctx, int roi)
{
    WalkRecorder* r = static_cast<WalkRecorder*>(ctx);
    r->seen.push_back({r->pass, r->nch, r->w, r->h, r->rw, r->rh,
                       {r->src.xOffset, r->src.yOffset, r->src.width, r->src.height},
                       {r->dst.xOffset, r->dst.yOffset, r->dst.width, r->dst.height}});
    r->roiFlags.push_back(roi);
    return (int)r->seen.size() == r->failAt ? TST_FAIL : TST_OK;
}

class CnaWalkCases : public ::testing::TestWithParam<WalkCase> {};

// The order of the cases, the ROI sides and records each ROI run gets, the
// sizes where no ROI fits, and the stop at the first failing run.
TEST_P(CnaWalkCases, RunsTheCasesInOrder)
{
    const WalkCase& k = GetParam();
    WalkRecorder rec;
    rec.failAt = k.failAt;
    CnaWalk walk = {&rec.pass, &rec.nch, &rec.w, &rec.h, &rec.rw, &rec.rh,
                    k.nchMin, k.nchMax, k.wMin, k.wMax, k.wStep, k.hMin, k.hMax, k.hStep,
                    k.roi, k.xs, k.ys, k.xd, k.yd, k.rwFirst, k.rhFirst,
                    k.srcRecord ? &rec.src : nullptr, &rec.dst, recordRun, &rec};
    EXPECT_EQ(cnaWalkCases(&walk), k.result);
    EXPECT_EQ(rec.seen, k.seen);
    EXPECT_EQ(rec.roiFlags, std::vector<int>(k.seen.size(), k.roi));
}

const int U = -1;   /* a ROI record the walk has not set */

INSTANTIATE_TEST_SUITE_P(Walks, CnaWalkCases, ::testing::Values(
    WalkCase{"whole_images", 1, 2, 4, 6, 2, 3, 3, 1, 0, 0, 0, 0, 0, 1, 1, 0, TST_OK,
             {{0, 1, 4, 3, 0, 0, {U, U, U, U}, {U, U, U, U}},
              {0, 1, 6, 3, 0, 0, {U, U, U, U}, {U, U, U, U}},
              {0, 2, 4, 3, 0, 0, {U, U, U, U}, {U, U, U, U}},
              {0, 2, 6, 3, 0, 0, {U, U, U, U}, {U, U, U, U}},
              {1, 1, 4, 3, 0, 0, {U, U, U, U}, {U, U, U, U}},
              {1, 1, 6, 3, 0, 0, {U, U, U, U}, {U, U, U, U}},
              {1, 2, 4, 3, 0, 0, {U, U, U, U}, {U, U, U, U}},
              {1, 2, 6, 3, 0, 0, {U, U, U, U}, {U, U, U, U}}}},
    WalkCase{"rois_at_offsets", 1, 1, 5, 5, 1, 6, 6, 1, 1, 1, 0, 0, 2, 1, 2, 0, TST_OK,
             {{0, 1, 5, 6, 1, 2, {1, 0, 1, 2}, {0, 2, 1, 2}},
              {0, 1, 5, 6, 4, 2, {1, 0, 4, 2}, {0, 2, 4, 2}},
              {1, 1, 5, 6, 1, 2, {1, 0, 1, 2}, {0, 2, 1, 2}},
              {1, 1, 5, 6, 4, 2, {1, 0, 4, 2}, {0, 2, 4, 2}}}},
    WalkCase{"source_offsets_narrow", 1, 1, 8, 8, 1, 5, 5, 1, 1, 2, 0, 1, 1, 1, 4, 0, TST_OK,
             {{0, 1, 8, 5, 1, 4, {U, U, U, U}, {1, 1, 1, 4}},
              {0, 1, 8, 5, 4, 4, {U, U, U, U}, {1, 1, 4, 4}},
              {1, 1, 8, 5, 1, 4, {U, U, U, U}, {1, 1, 1, 4}},
              {1, 1, 8, 5, 4, 4, {U, U, U, U}, {1, 1, 4, 4}}}, false},
    WalkCase{"no_roi_fits", 1, 1, 2, 3, 1, 2, 2, 1, 1, 3, 0, 0, 0, 1, 1, 0, TST_OK,
             {}},
    WalkCase{"stops_at_failure", 1, 3, 8, 8, 1, 8, 8, 1, 0, 0, 0, 0, 0, 1, 1, 2, TST_FAIL,
             {{0, 1, 8, 8, 0, 0, {U, U, U, U}, {U, U, U, U}},
              {0, 2, 8, 8, 0, 0, {U, U, U, U}, {U, U, U, U}}}}));

}  // namespace

namespace {

// What a run of one size case let its callbacks see.
struct TiledSeen {
    int tws = 0, ths = 0, tw = 0, th = 0;
    int sameCalls = 0, opCalls = 0, failOn = 0;
    int failWhich = -1, failTws = -1, failThs = -1, failTw = -1, failTh = -1;
    CnaState* state = nullptr;
};

void tiledOp(const VekImage* src, VekImage* dst, void* ctx)
{
    static_cast<TiledSeen*>(ctx)->opCalls++;
    vekCopy(src, dst);
}

int tiledSame(void* ctx)
{
    TiledSeen* s = static_cast<TiledSeen*>(ctx);
    return ++s->sameCalls != s->failOn &&
           cnaSameImages(s->state->image[1], s->state->image[2], VEK_DEPTH_8U, 0);
}

int tiledFail(void* ctx, int which)
{
    TiledSeen* s = static_cast<TiledSeen*>(ctx);
    s->failWhich = which;
    s->failTws = s->tws, s->failThs = s->ths, s->failTw = s->tw, s->failTh = s->th;
    return 7;
}

struct TiledCase {
    const char* name;
    int failOn;                     /* the comparison (from 1) that differs; 0: none */
    int result, sameCalls, which, tws, ths, tw, th;
};

void PrintTo(const TiledCase& c, std::ostream* os) { *os << c.name; }

class CnaRunTiledCase : public ::testing::TestWithParam<TiledCase> {};

// A 16 x 16 copy with tile sides 8 and 16: four twins in case A, then per
// source tile size case B and four twins in case C; a difference ends the
// case with fail's result at the sides it was found, the images kept.
TEST_P(CnaRunTiledCase, RunsCasesAThenBAndCPerSourceTile)
{
    const TiledCase& k = GetParam();
    CnaState state = {};
    state.form = CNA_FORM_COPY;
    TiledSeen seen;
    seen.failOn = k.failOn;
    seen.state = &state;
    const CnaTiledCase t = {&state, VEK_DEPTH_8U, 0, 1, 16, 16, 0, nullptr, nullptr,
                            8, 16, 1, 8, 16, 1, &seen.tws, &seen.ths, &seen.tw, &seen.th,
                            tiledOp, tiledSame, tiledFail, &seen};
    EXPECT_EQ(cnaRunTiledCase(&t), k.result);
    EXPECT_EQ(seen.sameCalls, k.sameCalls);
    EXPECT_EQ(seen.opCalls, k.sameCalls + 1);
    EXPECT_EQ(seen.failWhich, k.which);
    if (k.which >= 0) {
        EXPECT_EQ(seen.failTws, k.tws);
        EXPECT_EQ(seen.failThs, k.ths);
        EXPECT_EQ(seen.failTw, k.tw);
        EXPECT_EQ(seen.failTh, k.th);
        EXPECT_NE(state.image[0], nullptr);
    } else {
        EXPECT_EQ(state.image[0], nullptr);
        EXPECT_EQ(state.srcImage_tile, nullptr);
    }
    cnaFreeTestImages(&state);
}

INSTANTIATE_TEST_SUITE_P(Cases, CnaRunTiledCase, ::testing::Values(
    TiledCase{"all_same", 0, TST_OK, 24, -1, 0, 0, 0, 0},
    TiledCase{"differs_in_a", 3, 7, 3, 0, 0, 0, 8, 16},
    TiledCase{"differs_in_b", 10, 7, 10, 1, 16, 8, 24, 24},
    TiledCase{"differs_in_c", 7, 7, 7, 2, 8, 8, 16, 8}));

}  // namespace

}  // namespace common_cnakit_test
