/* Tiled test images: the tile store, the copies to and from it, and the tile
   callbacks' checks of the library's use of them. A misbehaving library is
   played by calling the callback directly. */
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tstpriv.h"
#include "tstrand.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace heap_tile_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Starts each test with the harness's status and the library's status both at zero, so a later
// check of either speaks for that test alone.
class TileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstErrMode = 1;
        tstErrStatus = 0;
        vekSetErrStatus(0);
        tvekInitSettings();
    }
    // The run flag outlives the fixture, so it is cleared here and the next test in the program
    // does not inherit it.
    void TearDown() override { tstRunFlag = 0; }
};

/* A zeroed plain image. */
VekImage* plainImage(int depth, int channels, int alpha, int order, int align, int width,
                     int height)
{
    // The NULLs leave region, mask and tile data out; tests that need a region, a mask or tile
    // info attach it to the finished image themselves.
    VekImage* image = vekCreateImageHeader(channels, alpha, depth, "RGBA", "RGBA", order,
                                           VEK_ORIGIN_BL, align, width, height, NULL, NULL,
                                           NULL, NULL);
    // A header that could not be made is passed on as null without touching it.
    if (image) tvekAllocateImage(image, 1, 0.0);
    return image;
}

/* Bytes of one plain row of one plane. */
int rowBytes(const VekImage* image)
{
    // The top bit of the depth is masked off before dividing, so a signed and an unsigned 16-bit
    // depth both give e = 2.
    int e = (int)(((unsigned)image->depth & 0x7FFFFFFFu) / 8);
    // One-bit pixels are packed, so the width is rounded up to whole bytes: 100 pixels take (100 +
    // 7) / 8 = 13.
    if (image->depth == VEK_DEPTH_1U) return (image->width + 7) / 8;
    // Pixel order keeps the channels side by side in one row, so 120 RGB pixels of 8 bits take 360
    // bytes; in plane order a row holds one channel only.
    if (image->dataOrder == VEK_DATA_ORDER_PIXEL) return image->width * e * image->nChannels;
    return image->width * e;
}

// A 1u image counts as one plane whatever its data order says. The loops below step through planes
// with this, so it must agree with rowBytes, which also treats 1u apart.
int planesOf(const VekImage* image)
{
    return image->depth != VEK_DEPTH_1U && image->dataOrder == VEK_DATA_ORDER_PLANE
               ? image->nChannels
               : 1;
}

// Fills the row bytes and leaves the padding alone. For a 1u image 100 wide that includes the 4
// spare bits of byte 13, and samePixels compares them too, so the tile copies have to carry whole
// bytes.
void fillRandom(VekImage* image)
{
    for (int p = 0; p < planesOf(image); ++p)
        for (int y = 0; y < image->height; ++y) {
            // Planes follow one another, each of height rows of widthStep bytes, so row y of plane
            // p is row p * height + y of the buffer.
            char* row = image->imageData + ((size_t)p * image->height + y) * image->widthStep;
            for (int i = 0; i < rowBytes(image); ++i) row[i] = (char)tstRand();
        }
}

/* Pixel rows equal, padding ignored. */
bool samePixels(const VekImage* a, const VekImage* b)
{
    // Planes, height and row length are taken from a alone, so b must have the same size, depth
    // and order. The two row steps may differ, since each offset uses its own image's widthStep.
    for (int p = 0; p < planesOf(a); ++p)
        for (int y = 0; y < a->height; ++y) {
            size_t at = ((size_t)p * a->height + y) * a->widthStep;
            size_t bt = ((size_t)p * b->height + y) * b->widthStep;
            if (memcmp(a->imageData + at, b->imageData + bt, rowBytes(a)) != 0) return false;
        }
    return true;
}

// The store hangs on imageId, so this cast holds only for an image that tvekCreateTiledImage has
// given one of the tvek callbacks.
tvekTileStore* storeOf(const VekImage* image)
{
    return (tvekTileStore*)image->imageId;
}

