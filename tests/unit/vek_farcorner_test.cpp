// The far corner: every libvek family that walks an image, run where the
// image's last column or row lies at INT_MAX - 1, or its last tile reaches
// past INT_MAX, with a ROI at that end.  Coordinates, ends and extents
// there must not wrap: a wrapped end hangs a loop, asks for the wrong
// memory, or reads the wrong pixel.
//
// The images: a 1u row INT_MAX wide that is allocated (256 MB, made once
// per program and shared by the rows that read it), and tiled headers up to
// INT_MAX on a side whose tiles are made when the library asks for them, so
// only the few tiles at the far end ever exist.  A resampling, warping,
// filtering or correlating row checks the far call against the same call on
// its twin: a small plain image holding the same pixels with the same
// distance to the image's last column and row, with its ROI at the same
// place from that end (the coefficients of the warps follow the ROI's
// origin, with fractions a double holds exactly at 2^31).  Other rows check
// the values themselves.
//
// Each row runs in a child process with an alarm, so a wrapped loop fails
// the row in seconds instead of holding the run; without the sanitizers
// the child's address space is limited too, so a table that grows without
// end fails at its allocation instead of taking the machine's memory.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace {

using namespace testimg;

const int kMax = INT32_MAX;

// The element (c) of a far image at distance dx from its last column and dy
// from its last row.
double farValue(int depth, int64_t dx, int64_t dy, int c)
{
    const int64_t k = dx * 29 + dy * 53 + c * 101 + (dx * dy % 7) * 13;
    if (depth == U1) return (dx * 5 + dy * 3 + c + (dx / 3)) % 7 < 3 ? 1 : 0;
    if (depth == F32) return (double)(k % 509) * 0.25 - 60;
    return (double)(k % 241 + 7);
}

// ---- The 1u row INT_MAX wide ------------------------------------------------------

// Its last 4096 columns and its first 64 hold farValue's bits, the rest 0.
const int kRowBits = 4096;

VekImage* bigRow()
{
    static VekImage* row = [] {
        VekImage* img = vekCreateImageHeader(1, 0, U1, "GRAY", "GRAY", P, TL, 4, kMax, 1,
                                             nullptr, nullptr, nullptr, nullptr);
        if (!img) return img;
        vekAllocateImage(img, 1, 0);
        if (!img->imageData) return (VekImage*)nullptr;
        for (int x = kMax - kRowBits; x < kMax; x++)
            put(img, x, 0, 0, farValue(U1, kMax - 1 - (int64_t)x, 0, 0));
        for (int x = 0; x < 64; x++) put(img, x, 0, 0, farValue(U1, x, 1, 0));
        return img;
    }();
    return row;
}

// A plain 1u copy of the big row's w columns from x0.
VekImage* rowTwin(int64_t x0, int w)
{
    VekImage* t = image(1, 0, U1, P, TL, 4, w, 1, "GRAY");
    for (int x = 0; x < w; x++) put(t, x, 0, 0, get(bigRow(), (int)(x0 + x), 0));
    return t;
}

// The big row as an image of its own header with its own ROI (the shared
// header is left as it is).
struct RowView {
    VekImage header;
    VekROI roi;
    RowView(int x, int w)
    {
        header = *bigRow();
        roi = VekROI{0, x, 0, w, 1};
        header.roi = &roi;
    }
};

// ---- Tiled images whose tiles are made where asked ---------------------------------

class FarTiles {
public:
    // fill < 0: farValue's pattern; otherwise every element is fill.
    FarTiles(int nChannels, int depth, int width, int height, int tileWidth, int tileHeight,
             double fill = -1)
        : nch_(nChannels), depth_(depth), w_(width), h_(height), tw_(tileWidth),
          th_(tileHeight), fill_(fill)
    {
        img_ = vekCreateImageHeader(nch_, 0, depth_, "", "", P, TL, 8, 8, 8, nullptr, nullptr,
                                    nullptr, nullptr);
        img_->tileInfo = vekCreateTileInfo(&FarTiles::callBack, this, tw_, th_);
        img_->width = w_;
        img_->height = h_;
        layout_ = vekCreateImageHeader(nch_, 0, depth_, "", "", P, TL, 8, tw_, th_, nullptr,
                                       nullptr, nullptr, nullptr);
    }
    ~FarTiles()
    {
        vekDeallocate(img_, VEK_IMAGE_HEADER | VEK_IMAGE_TILE | VEK_IMAGE_ROI);
        vekDeallocate(layout_, VEK_IMAGE_HEADER);
    }
    VekImage* img() { return img_; }
    void roi(int x, int y, int w, int h) { img_->roi = vekCreateROI(0, x, y, w, h); }
    // Only tiles for which serve(tx, ty) holds are given; others are not.
    std::function<bool(int, int)> serve = [](int, int) { return true; };
    // Every tile asked for (read or write), in order.
    std::vector<std::tuple<int, int, int>> asked;