/* ---- Plain to tiled and back ---------------------------------------------- */

struct Layout {
    const char* name;
    // The table below fills these by position, so a new field has to go in at the same place in
    // each row. Rows with order 1 are the plane-ordered ones.
    int depth, channels, alpha, order, align, width, height, tileWidth, tileHeight;
    bool roi, mask;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter of a failing case, instead of dumping the struct's bytes.
void PrintTo(const Layout& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " channels " << k.channels << " alpha "
        << k.alpha << " order " << k.order << " align " << k.align << " width " << k.width
        << " height " << k.height << " tileWidth " << k.tileWidth << " tileHeight "
        << k.tileHeight << " roi " << k.roi << " mask " << k.mask;
}

class TiledRoundTrip : public TileFixture, public ::testing::WithParamInterface<Layout> {};

// Copies a random image into tiles and back, then compares pixels, header settings, region and
// mask. The way back goes through the tile store, so an error in either direction shows as a
// difference.
TEST_P(TiledRoundTrip, TiledCopyAndBackIsIdentical)
{
    const Layout& l = GetParam();
    // The seed is fixed before the first fill, so a failing case can be run again on the same
    // data.
    tstSrand(7);
    VekImage* plain = plainImage(l.depth, l.channels, l.alpha, l.order, l.align, l.width,
                                 l.height);
    ASSERT_NE(nullptr, plain);
    fillRandom(plain);
    // The region lies inside the image: for 41 x 23 it starts at (3,2) and is 36 x 19. The pixel
    // comparison still covers the whole image, so the copies must not stop at the region.
    if (l.roi) plain->roi = vekCreateROI(1, 3, 2, l.width - 5, l.height - 4);
    // The mask is a 1u image of the same width and height with its own alignment of 4, whatever
    // the alignment of the image it belongs to.
    if (l.mask) {
        plain->maskROI = plainImage(VEK_DEPTH_1U, 1, 0, VEK_DATA_ORDER_PIXEL, 4, l.width,
                                    l.height);
        fillRandom(plain->maskROI);
    }

    VekImage* tiled = tvekCreateTiledImage(plain, NULL, l.tileWidth, l.tileHeight);
    ASSERT_NE(nullptr, tiled);
    // A tiled image has no pixel buffer of its own; its pixels are reached through the callback.
    EXPECT_EQ(nullptr, tiled->imageData);
    // No callback was given above, so the checked one must have been put in as the default.
    EXPECT_EQ((VekCallBack)tvekCheckedCallBack, tiled->tileInfo->callBack);
    VekImage* back = tvekCreateNonTiledImage(tiled);
    ASSERT_NE(nullptr, back);

    EXPECT_TRUE(samePixels(plain, back));
    EXPECT_EQ(plain->dataOrder, back->dataOrder);
    EXPECT_EQ(plain->origin, back->origin);
    EXPECT_EQ(plain->align, back->align);
    // Compared as four bytes, not as a string, because "RGBA" fills all four and leaves no room
    // for a terminator.
    EXPECT_EQ(0, memcmp(plain->colorModel, back->colorModel, 4));
    EXPECT_EQ(nullptr, back->tileInfo);
    if (l.roi) {
        ASSERT_NE(nullptr, back->roi);
        EXPECT_EQ(0, memcmp(plain->roi, back->roi, sizeof(VekROI)));
    }
    if (l.mask) {
        ASSERT_NE(nullptr, back->maskROI);
        // The mask must be a copy, not the same pointer handed on, because back and plain are
        // deleted one after the other.
        EXPECT_NE(plain->maskROI, back->maskROI);
        EXPECT_TRUE(samePixels(plain->maskROI, back->maskROI));
    }
    // The result 1 also tells that no tile was left open by the copy back; an open tile makes it
    // 0.
    EXPECT_EQ(1, tvekDeleteImage(tiled));
    EXPECT_EQ(1, tvekDeleteImage(back));
    EXPECT_EQ(1, tvekDeleteImage(plain));
    EXPECT_EQ(0, tstErrStatus);
}

// The sizes are chosen for their remainders. 33 x 17 in 8 x 8 tiles gives 5 x 3 tiles, the last
// column one pixel wide and the last row one pixel high, while 64 x 64 in a 64 x 64 tile leaves no
// remainder at all.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TiledRoundTrip,
    ::testing::Values(
        Layout{"u8_gray_partial_tiles", VEK_DEPTH_8U, 1, 0, 0, 4, 33, 17, 8, 8, false, false},
        Layout{"u8_rgb_two_tiles", VEK_DEPTH_8U, 3, 0, 0, 8, 120, 60, 64, 64, false, false},
        Layout{"s16_plane", VEK_DEPTH_16S, 3, 0, 1, 16, 50, 30, 16, 8, false, false},
        Layout{"f32_alpha_align32", VEK_DEPTH_32F, 4, 4, 0, 32, 20, 20, 8, 16, false, false},
        Layout{"u1_partial_bytes", VEK_DEPTH_1U, 1, 0, 0, 4, 100, 50, 64, 24, false, false},
        Layout{"s32_plane_exact", VEK_DEPTH_32S, 1, 0, 1, 8, 64, 64, 64, 64, false, false},
        Layout{"s8_roi_and_mask", VEK_DEPTH_8S, 3, 0, 0, 4, 41, 23, 16, 16, true, true},
        Layout{"u16_plane_roi", VEK_DEPTH_16U, 4, 0, 1, 4, 9, 9, 8, 8, true, false}),
    [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

struct Geometry {
    const char* name;
    int depth, channels, order, align, width, height, tileWidth, tileHeight;
    // Expected results: the tile counts are the image sides divided by the tile sides and rounded
    // up, and tileBytes covers a whole tile with its row padding and, in plane order, its planes.
    int across, down, tileBytes;
};

void PrintTo(const Geometry& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " channels " << k.channels << " order "
        << k.order << " align " << k.align << " width " << k.width << " height "
        << k.height << " tileWidth " << k.tileWidth << " tileHeight " << k.tileHeight
        << " across " << k.across << " down " << k.down << " tileBytes " << k.tileBytes;
}

class TileGeometry : public TileFixture, public ::testing::WithParamInterface<Geometry> {};

// Only the store's sizes are looked at, so the image stays zeroed.
TEST_P(TileGeometry, StoreHasTheLayoutsSizes)
{
    const Geometry& g = GetParam();
    VekImage* plain = plainImage(g.depth, g.channels, 0, g.order, g.align, g.width, g.height);
    ASSERT_NE(nullptr, plain);
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, g.tileWidth, g.tileHeight);
    ASSERT_NE(nullptr, tiled);
    tvekTileStore* store = storeOf(tiled);
    EXPECT_EQ(g.across, store->tilesAcross);
    EXPECT_EQ(g.down, store->tilesDown);
    EXPECT_EQ(g.tileBytes, store->tileBytes);
    // Partial tiles at the right and bottom edge take a full tile's room: the 1u case needs 192 *
    // 2 * 3 = 1152 bytes though its image is smaller.
    EXPECT_EQ(g.tileBytes * g.across * g.down, store->bufferBytes);
    tvekDeleteImage(tiled);
    tvekDeleteImage(plain);
}

// For the RGB case 120 / 64 rounds up to 2 and 60 / 64 to 1, and 192 bytes times 64 rows make
// 12288. The u16 case has 32 * 8 * 3 = 768 bytes in each of its nine tiles.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TileGeometry,
    ::testing::Values(
        /* 8 bytes per tile row, 24 rows. */
        Geometry{"u1_100x50_in_64x24", VEK_DEPTH_1U, 1, 0, 4, 100, 50, 64, 24, 2, 3, 8 * 24},
        /* 192 bytes per tile row, already aligned. */
        Geometry{"u8_rgb_120x60_in_64x64", VEK_DEPTH_8U, 3, 0, 8, 120, 60, 64, 64, 2, 1,
                 12288},
        /* 8 x 2 bytes rounded up to 32, one plane of 8 rows per channel. */
        Geometry{"u16_plane_align32", VEK_DEPTH_16U, 3, 1, 32, 20, 20, 8, 8, 3, 3, 32 * 8 * 3}),
    [](const ::testing::TestParamInfo<Geometry>& info) { return std::string(info.param.name); });

TEST_F(TileFixture, LastTileColumnAndRowCarryOnlyTheirValidPart)
{
    /* 1u 100 x 50 in 64 x 24 tiles: the second tile column holds bytes 8..12
       of each row, the last tile row rows 48 and 49. */
    VekImage* plain = plainImage(VEK_DEPTH_1U, 1, 0, 0, 4, 100, 50);
    ASSERT_NE(nullptr, plain);
    fillRandom(plain);
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, 64, 24);
    ASSERT_NE(nullptr, tiled);
    tvekTileStore* store = storeOf(tiled);
    // Tiles lie in the store row by row, so column 1 of tile row 2, with two tiles across, is tile
    // 1 + 2 * 2 = 5.
    const char* tile = store->tiles + (size_t)(1 + 2 * 2) * store->tileBytes;
    // Tile row 2 begins at image row 2 * 24 = 48. An image row has 13 bytes, so 13 - 8 = 5 belong
    // to this tile; the other 3 bytes of the tile row are not compared.
    EXPECT_EQ(0, memcmp(tile, plain->imageData + 48 * plain->widthStep + 8, 5));
    // A tile row of 64 one-bit pixels is 8 bytes long, so tile + 8 is the tile's second row.
    EXPECT_EQ(0, memcmp(tile + 8, plain->imageData + 49 * plain->widthStep + 8, 5));
    tvekDeleteImage(tiled);
    tvekDeleteImage(plain);
}