    double value(int64_t x, int64_t y, int c)
    {
        auto it = tiles_.find({(int)(x / tw_), (int)(y / th_)});
        if (it == tiles_.end()) return initial(x, y, c);
        layout_->imageData = it->second.data();
        const double v = get(layout_, (int)(x % tw_), (int)(y % th_), c);
        layout_->imageData = nullptr;
        return v;
    }
    // A plain copy of columns x0.. and rows y0.. of the image, w x h.
    VekImage* twin(int64_t x0, int64_t y0, int w, int h)
    {
        VekImage* t = image(nch_, 0, depth_, P, TL, 4, w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int c = 0; c < nch_; c++) put(t, x, y, c, value(x0 + x, y0 + y, c));
        return t;
    }

private:
    double initial(int64_t x, int64_t y, int c) const
    {
        return fill_ >= 0 ? fill_ : farValue(depth_, w_ - 1 - x, h_ - 1 - y, c);
    }
    static void callBack(const VekImage* img, int tx, int ty, int mode)
    {
        FarTiles* f = (FarTiles*)img->tileInfo->id;
        if (mode == VEK_RELEASE_TILE) return;
        f->asked.emplace_back(tx, ty, mode);
        img->tileInfo->tileData = f->tile(tx, ty);
    }
    char* tile(int tx, int ty)
    {
        auto it = tiles_.find({tx, ty});
        if (it != tiles_.end()) return it->second.data();
        // A row asks for few tiles; many would mean a walk far off its ROI.
        if (!serve(tx, ty) || tiles_.size() >= 4096) return nullptr;
        std::vector<char>& t = tiles_[{tx, ty}];
        t.assign((size_t)layout_->imageSize, 0);
        layout_->imageData = t.data();
        for (int y = 0; y < th_ && (int64_t)ty * th_ + y < h_; y++)
            for (int x = 0; x < tw_ && (int64_t)tx * tw_ + x < w_; x++)
                for (int c = 0; c < nch_; c++)
                    put(layout_, x, y, c,
                        initial((int64_t)tx * tw_ + x, (int64_t)ty * th_ + y, c));
        layout_->imageData = nullptr;
        return t.data();
    }

    int nch_, depth_, w_, h_, tw_, th_;
    double fill_;
    VekImage* img_;
    VekImage* layout_;
    std::map<std::pair<int, int>, std::vector<char>> tiles_;
};

// ---- Checks -------------------------------------------------------------------------

VekImage* filled(int nChannels, int depth, int w, int h, double v)
{
    VekImage* img = image(nChannels, 0, depth, P, TL, 4, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < nChannels; c++) put(img, x, y, c, v);
    return img;
}