struct BadTile {
    const char* name;
    int tileWidth, tileHeight;
    // A part of the expected report, searched for in the output rather than compared as a whole.
    const char* message;
};

void PrintTo(const BadTile& k, std::ostream* os)
{
    *os << k.name << " tileWidth " << k.tileWidth << " tileHeight " << k.tileHeight;
}

class TileRefusal : public TileFixture, public ::testing::WithParamInterface<BadTile> {};

// A refused tile side must give a null image, a printed report and an error status, but the test
// does not fix which status.
TEST_P(TileRefusal, TileSidesMustBePositiveMultiplesOf8)
{
    const BadTile& b = GetParam();
    VekImage* plain = plainImage(VEK_DEPTH_8U, 1, 0, 0, 4, 32, 32);
    ASSERT_NE(nullptr, plain);
    // The report goes to standard output during the call, so capturing has to begin before it.
    CaptureStdout();
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, b.tileWidth, b.tileHeight);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(nullptr, tiled);
    EXPECT_NE(std::string::npos, out.find(b.message)) << out;
    // The report names the function that does the check, not the one called above. The search ends
    // at the colon, so the text after it is free to change.
    EXPECT_NE(std::string::npos, out.find("tvekAllocateImageId [cm_tile:")) << out;
    EXPECT_NE(0, tstErrStatus);
    tvekDeleteImage(plain);
}

// Each side gets past the checks that are not meant for it. 0 and -8 are multiples of 8, so only
// the sign check can stop them. 2147483640 is positive and a multiple of 8, so only the size check
// is left: times 8 it is 17179869120 bytes, which cut to 32 bits would turn into -64.
INSTANTIATE_TEST_SUITE_P(
    Sides, TileRefusal,
    ::testing::Values(BadTile{"width12", 12, 8, "image->tileInfo->width % 8 != 0"},
                      BadTile{"height0", 8, 0, "image->tileInfo->height <= 0"},
                      BadTile{"widthNegative", -8, 8, "image->tileInfo->width <= 0"},
                      // The sides near the int range: sizes and counts in 64 bits.
                      BadTile{"widthHuge", 2147483640, 8,
                              "the tile store would be larger than an int can count"},
                      BadTile{"heightHuge", 8, 2147483640,
                              "the tile store would be larger than an int can count"}),
    [](const ::testing::TestParamInfo<BadTile>& info) { return std::string(info.param.name); });