// Every element of a and b (same layout) within tol of each other; b, the
// twin's result, must differ from the destination's first value somewhere.
void expectSame(const VekImage* a, const VekImage* b, double before, double tol = 0)
{
    int wrong = 0, written = 0;
    for (int y = 0; y < a->height; y++)
        for (int x = 0; x < a->width; x++)
            for (int c = 0; c < a->nChannels; c++) {
                const double u = get(a, x, y, c), v = get(b, x, y, c);
                if (v != before) written++;
                if (!(std::fabs(u - v) <= tol) && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ", " << c << "): far " << u
                                  << ", twin " << v;
            }
    EXPECT_EQ(0, wrong) << "elements that differ";
    EXPECT_GT(written, 0) << "the twin call wrote nothing";
}

// ---- Rows ---------------------------------------------------------------------------

// The walker over tiles: a run as wide as the image, whose tile borders go
// up to INT_MAX.  Only the first tile column is served, so the walk ends
// at the second with the callback's error; the first is written.
void walkWholeWidth(int copy)
{
    FarTiles src(1, U8, 2147483644, 1, 1048576, 8);
    FarTiles dst(1, U8, 2147483644, 1, 1048576, 8, 200);
    src.serve = dst.serve = [](int tx, int ty) { return tx == 0 && ty == 0; };
    // The header as the caller makes it: accepted whole.
    VekTileInfo* info = vekCreateTileInfo(dst.img()->tileInfo->callBack, &dst, 1048576, 8);
    VekImage* header = vekCreateImageHeader(1, 0, U8, "", "", P, TL, 4, 2147483644, 1, nullptr,
                                            nullptr, nullptr, info);
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(0, vekCheckImageHeader(header));
    if (copy) vekCopy(src.img(), header);
    else vekSet(header, 77);
    EXPECT_EQ(-7, vekGetErrStatus());
    for (int x : {0, 1, 524287, 1048575}) {
        const double want = copy ? farValue(U8, 2147483644 - 1 - x, 0, 0) : 77;
        EXPECT_EQ(want, dst.value(x, 0, 0)) << "column " << x;
    }
    // The first tile column, then the second, which is not there.
    ASSERT_EQ(2u, dst.asked.size());
    EXPECT_EQ(0, std::get<0>(dst.asked[0]));
    EXPECT_EQ(1, std::get<0>(dst.asked[1]));
    vekDeallocate(header, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

// A call on the 1u row's ROI of roiWidth columns from column x0 + roiX
// into a 1u row n wide, against the same call on its twin: a copy of the
// 64 columns from x0 with its ROI at roiX.  The far call's destination
// starts as the complement of the twin's result, so every column it leaves
// unwritten differs.
using RowCall = std::function<void(const VekImage* src, VekImage* dst)>;

void rowAgainstTwin(int64_t x0, int roiX, int roiWidth, int n, const RowCall& call)
{
    RowView far((int)(x0 + roiX), roiWidth);
    VekImage* twin = rowTwin(x0, 64);
    twin->roi = vekCreateROI(0, roiX, 0, roiWidth, 1);
    VekImage* d[2] = {filled(1, U1, n, 1, 0), filled(1, U1, n, 1, 0)};
    call(twin, d[1]);
    ASSERT_EQ(0, vekGetErrStatus()) << "the twin's call";
    for (int x = 0; x < n; x++) put(d[0], x, 0, 0, 1 - get(d[1], x, 0));
    call(&far.header, d[0]);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int x = 0; x < n; x++) EXPECT_EQ(get(d[1], x, 0), get(d[0], x, 0)) << "column " << x;
    release({twin, d[0], d[1]});
}

// The 1u row's ROI at its last columns, decimated into a 1u destination.
struct RowDecimate {
    int interp, xDst, xSrc, roiWidth;
};

void rowDecimate(const RowDecimate& r, int)
{
    rowAgainstTwin(kMax - 64, 64 - r.roiWidth, r.roiWidth, r.roiWidth * r.xDst / r.xSrc,
                   [&](const VekImage* s, VekImage* d) {
                       vekDecimate(s, d, r.xDst, r.xSrc, 1, 1, r.interp);
                   });
}

// The whole 1u row resized to 2 columns by cubic: the first and the last
// column, the last one's cubic taps reaching past INT_MAX.
void rowResizeCubic(int)
{
    VekImage* d = filled(1, U1, 2, 1, 0);
    put(d, 0, 0, 0, 1 - get(bigRow(), 0, 0));
    put(d, 1, 0, 0, 1 - get(bigRow(), kMax - 1, 0));
    vekResize(bigRow(), d, 2, kMax, 1, 1, VEK_INTER_CUBIC);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(get(bigRow(), 0, 0), get(d, 0, 0));
    EXPECT_EQ(get(bigRow(), kMax - 1, 0), get(d, 1, 0));
    release({d});
}

// The 1u row remapped at points of its last 256 columns (floats near 2^31
// are whole multiples of 128).
void rowRemap(int)
{
    RowView far(kMax - 256, 256);
    VekImage* xMap = filled(1, F32, 2, 1, 0);
    VekImage* yMap = filled(1, F32, 2, 1, 0);
    const float xs[2] = {2147483520.0f, 2147483392.0f};
    for (int i = 0; i < 2; i++) put(xMap, i, 0, 0, xs[i]);
    VekImage* d = filled(1, U1, 2, 1, 0);
    double want[2];
    for (int i = 0; i < 2; i++) {
        want[i] = get(bigRow(), (int)xs[i], 0);
        put(d, i, 0, 0, 1 - want[i]);
    }
    vekRemap(&far.header, xMap, yMap, d, VEK_INTER_LINEAR);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int i = 0; i < 2; i++) EXPECT_EQ(want[i], get(d, i, 0)) << "point " << i;
    release({xMap, yMap, d});
}

// The 1u row's last columns blurred by a window that reaches past the
// image (and past INT_MAX), then decimated.
void rowDecimateBlur(int)
{
    rowAgainstTwin(kMax - 64, 64 - 12, 12, 6, [](const VekImage* s, VekImage* d) {
        vekDecimateBlur(s, d, 1, 2, 1, 1, VEK_INTER_LINEAR, 5, 1);
    });
}

// The 1u row's first columns blurred by a window that starts left of the
// image: the row is read from before column 0 on through a stored piece
// that ends at INT_MAX - 1, so the run's end lies INT_MAX columns ahead.
void rowBlurFirstColumns(int)
{
    rowAgainstTwin(0, 0, 8, 8, [](const VekImage* s, VekImage* d) {
        vekBlur(s, d, 5, 1, 2, 0);
    });
}

// The whole 1u row through a rank filter of 3 x 1 (arg 0 the maximum, 1
// the median) into a 1u row INT_MAX wide: the windows of a run INT_MAX
// long reach a column past the row at each end.  With masked, the
// destination's mask cuts the run to its first 64 columns, so only they
// are visited; else every column is, and the first and last 63 are checked
// against twins of the row's first and last 64 columns.
void rankWholeRow(int arg, bool masked)
{
    auto filter = [&](const VekImage* s, VekImage* d) {
        if (arg == 0) vekMaxFilter(s, d, 3, 1, 1, 0);
        else vekMedianFilter(s, d, 3, 1, 1, 0);
    };
    VekImage* head = rowTwin(0, 64);
    VekImage* tail = rowTwin(kMax - 64, 64);
    VekImage* want[2] = {filled(1, U1, 64, 1, 0), filled(1, U1, 64, 1, 0)};
    filter(head, want[0]);
    filter(tail, want[1]);
    ASSERT_EQ(0, vekGetErrStatus());
    VekImage* d = image(1, 0, U1, P, TL, 4, kMax, 1, "GRAY");
    ASSERT_NE(nullptr, d);
    ASSERT_NE(nullptr, d->imageData);
    // The destination starts as the complement of the twins' results.
    for (int x = 0; x < 64; x++) {
        put(d, x, 0, 0, 1 - get(want[0], x, 0));
        put(d, kMax - 64 + x, 0, 0, 1 - get(want[1], x, 0));
    }
    VekImage* mask = masked ? filled(1, U1, 64, 1, 1) : nullptr;
    d->maskROI = mask;
    filter(bigRow(), d);
    EXPECT_EQ(0, vekGetErrStatus());
    d->maskROI = nullptr;
    for (int x = 0; x < 63; x++)
        EXPECT_EQ(get(want[0], x, 0), get(d, x, 0)) << "column " << x;
    for (int x = 1; x < 64; x++)
        EXPECT_EQ(masked ? 1 - get(want[1], x, 0) : get(want[1], x, 0),
                  get(d, kMax - 64 + x, 0)) << "column " << kMax - 64 + x;
    release({head, tail, want[0], want[1], d, mask});
}

void rankWholeRowFirstColumns(int arg) { rankWholeRow(arg, true); }

void rankWholeRowEveryColumn(int arg) { rankWholeRow(arg, false); }

// A tiled 8u source INT_MAX x INT_MAX with tiles of 8 x 8 (its last tile
// column ends at 2^31), its ROI the last 10 x 10 pixels, and its twin: the
// last 24 x 24 pixels with the ROI at the same place.
const int kRoi = 10, kTwin = 24;

using FarCall = std::function<void(const VekImage* src, VekImage* dst, int64_t x0, int64_t y0)>;

// Each side its own border: a row below the last read as one above the
// first (a row number that wrapped) takes another value.
void borders(VekImage* img)
{
    const int mode[4] = {VEK_BORDER_CONSTANT, VEK_BORDER_REPLICATE, VEK_BORDER_CONSTANT,
                         VEK_BORDER_REFLECT};
    const int value[4] = {9, 0, 11, 0};
    for (int side = 0; side < 4; side++) {
        img->BorderMode[side] = mode[side];
        img->BorderConst[side] = value[side];
    }
}

void againstTwin(int nChannels, const FarCall& call, double tol = 0, int depth = U8)
{
    FarTiles far(nChannels, depth, kMax, kMax, 8, 8);
    const int64_t x0 = kMax - kRoi, y0 = kMax - kRoi;
    far.roi((int)x0, (int)y0, kRoi, kRoi);
    EXPECT_EQ(0, vekCheckImageHeader(far.img()));
    VekImage* twin = far.twin(kMax - kTwin, kMax - kTwin, kTwin, kTwin);
    twin->roi = vekCreateROI(0, kTwin - kRoi, kTwin - kRoi, kRoi, kRoi);
    borders(far.img());
    borders(twin);
    const double before = 3;
    VekImage* d[2] = {filled(nChannels, depth, 16, 16, before),
                      filled(nChannels, depth, 16, 16, before)};
    call(twin, d[1], kTwin - kRoi, kTwin - kRoi);
    ASSERT_EQ(0, vekGetErrStatus());
    call(far.img(), d[0], x0, y0);
    EXPECT_EQ(0, vekGetErrStatus());
    expectSame(d[0], d[1], before, tol);
    release({twin, d[0], d[1]});
}

void decimateTiled(int interp)
{
    againstTwin(3, [&](const VekImage* s, VekImage* d, int64_t, int64_t) {
        vekDecimate(s, d, 2, 3, 4, 5, interp);
    });
}

void resizeTiled(int interp)
{
    againstTwin(1, [&](const VekImage* s, VekImage* d, int64_t, int64_t) {
        vekResize(s, d, 3, 4, 5, 4, interp);
    });
}

void zoomTiled(int interp)
{
    againstTwin(3, [&](const VekImage* s, VekImage* d, int64_t, int64_t) {
        vekZoom(s, d, 3, 2, 5, 3, interp);
    });
}

// The warps map the ROI's origin (x0, y0) near the destination's origin;
// every coefficient and point is exact in a double.
void affineTiled(int interp)
{
    againstTwin(3, [&](const VekImage* s, VekImage* d, int64_t x0, int64_t y0) {
        const double c[2][3] = {{1, 0.5, -(double)x0 - 0.5 * (double)y0 + 2.25},
                                {0, 1, -(double)y0 + 1.75}};
        vekWarpAffine(s, d, c, interp);
    });
}

void perspectiveTiled(int interp)
{
    againstTwin(1, [&](const VekImage* s, VekImage* d, int64_t x0, int64_t y0) {
        const double c[3][3] = {{2, 0, 2 * (-(double)x0 + 2.25)},
                                {0, 2, 2 * (-(double)y0 + 1.5)},
                                {0, 0, 2}};
        vekWarpPerspective(s, d, c, 0, interp);
    });
}

void bilinearTiled(int interp)
{
    againstTwin(3, [&](const VekImage* s, VekImage* d, int64_t x0, int64_t y0) {
        const double c[2][4] = {{0, 1, 0.5, -(double)x0 - 0.5 * (double)y0 + 2.75},
                                {0, 0, 1, -(double)y0 + 1.25}};
        vekWarpBilinear(s, d, c, 0, interp);
    });
}

void rotateTiled(int interp)
{
    againstTwin(1, [&](const VekImage* s, VekImage* d, int64_t x0, int64_t y0) {
        vekRotate(s, d, 0, -(double)x0 + 2.5, -(double)y0 + 1.25, interp);
    });
}

void shearTiled(int interp)
{
    againstTwin(3, [&](const VekImage* s, VekImage* d, int64_t x0, int64_t y0) {
        vekShear(s, d, 0.25, 0, -(double)x0 - 0.25 * (double)y0 + 2.5, -(double)y0 + 0.75,
                 interp);
    });
}

// The neighbourhood filters, their windows reaching below the image's last
// row and past its last column, beyond INT_MAX.
void filterTiled(int kind)
{
    againstTwin(kind == 1 || kind == 2 || kind == 5 ? 1 : 3,
                [&](const VekImage* s, VekImage* d, int64_t, int64_t) {
        switch (kind) {
        case 0: vekBlur(s, d, 5, 5, 4, 4); break;
        case 1: vekFixedFilter(s, d, VEK_GAUSSIAN_5x5); break;
        case 2: vekMedianFilter(s, d, 5, 5, 0, 0); break;
        case 3: vekMaxFilter(s, d, 4, 4, 0, 0); break;
        case 4: vekColorMedianFilter(s, d, 5, 5, 0, 0); break;
        default: vekDilate(s, d, 1); break;
        }
    });
}

// The mirror of the far ROI, checked against the source's own values.
void mirrorTiled(int flip)
{
    FarTiles far(3, U8, kMax, kMax, 8, 8);
    const int x0 = kMax - kRoi, y0 = kMax - kRoi;
    far.roi(x0, y0, kRoi, kRoi);
    VekImage* d = filled(3, U8, kRoi, kRoi, 3);
    vekMirror(far.img(), d, flip);
    EXPECT_EQ(0, vekGetErrStatus());
    int wrong = 0;
    for (int y = 0; y < kRoi; y++)
        for (int x = 0; x < kRoi; x++)
            for (int c = 0; c < 3; c++) {
                const int sx = flip != 0 ? kRoi - 1 - x : x, sy = flip != 1 ? kRoi - 1 - y : y;
                const double want = farValue(U8, kRoi - 1 - sx, kRoi - 1 - sy, c);
                if (get(d, x, y, c) != want && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ", " << c << "): " << get(d, x, y, c)
                                  << ", want " << want;
            }
    EXPECT_EQ(0, wrong);
    release({d});
}

// Remap at whole points near (2^31 - 128, 2^31 - 128) of a tiled source
// whose ROI is its last 300 x 300 pixels: every interpolation gives the
// element there.
void remapTiled(int interp)
{
    FarTiles far(1, U8, kMax, kMax, 64, 64);
    far.roi(kMax - 300, kMax - 300, 300, 300);
    VekImage* xMap = filled(1, F32, 2, 2, 0);
    VekImage* yMap = filled(1, F32, 2, 2, 0);
    const float at[2] = {2147483520.0f, 2147483392.0f};
    VekImage* d = filled(1, U8, 2, 2, 3);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) {
            put(xMap, x, y, 0, at[x]);
            put(yMap, x, y, 0, at[y]);
        }
    vekRemap(far.img(), xMap, yMap, d, interp);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(far.value((int64_t)at[x], (int64_t)at[y], 0), get(d, x, y)) << x << ", " << y;
    release({xMap, yMap, d});
}

// Cross-correlation of the far ROI with a template whose windows reach
// past the image's last row and column (and past INT_MAX): 8u by exact
// sums; 32f by the transform (5 x 5) and by direct sums (4 x 6).
void crossCorrTiled(int kind)
{
    const int depth = kind == 0 ? U8 : F32;
    const int tw = kind == 2 ? 4 : 5, th = kind == 2 ? 6 : 5;
    VekImage* tpl = image(1, 0, depth, P, TL, 4, tw, th);
    for (int y = 0; y < th; y++)
        for (int x = 0; x < tw; x++) put(tpl, x, y, 0, depth == U8 ? (x * 37 + y * 11) % 200 + 3 : x - 1.5 * y + 0.25);
    againstTwin(1, [&](const VekImage* s, VekImage* d, int64_t, int64_t) {
        vekNormCrossCorr(tpl, s, d);
    }, depth == F32 ? 1e-5 : 0, depth);
    release({tpl});
}

// Cross-correlation over a region INT_MAX rows high, 8 wide: the window's
// rows, h + th - 1, pass what an int counts.  The destination serves its
// first tile only, so the walk ends at the second with the callback's
// error; the first holds the values the twin (the first rows) gives.
void crossCorrTall(int)
{
    const int th = 65536;
    FarTiles src(1, F32, 8, kMax, 8, th);
    FarTiles dst(1, F32, 8, kMax, 8, th, 3);
    dst.serve = [](int tx, int ty) { return tx == 0 && ty == 0; };
    VekImage* tpl = image(1, 0, F32, P, TL, 4, 5, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++) put(tpl, x, y, 0, x - 1.5 * y + 0.25);
    vekNormCrossCorr(tpl, src.img(), dst.img());
    EXPECT_EQ(-7, vekGetErrStatus());
    vekSetErrStatus(0);
    VekImage* twin = src.twin(0, 0, 8, 40);
    VekImage* d = filled(1, F32, 8, 40, 3);
    vekNormCrossCorr(tpl, twin, d);
    ASSERT_EQ(0, vekGetErrStatus());
    int wrong = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 8; x++)
            if (!(std::fabs(dst.value(x, y, 0) - get(d, x, y)) <= 1e-5) && wrong++ < 5)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << dst.value(x, y, 0) << ", twin "
                              << get(d, x, y);
    EXPECT_EQ(0, wrong);
    release({tpl, twin, d});
}