// Does nothing; only its address matters, being none of the tile callbacks that a store can be
// made for.
void foreignCallBack(const VekImage*, int, int, int) {}

// Tries both ways to a store: through tvekCreateTiledImage, and by tvekAllocateImageId on an image
// whose tile info was attached by hand. The second way also shows that imageId stays null after
// the refusal.
TEST_F(TileFixture, ForeignCallbackGetsNoStore)
{
    VekImage* plain = plainImage(VEK_DEPTH_8U, 1, 0, 0, 4, 16, 16);
    ASSERT_NE(nullptr, plain);
    CaptureStdout();
    EXPECT_EQ(nullptr, tvekCreateTiledImage(plain, foreignCallBack, 8, 8));
    plain->tileInfo = vekCreateTileInfo(foreignCallBack, NULL, 8, 8);
    EXPECT_EQ(0, tvekAllocateImageId(plain));
    std::string out = GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("image->tileInfo->callBack is wrong")) << out;
    EXPECT_EQ(nullptr, plain->imageId);
    tvekDeleteImage(plain);
}

// An image without tiles is accepted as well and gets a pixel buffer of its own. A row of 13 * 3 *
// 2 = 78 bytes is no multiple of 8, so padding comes into play.
TEST_F(TileFixture, NonTiledCopyOfPlainImageIsAFullCopy)
{
    VekImage* plain = plainImage(VEK_DEPTH_16S, 3, 0, 0, 8, 13, 7);
    ASSERT_NE(nullptr, plain);
    fillRandom(plain);
    VekImage* copy = tvekCreateNonTiledImage(plain);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(plain->imageData, copy->imageData);
    EXPECT_TRUE(samePixels(plain, copy));
    tvekDeleteImage(copy);
    tvekDeleteImage(plain);
}

TEST_F(TileFixture, CloneOfTiledImageCopiesItsStore)
{
    VekImage* plain = plainImage(VEK_DEPTH_8U, 3, 0, 0, 4, 20, 12);
    ASSERT_NE(nullptr, plain);
    fillRandom(plain);
    // The second callback is used because the default is the first one: a clone that fell back to
    // the default would be noticed below.
    VekImage* tiled = tvekCreateTiledImage(plain, tvekCheckedCallBack2, 8, 8);
    ASSERT_NE(nullptr, tiled);
    VekImage* clone = tvekCloneImage(tiled);
    ASSERT_NE(nullptr, clone);
    ASSERT_NE(nullptr, clone->imageId);
    EXPECT_NE(tiled->imageId, clone->imageId);
    EXPECT_EQ((VekCallBack)tvekCheckedCallBack2, clone->tileInfo->callBack);
    // The original goes before the clone is read, so a clone that leaned on the original's store
    // could not pass by reading it while it still lives.
    tvekDeleteImage(tiled);
    VekImage* back = tvekCreateNonTiledImage(clone);
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(samePixels(plain, back));
    tvekDeleteImage(back);
    tvekDeleteImage(clone);
    tvekDeleteImage(plain);
}

/* ---- The library through the callback -------------------------------------- */

TEST_F(TileFixture, LibrarySetOnTiledImageFollowsTheProtocol)
{
    // 37 x 21 in 16 x 8 tiles makes 3 x 3 tiles, the last column 5 pixels wide and the last row 5
    // high, so the library also has to deal with partial tiles.
    VekImage* plain = plainImage(VEK_DEPTH_16U, 3, 0, 1, 8, 37, 21);
    ASSERT_NE(nullptr, plain);
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, 16, 8);
    ASSERT_NE(nullptr, tiled);
    // imageData is null here, so the library can reach the pixels only by taking and releasing
    // tiles. 4660 is 0x1234; its two bytes differ, so swapped bytes would be seen.
    vekSet(tiled, 4660);
    EXPECT_EQ(0, vekGetErrStatus());
    // The library's own status is checked above; this one is where the callback records complaints
    // about the library.
    EXPECT_EQ(0, tstErrStatus);
    EXPECT_EQ(0, storeOf(tiled)->openNow);
    VekImage* back = tvekCreateNonTiledImage(tiled);
    ASSERT_NE(nullptr, back);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 21; ++y) {
            const uint16_t* row =
                (const uint16_t*)(back->imageData + ((size_t)p * 21 + y) * back->widthStep);
            // ASSERT stops at the first wrong pixel, where EXPECT could print up to 3 * 21 * 37 =
            // 2331 failures.
            for (int x = 0; x < 37; ++x) ASSERT_EQ(4660, row[x]) << p << " " << y << " " << x;
        }
    EXPECT_EQ(1, tvekDeleteImage(tiled));
    tvekDeleteImage(back);
    tvekDeleteImage(plain);
}

/* ---- Protocol checks -------------------------------------------------------- */

struct Step {
    // In the table mode 1 takes a tile to read, 2 takes it to write, 4 releases it, and 3 is none
    // of these.
    int x, y, mode;
    bool scribble;   /* the "library" writes into the tile it got */
};

struct ProtocolCase {
    const char* name;
    VekCallBack callBack;
    std::vector<Step> steps;
    const char* message;     /* "" when the protocol was kept */
    bool lastTileAbsent;     /* the last take answered with no tile */
    // Takes minus releases as the store counts them; a release without a take brings it to -1.
    int openNow;
    bool storeChanged;       /* tile (0,0) of the store after the steps */
};

// The steps and the message are left out; the case name is enough to find them in the table.
void PrintTo(const ProtocolCase& k, std::ostream* os)
{
    *os << k.name << " lastTileAbsent " << k.lastTileAbsent << " openNow " << k.openNow
        << " storeChanged " << k.storeChanged;
}

class TileProtocol : public TileFixture, public ::testing::WithParamInterface<ProtocolCase> {};

// Plays the steps of one case against the callback and then checks four things: the report, the
// answer to the last take, the open count and the first tile of the store.
TEST_P(TileProtocol, ReportsWhatTheLibraryDidWrong)
{
    const ProtocolCase& c = GetParam();
    /* 16 x 8 in 8 x 8 tiles: two tiles across, one down. */
    VekImage* plain = plainImage(VEK_DEPTH_8U, 1, 0, 0, 8, 16, 8);
    ASSERT_NE(nullptr, plain);
    VekImage* tiled = tvekCreateTiledImage(plain, c.callBack, 8, 8);
    ASSERT_NE(nullptr, tiled);
    tvekTileStore* store = storeOf(tiled);
    // Only tile (0,0) is kept for comparison, so a scribbling step has to aim at that tile.
    std::vector<char> before(store->tiles, store->tiles + store->tileBytes);

    CaptureStdout();
    // A marker that is not null and never followed: a case made of releases alone leaves it in
    // place and counts as not having been refused a tile.
    char* last = (char*)1;
    for (const Step& s : c.steps) {
        c.callBack(tiled, s.x, s.y, s.mode);
        // Releases are passed over, because tileData is the answer to a take.
        if (s.mode != VEK_RELEASE_TILE) last = tiled->tileInfo->tileData;
        // XOR with a nonzero value changes the byte whatever it held, so a write cannot go
        // unnoticed. A refused take leaves no tile to write into.
        if (s.scribble && tiled->tileInfo->tileData) tiled->tileInfo->tileData[3] ^= 0x5A;
    }
    std::string out = GetCapturedStdout();

    if (*c.message) {
        EXPECT_NE(std::string::npos, out.find(c.message)) << out;
        EXPECT_EQ(TST_ERR_INTERNAL, tstErrStatus);
    } else {
        // Keeping the protocol means complete silence, not just the absence of one particular
        // message.
        EXPECT_EQ("", out);
        EXPECT_EQ(0, tstErrStatus);
    }
    EXPECT_EQ(c.lastTileAbsent, last == nullptr);
    EXPECT_EQ(c.openNow, store->openNow);
    EXPECT_EQ(c.storeChanged, memcmp(before.data(), store->tiles, store->tileBytes) != 0);

    // Cases that end with tiles still open make the deletion print a report of its own; it is
    // caught and dropped, since the steps' output was already taken.
    CaptureStdout();
    tvekDeleteImage(tiled);
    GetCapturedStdout();
    tvekDeleteImage(plain);
}