// DIBs of 24 or 32 bits over a tiled image INT32_MAX x INT32_MAX whose
// pixels are more bytes than a pointer difference counts (row size times
// height past 2^63 - 1): the header is refused before any tile is asked
// for or any pixel of the block touched.  Bottom-up, the first row walked
// is stored at the block's far end.  The image serves its first tile, so
// a header taken reads or writes pixels of the block.
struct HugeDib {
    int bits, width, height;   // height < 0: top-down
    bool fromDib;              // vekConvertFromDIBSep, else vekConvertToDIBSep
};

void dibHuge(const HugeDib& r)
{
    FarTiles img(3, U8, kMax, kMax, 65536, 16);
    img.serve = [](int tx, int ty) { return tx == 0 && ty == 0; };
    BITMAPINFOHEADER h = {};
    h.biSize = 40;
    h.biWidth = r.width;
    h.biHeight = r.height;
    h.biPlanes = 1;
    h.biBitCount = (uint16_t)r.bits;
    h.biCompression = VEK_BI_RGB;
    std::vector<char> pixels(64, 5);
    if (r.fromDib) vekConvertFromDIBSep(&h, pixels.data(), img.img());
    else vekConvertToDIBSep(img.img(), &h, pixels.data(), 0, VEK_PALCONV_NONE);
    EXPECT_EQ(-5, vekGetErrStatus());
    EXPECT_EQ(std::vector<char>(64, 5), pixels);
    EXPECT_EQ(0u, img.asked.size());
}