const VekCallBack checked = tvekCheckedCallBack;
const VekCallBack checked2 = tvekCheckedCallBack2;
const VekCallBack direct = tvekDirectCallBack;

// With two tiles across and one down the highest valid indices are 1 and 0, hence "2 > 1" and "1 >
// 0". A second take of an open tile gets no tile yet is counted, so openNow is 2. A bad index is
// not counted by the checked callback but is by the direct one. Under the checked callback a write
// reaches the store only at the release of a tile taken to write.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileProtocol,
    ::testing::Values(
        ProtocolCase{"ReadAndRelease", checked, {{0, 0, 1, false}, {0, 0, 4, false}}, "",
                     false, 0, false},
        ProtocolCase{"TakenTwice", checked, {{0, 0, 1, false}, {0, 0, 1, false}},
                     "Internal error in callBack, mode=VEK_GET_TILE_TO_READ: \n"
                     "  tile (0,0) has been already got and doesn't released",
                     true, 2, false},
        ProtocolCase{"TakenTwiceSecondEntry", checked2, {{1, 0, 2, false}, {1, 0, 2, false}},
                     "callBack, mode=VEK_GET_TILE_TO_WRITE: \n"
                     "  tile (1,0) has been already got and doesn't released",
                     true, 2, false},
        ProtocolCase{"WrittenWhileTakenForReading", checked,
                     {{0, 0, 1, true}, {0, 0, 4, false}},
                     "callBack, mode=VEK_RELEASE_TILE: \n"
                     "  tile (0,0) has been got to read but it's been changed",
                     false, 0, false},
        ProtocolCase{"WrittenTileIsStored", checked, {{0, 0, 2, true}, {0, 0, 4, false}}, "",
                     false, 0, true},
        ProtocolCase{"ReleasedTwice", checked,
                     {{0, 0, 1, false}, {0, 0, 4, false}, {0, 0, 4, false}},
                     "callBack, mode=VEK_RELEASE_TILE: \n  tile (0,0) hasn't been got",
                     false, -1, false},
        ProtocolCase{"ReleasedNeverTaken", checked, {{1, 0, 4, false}},
                     "\n  tile (1,0) hasn't been got", false, -1, false},
        ProtocolCase{"NegativeColumn", checked, {{-1, 0, 1, false}}, "callBack: xIndex = -1 < 0",
                     true, 0, false},
        ProtocolCase{"NegativeRow", checked, {{0, -3, 1, false}}, "callBack: yIndex = -3 < 0",
                     true, 0, false},
        ProtocolCase{"ColumnPastEnd", checked, {{2, 0, 1, false}}, "callBack: xIndex = 2 > 1",
                     true, 0, false},
        ProtocolCase{"RowPastEnd", checked, {{0, 1, 2, false}}, "callBack: yIndex = 1 > 0",
                     true, 0, false},
        ProtocolCase{"WrongMode", checked, {{0, 0, 3, false}}, "callBack: mode is wrong", true,
                     0, false},
        ProtocolCase{"DirectWriteChangesStoreAtOnce", direct, {{0, 0, 2, true}}, "", false, 1,
                     true},
        ProtocolCase{"DirectReleaseOnlyCounts", direct, {{0, 0, 4, false}}, "", false, -1,
                     false},
        ProtocolCase{"DirectBadIndex", direct, {{0, 5, 1, false}}, "callBack: yIndex = 5 > 0",
                     true, 1, false}),
    [](const ::testing::TestParamInfo<ProtocolCase>& info) {
        return std::string(info.param.name);
    });

// The take is never released, so the deletion itself has to complain: it returns 0, prints the
// report and sets the internal error status.
TEST_F(TileFixture, TileKeptOpenIsReportedWhenTheImageIsFreed)
{
    VekImage* plain = plainImage(VEK_DEPTH_8U, 1, 0, 0, 8, 16, 8);
    ASSERT_NE(nullptr, plain);
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, 8, 8);
    ASSERT_NE(nullptr, tiled);
    tvekCheckedCallBack(tiled, 1, 0, VEK_GET_TILE_TO_WRITE);
    CaptureStdout();
    EXPECT_EQ(0, tvekDeleteImage(tiled));
    std::string out = GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              out.find("TST Error: Internal error in callBack: \n  some tiles hasn't been released"))
        << out;
    EXPECT_EQ(TST_ERR_INTERNAL, tstErrStatus);
    tvekDeleteImage(plain);
}

// The clone test tells the callbacks apart by address. If both had the same one, its check of the
// kept callback would hold for either.
TEST_F(TileFixture, CheckedCallbacksDifferByAddress)
{
    EXPECT_NE((VekCallBack)tvekCheckedCallBack, (VekCallBack)tvekCheckedCallBack2);
}

/* ---- Open-tile statistic ---------------------------------------------------- */

/* Takes all ten tiles of an 80 x 8 image at once, releases them and frees
   the image. */
void openTenTiles(void)
{
    VekImage* plain = plainImage(VEK_DEPTH_8U, 1, 0, 0, 8, 80, 8);
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, 8, 8);
    // All takes come before the first release, so ten tiles are open together. Each is a different
    // tile, since taking one twice would be reported.
    for (int x = 0; x < 10; ++x) tvekCheckedCallBack(tiled, x, 0, VEK_GET_TILE_TO_READ);
    for (int x = 0; x < 10; ++x) tvekCheckedCallBack(tiled, x, 0, VEK_RELEASE_TILE);
    tvekDeleteImage(tiled);
    tvekDeleteImage(plain);
}

// With counting on, ten open tiles give a single warning, and the finishing call turns a good
// result into TST_WARNING with the peak in its message.
TEST_F(TileFixture, TenOpenTilesWarnWhileCounting)
{
    EXPECT_EQ(0, tvekSetTileCounting(1));
    CaptureStdout();
    openTenTiles();
    std::string out = GetCapturedStdout();
    // The whole output is compared, so a warning repeated for the same peak would fail here.
    EXPECT_EQ("TST Warning: callBack: \n  10 tiles has been opened at the same time\n", out);
    EXPECT_EQ(10, tvekGetMaxOpenedTiles());

    // Cleared first, so the message read below comes from tvekFinishTest alone.
    tstClearResultMessages();
    EXPECT_EQ(TST_WARNING, tvekFinishTest(TST_OK, ""));
    EXPECT_STREQ("callBack: MaxOpenedTiles = 10", tstGetResultMessage());
}

// The same ten tiles without counting: nothing is printed, the peak stays 0 and TST_OK passes
// through unchanged.
TEST_F(TileFixture, OpenTilesAreNotCountedByDefault)
{
    CaptureStdout();
    openTenTiles();
    EXPECT_EQ("", GetCapturedStdout());
    EXPECT_EQ(0, tvekGetMaxOpenedTiles());
    EXPECT_EQ(TST_OK, tvekFinishTest(TST_OK, ""));
}

}  // namespace

}  // namespace heap_tile_test