// ---- The table ------------------------------------------------------------------------

struct Row {
    const char* name;
    std::function<void(int)> run;
    int arg;
    bool usesRow;   // reads the 1u row INT_MAX wide
    // Seconds the row may take before it counts as hung: a small part of
    // one for most; a row that visits all 2^31 - 1 pixels, or that blurs or
    // ranks a window across the row INT_MAX wide under the sanitizers, takes
    // seconds alone and several times that on a loaded machine.
    unsigned seconds = 10;
    // Why the row does not run under AddressSanitizer, where it does not.
    const char* notUnderSanitizer = nullptr;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

const Row kRows[] = {
    {"SetOverTheWholeWidth", walkWholeWidth, 0, false},
    {"CopyOverTheWholeWidth", walkWholeWidth, 1, false},
    {"RowDecimateSuperHalf", [](int a) { rowDecimate({VEK_INTER_SUPER_SAMPLING, 1, 2, 4}, a); }, 0, true},
    {"RowDecimateSuperWhole", [](int a) { rowDecimate({VEK_INTER_SUPER_SAMPLING, 1, 1, 4}, a); }, 0, true},
    {"RowDecimateCubicWhole", [](int a) { rowDecimate({VEK_INTER_CUBIC, 1, 1, 4}, a); }, 0, true},
    {"RowResizeCubic", rowResizeCubic, 0, true},
    {"RowRemap", rowRemap, 0, true},
    {"RowDecimateBlur", rowDecimateBlur, 0, true, 60},
    {"RowBlurFirstColumns", rowBlurFirstColumns, 0, true},
    {"RowMaxWholeFirstColumns", rankWholeRowFirstColumns, 0, true, 60},
    {"RowMedianWholeFirstColumns", rankWholeRowFirstColumns, 1, true, 60},
    {"RowMaxWholeEveryColumn", rankWholeRowEveryColumn, 0, true, 120,
     "it visits each of the row's 2^31 - 1 pixels one at a time, longer than its alarm "
     "under the sanitizers; the masked rows take the same windows there"},
    {"DecimateNearest", decimateTiled, VEK_INTER_NN, false},
    {"DecimateLinear", decimateTiled, VEK_INTER_LINEAR, false},
    {"DecimateCubic", decimateTiled, VEK_INTER_CUBIC, false},
    {"DecimateSuper", decimateTiled, VEK_INTER_SUPER_SAMPLING, false},
    {"ResizeNearest", resizeTiled, VEK_INTER_NN, false},
    {"ResizeLinear", resizeTiled, VEK_INTER_LINEAR, false},
    {"ResizeCubic", resizeTiled, VEK_INTER_CUBIC, false},
    {"ResizeSuper", resizeTiled, VEK_INTER_SUPER_SAMPLING, false},
    {"ZoomNearest", zoomTiled, VEK_INTER_NN, false},
    {"ZoomLinear", zoomTiled, VEK_INTER_LINEAR, false},
    {"ZoomCubic", zoomTiled, VEK_INTER_CUBIC, false},
    {"Blur", filterTiled, 0, false},
    {"FixedFilterGaussian", filterTiled, 1, false},
    {"Median", filterTiled, 2, false},
    {"MaxFilter", filterTiled, 3, false},
    {"ColorMedian", filterTiled, 4, false},
    {"Dilate", filterTiled, 5, false},
    {"MirrorBoth", mirrorTiled, -1, false},
    {"MirrorColumns", mirrorTiled, 1, false},
    {"WarpAffineNearest", affineTiled, VEK_INTER_NN, false},
    {"WarpAffineLinear", affineTiled, VEK_INTER_LINEAR, false},
    {"WarpAffineCubic", affineTiled, VEK_INTER_CUBIC, false},
    {"WarpPerspectiveLinear", perspectiveTiled, VEK_INTER_LINEAR, false},
    {"WarpBilinearCubic", bilinearTiled, VEK_INTER_CUBIC, false},
    {"RotateLinear", rotateTiled, VEK_INTER_LINEAR, false},
    {"ShearCubic", shearTiled, VEK_INTER_CUBIC, false},
    {"RemapNearest", remapTiled, VEK_INTER_NN, false},
    {"RemapLinear", remapTiled, VEK_INTER_LINEAR, false},
    {"RemapCubic", remapTiled, VEK_INTER_CUBIC, false},
    {"CrossCorr8u", crossCorrTiled, 0, false},
    {"CrossCorr32fTransform", crossCorrTiled, 1, false},
    {"CrossCorr32fDirect", crossCorrTiled, 2, false},
    {"CrossCorrTall", crossCorrTall, 0, false},
    {"ToDib24", [](int) { dibHuge({24, kMax, -kMax, false}); }, 0, false},
    {"ToDib32", [](int) { dibHuge({32, kMax, -kMax, false}); }, 0, false},
    {"ToDib24BottomUp", [](int) { dibHuge({24, kMax, kMax, false}); }, 0, false},
    {"ToDib32BottomUp", [](int) { dibHuge({32, kMax, kMax, false}); }, 0, false},
    {"ToDib32JustPast", [](int) { dibHuge({32, (1 << 30) + 1, -kMax, false}); }, 0, false},
    {"FromDib24BottomUp", [](int) { dibHuge({24, kMax, kMax, true}); }, 0, false},
    {"FromDib32BottomUp", [](int) { dibHuge({32, kMax, kMax, true}); }, 0, false},
};

// In the child: the address-space limit, then the row under its alarm.
void runChild(const Row& row)
{
    limitAddressSpace((rlim_t)2 << 30);
    runChecksInChild(row.seconds, [&] { row.run(row.arg); });
}

class FarCorner : public VekTest, public ::testing::WithParamInterface<Row> {};

TEST_P(FarCorner, WritesTheValuesAtTheEnd)
{
    const Row& row = GetParam();
    if (row.notUnderSanitizer && underAddressSanitizer())
        GTEST_SKIP() << "not under AddressSanitizer: " << row.notUnderSanitizer;
    // Made here, before the child starts, so every row's child shares it.
    if (row.usesRow) {
        ASSERT_NE(nullptr, bigRow());
    }
    EXPECT_EXIT(runChild(row), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, FarCorner, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

} // namespace
