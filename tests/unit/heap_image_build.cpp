// Images built from definitions: defaults, ROI, mask, tiles, borders,
// templates, BMP files and the cache-line offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "cm_in.h"
#include "cm_indef.h"
#include "heap_image_util.h"

namespace heap_image_build {

namespace {

const int HEAPIMAGEBUILD_PX = VEK_DATA_ORDER_PIXEL;

// The colour fields hold up to four characters and need no closing zero: "GRAY" and "BGRA" fill
// all four. strnlen stops at a zero or after the fourth character, so "RGB" gives three
// characters, an empty field gives "", and nothing past the field is read.
std::string name4(const char* field)
{
    return std::string(field, strnlen(field, 4));
}

/* Deletes the image at the end of a test, and checks that no tile was left
   open. */
struct Owned {
    // Null when no image was built; the destructor then has nothing to delete.
    VekImage* image;
    // Takes the image over, so the test must not delete it itself, and no second Owned may hold
    // the same pointer: each would delete it.
    explicit Owned(VekImage* i) : image(i) {}
    ~Owned()
    {
        if (image) {
            // An EXPECT, because the return statement inside an ASSERT does not compile in a
            // destructor. Any result but 1 fails the test that owned the image.
            EXPECT_EQ(tvekDeleteImage(image), 1);
        }
    }
    VekImage* operator->() const { return image; }
    // Lets an Owned be passed where a VekImage* is wanted, as in firstDifference(image, plain).
    // Ownership stays with the Owned.
    operator VekImage*() const { return image; }
};

// With no word to read, the properties come from the defaults. The error text has to stay empty as
// well: an empty definition is a valid one, not a failed one.
TEST_F(HeapImageTest, EmptyDefinitionGivesTheDefaultImage)
{
    Owned image(tvekCorrectImage(""));
    // An ASSERT, since the lines below go through the pointer: a null must end the test here.
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->width, 120);
    EXPECT_EQ(image->height, 60);
    EXPECT_EQ(image->nChannels, 3);
    EXPECT_EQ(image->alphaChannel, 0);
    EXPECT_EQ(image->depth, VEK_DEPTH_8U);
    EXPECT_EQ(name4(image->colorModel), "RGB");
    EXPECT_EQ(name4(image->channelSeq), "BGR");
    EXPECT_EQ(image->dataOrder, HEAPIMAGEBUILD_PX);
    EXPECT_EQ(image->origin, VEK_ORIGIN_BL);
    EXPECT_EQ(image->align, 8);
    EXPECT_EQ(image->roi, nullptr);
    EXPECT_EQ(image->maskROI, nullptr);
    EXPECT_EQ(image->tileInfo, nullptr);
    ASSERT_NE(image->imageData, nullptr);
    // The picture of the empty name: 0 everywhere.
    EXPECT_EQ(pixelInt(image, 2, 59, 119), 0);
    EXPECT_STREQ(tvekGetErrorText(), "");
}

TEST_F(HeapImageTest, RoisAreNotClippedToTheImage)
{
    // rw=59 is one column more than w=58. The ROI has to keep the 59; clipping to the image would
    // give 58.
    Owned image(tvekCorrectImage("dword,w=58,h=53,nc=3,pict=band,rx=0,ry=0,rw=59,rh=52"));
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->width, 58);
    // dword asks for rows aligned to 4 bytes in place of the default 8.
    EXPECT_EQ(image->align, 4);
    ASSERT_NE(image->roi, nullptr);
    EXPECT_EQ(image->roi->width, 59);
    EXPECT_EQ(image->roi->height, 52);
}

TEST_F(HeapImageTest, DefinitionWithRoiMaskTilesAndBordersHasThemAll)
{
    // One text for the image, its ROI, mask, tiles and borders. The words for the mask start with
    // m, so mw=60 and mrx=1 set the mask and its ROI while w=64 and rx=2 set those of the image.
    const char* definition =
        "w=64,h=48,pict=check_5_5,rc=2,rx=2,ry=3,rw=20,rh=10,"
        "mdw,mw=60,mh=40,maskPict=check,mrx=1,mry=2,mrw=30,mrh=20,"
        "tw=32,th=16,ba_rp,bt_7";
    Owned image(tvekCorrectImage(definition));
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);

    ASSERT_NE(image->roi, nullptr);
    EXPECT_EQ(image->roi->coi, 2);
    EXPECT_EQ(image->roi->xOffset, 2);
    EXPECT_EQ(image->roi->yOffset, 3);
    EXPECT_EQ(image->roi->width, 20);
    EXPECT_EQ(image->roi->height, 10);

    VekImage* mask = image->maskROI;
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->depth, VEK_DEPTH_1U);
    EXPECT_EQ(mask->nChannels, 1);
    EXPECT_EQ(mask->width, 60);
    EXPECT_EQ(mask->height, 40);
    // mdw is the dword of the mask: 4, where a mask without an alignment word gets 8.
    EXPECT_EQ(mask->align, 4);
    // A mask carries no colour model, whereas an ordinary 1U image is named GRAY.
    EXPECT_EQ(name4(mask->colorModel), "");
    ASSERT_NE(mask->imageData, nullptr);
    EXPECT_EQ(pixelInt(mask, 0, 0, 0), 0);     // the check picture
    // Column 19 has the other value than column 0, so the two reads together tell a drawn check
    // from a mask filled with one value.
    EXPECT_EQ(pixelInt(mask, 0, 0, 19), 1);
    ASSERT_NE(mask->roi, nullptr);
    // The definition has no mrc word; a mask ROI made from the other words still gets channel 1.
    EXPECT_EQ(mask->roi->coi, 1);
    EXPECT_EQ(mask->roi->xOffset, 1);
    EXPECT_EQ(mask->roi->yOffset, 2);
    EXPECT_EQ(mask->roi->width, 30);
    EXPECT_EQ(mask->roi->height, 20);

    ASSERT_NE(image->tileInfo, nullptr);
    EXPECT_EQ(image->tileInfo->width, 32);
    EXPECT_EQ(image->tileInfo->height, 16);
    EXPECT_EQ(image->tileInfo->callBack, (VekCallBack)tvekCheckedCallBack);
    EXPECT_NE(image->imageId, nullptr);
    // A tiled image has no single block of pixels to address, so imageData stays null and the
    // pixels are reached through the call-back in tileInfo.
    EXPECT_EQ(image->imageData, nullptr);

    // ba_rp sets all four sides to replicate and bt_7, which follows it, changes the top alone to
    // the constant 7. The loop below therefore starts at 1, past the top.
    EXPECT_EQ(image->BorderMode[VEK_SIDE_TOP_INDEX], VEK_BORDER_CONSTANT);
    EXPECT_EQ(image->BorderConst[VEK_SIDE_TOP_INDEX], 7);
    for (int side = 1; side < 4; side++)
        EXPECT_EQ(image->BorderMode[side], VEK_BORDER_REPLICATE) << "side " << side;

    // The tiles hold the picture a plain image with the same ROI has.
    Owned plain(tvekCorrectImage("w=64,h=48,pict=check_5_5,rc=2,rx=2,ry=3,rw=20,rh=10"));
    // firstDifference returns an empty text when the images agree, so a failure prints the text it
    // found instead of a bare false.
    EXPECT_EQ(firstDifference(image, plain), "");
    EXPECT_STREQ(tvekGetErrorText(), "");
}

TEST_F(HeapImageTest, MaskWithoutItsOwnRoiGetsNone)
{
    // maskPict alone is enough to ask for a mask. Without mw, mh or an alignment word it gets the
    // default 120 by 60 and 8, and without an mr word it has no ROI.
    Owned image(tvekCorrectImage("maskPict=check"));
    ASSERT_NE(image->maskROI, nullptr);
    EXPECT_EQ(image->maskROI->width, 120);
    EXPECT_EQ(image->maskROI->height, 60);
    EXPECT_EQ(image->maskROI->align, 8);
    EXPECT_EQ(image->maskROI->roi, nullptr);
}

// ---- Templates -----------------------------------------------------------------

TEST_F(HeapImageTest, OneBitLikeATiledTemplateIsPlainAndGray)
{
    // The template has the default three channels and 16 by 8 tiles, so both properties have to
    // change in the image made from it. Being declared first, it is deleted after that image.
    Owned tmpl(tvekCorrectImage("w=40,h=24,pict=band,tw=16,th=8"));
    ASSERT_NE(tmpl->tileInfo, nullptr);
    // tile=null is what drops the tiles: a definition that says nothing of them would take over
    // those of the template.
    Owned image(tvekCreateImageLike(tmpl, "1U,tile=null"));
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->depth, VEK_DEPTH_1U);
    EXPECT_EQ(image->nChannels, 1);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 24);
    EXPECT_EQ(image->tileInfo, nullptr);
    EXPECT_NE(image->imageData, nullptr);
    // 1U allows one channel only, so the names follow the new channel count and not the RGB and
    // BGR of the template.
    EXPECT_EQ(name4(image->colorModel), "GRAY");
    EXPECT_EQ(name4(image->channelSeq), "G");
}

TEST_F(HeapImageTest, OneBitTemplateKeepsOneChannelUnlessStrict)
{
    Owned tmpl(tvekCorrectImage("1u,w=16,h=8"));
    // Three channels cannot be had at 1U. In the normal mode the request is dropped and an image
    // with one channel is still made.
    Owned image(tvekCreateImageLike(tmpl, "nc=3"));
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->nChannels, 1);
    EXPECT_EQ(name4(image->colorModel), "GRAY");
    EXPECT_EQ(name4(image->channelSeq), "G");
    // Strict mode: the same request now gives null instead of an adjusted image. It is switched on
    // only here because the call above would fail under it too.
    tvekSetExitUnsupported(1);
    EXPECT_EQ(tvekCreateImageLike(tmpl, "nc=3"), nullptr);
}

TEST_F(HeapImageTest, EmptyDefinitionCopiesTheTemplate)
{
    // The templates cover plane order with a top-left origin and 16-byte rows, a tiled image, and
    // float elements, so that a copy which falls back to the default layout shows up.
    struct {
        const char* tmplDefinition;
        // A template marked as tiled has to use tw=24 and th=8, the sizes the loop checks.
        bool tiled;
    } cases[] = {{"w=40,h=24,pict=star,plane,a16,tl", false},
                 {"w=40,h=24,pict=sqr,tw=24,th=8", true},
                 {"32f,w=20,h=10,pict=smooth", false}};
    // Both images are made inside the loop, so each case deletes its own pair before the next one
    // starts.
    for (auto& c : cases) {
        Owned tmpl(tvekCorrectImage(c.tmplDefinition));
        ASSERT_NE(tmpl.image, nullptr) << c.tmplDefinition;
        Owned image(tvekCreateImageLike(tmpl, ""));
        ASSERT_NE(image.image, nullptr) << c.tmplDefinition;
        EXPECT_EQ(image->dataOrder, tmpl->dataOrder);
        EXPECT_EQ(image->align, tmpl->align);
        EXPECT_EQ(image->origin, tmpl->origin);
        EXPECT_EQ(image->tileInfo != nullptr, c.tiled) << c.tmplDefinition;
        if (c.tiled) {
            EXPECT_EQ(image->tileInfo->width, 24);
            EXPECT_EQ(image->tileInfo->height, 8);
        }
        EXPECT_EQ(firstDifference(image, tmpl), "") << c.tmplDefinition;
    }
}

TEST_F(HeapImageTest, PictureIsDrawnEvenWhenTheTemplateCouldBeCopied)
{
    // The template is filled with 200 and the definition asks for 0, so a picture wrongly copied
    // from the template would read 200 below.
    Owned tmpl(tvekCorrectImage("w=30,h=20,pict=mono_200"));
    Owned image(tvekCreateImageLike(tmpl, "pict=mono_0"));
    for (int c = 0; c < 3; c++) EXPECT_EQ(pixelInt(image, c, 10, 10), 0);
}

TEST_F(HeapImageTest, MaskOfTheTemplateIsCopiedWithoutAMaskPicture)
{
    Owned tmpl(tvekCorrectImage("w=30,h=20,maskPict=check_3_3,mrw=10,mrh=5"));
    ASSERT_NE(tmpl->maskROI, nullptr);
    // The definition gives a new picture for the image but says nothing of the mask. The mask
    // therefore comes from the template, with its pixels and its 10 by 5 ROI.
    Owned image(tvekCreateImageLike(tmpl, "pict=mono_9"));
    ASSERT_NE(image->maskROI, nullptr);
    EXPECT_EQ(name4(image->maskROI->colorModel), "");
    EXPECT_EQ(name4(image->maskROI->channelSeq), "");
    EXPECT_EQ(firstDifference(image->maskROI, tmpl->maskROI), "");
    ASSERT_NE(image->maskROI->roi, nullptr);
    EXPECT_EQ(image->maskROI->roi->width, 10);
    EXPECT_EQ(image->maskROI->roi->height, 5);
}

// The copy follows both layouts: a template copied into another alignment
// keeps every element where its own rows put it.
TEST_F(HeapImageTest, CopyIntoAnotherAlignmentKeepsEveryElement)
{
    // Each pair has to give rows of different length. In the first, 57 pixels of 3 bytes take 171
    // bytes, padded to 176 for qw and 172 for dword; in the last, 70 bits take 9 bytes, padded to
    // 16 for a8 and 12 for a4.
    struct {
        const char* tmplDefinition;
        const char* definition;
    } cases[] = {{"w=57,h=9,pict=star,qw", "dword"},
                 {"w=57,h=9,pict=star,dw", "a32"},
                 {"w=25,h=9,nc=1,16s,pict=random,a16", "a4"},
                 {"w=70,h=5,1u,pict=check_3_3,a8", "a4"}};
    for (auto& c : cases) {
        Owned tmpl(tvekCorrectImage(c.tmplDefinition));
        Owned image(tvekCreateImageLike(tmpl, c.definition));
        ASSERT_NE(image.image, nullptr) << c.definition;
        // Guards the case itself: with equal row lengths, a copy that moved the whole block at
        // once would pass unnoticed.
        EXPECT_NE(image->widthStep, tmpl->widthStep) << c.tmplDefinition;
        EXPECT_EQ(firstDifference(image, tmpl), "") << c.tmplDefinition << " / " << c.definition;
    }
}

TEST_F(HeapImageTest, UnsupportedRoiAndMaskAreDroppedOrRefused)
{
    // The flags are combined with |, and both features count as unsupported from here on.
    tvekSetUnsupported(TVEK_UNSUPPORTED_ROI | TVEK_UNSUPPORTED_MASK);
    // In the normal mode unsupported parts are left out and the rest of the image is still built.
    Owned image(tvekCorrectImage("rx=1,rw=5,maskPict=check"));
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->roi, nullptr);
    EXPECT_EQ(image->maskROI, nullptr);
    tvekSetExitUnsupported(1);
    // tvekCorrectRoi takes no definition, so the text has to be read first to leave the ROI in the
    // record. The reading itself succeeds in strict mode; it is the ROI step that refuses.
    ASSERT_EQ(translateImage("rx=1,rw=5"), 1);
    EXPECT_EQ(tvekCorrectRoi(nullptr, image), 0);
}

TEST_F(HeapImageTest, ChannelOfInterestPastTheChannelsBecomesTheLast)
{
    // The definition asks for channel 3 where there is one. Channels of interest count from 1, so
    // the last one is 1.
    Owned image(tvekCorrectImage("nc=1,rc=3"));
    ASSERT_NE(image->roi, nullptr);
    EXPECT_EQ(image->roi->coi, 1);
}

// ---- Tile information ----------------------------------------------------------

TEST_F(HeapImageTest, TileInfoOnlyForAGivenTileSize)
{
    // One side is enough to ask for tiles, and the other then takes the default of 64: tw=24 gives
    // 24 by 64. With neither side, or with tile=null, the result is null.
    struct {
        const char* definition;
        int width, height;   // 0: no tile information
    } cases[] = {{"tw=24,th=16", 24, 16}, {"tw=24", 24, 64}, {"th=8", 64, 8},
                 {"", 0, 0},              {"tile=null", 0, 0}};
    for (auto& c : cases) {
        VekTileInfo* info = tvekCreateTileInfo(c.definition);
        // A width of 0 in the table stands for no tile information at all; the height is not
        // looked at then.
        if (!c.width) {
            EXPECT_EQ(info, nullptr) << c.definition;
            continue;
        }
        ASSERT_NE(info, nullptr) << c.definition;
        EXPECT_EQ(info->width, c.width) << c.definition;
        EXPECT_EQ(info->height, c.height) << c.definition;
        EXPECT_EQ(info->callBack, (VekCallBack)tvekCheckedCallBack);
        // No image holds this tile information, so the test has to delete it.
        vekDeleteTileInfo(info);
    }
}

// ---- Picture files ---------------------------------------------------------------

TEST_F(HeapImageTest, PictureFilesAreFoundInTheTestDataDirectoryFirst)
{
    // tvekFindBmpFile writes the path it finds into this buffer.
    char path[TVEK_PATH_SIZE];
    // A name without an extension gets .bmp; one that ends in .bmp is used as it is. "./g256.bmp"
    // is not found although "g256.bmp" is, so a name with a directory in it does not lead to the
    // test data. The expected paths are relative, so the test has to run from a directory beside
    // testdata.
    struct {
        const char* name;
        const char* path;   // nullptr: not found
    } cases[] = {{"g256", "../testdata/g256.bmp"},
                 {"g256.bmp", "../testdata/g256.bmp"},
                 {"g256.png", nullptr},
                 {"./g256.bmp", nullptr},
                 {"no_such_picture", nullptr},
                 {"a_name_much_longer_than_any_picture_file_of_the_test_data_dir_x", nullptr}};
    for (auto& c : cases) {
        char* found = tvekFindBmpFile(c.name, path);
        if (!c.path) {
            EXPECT_EQ(found, nullptr) << c.name;
            continue;
        }
        // Compares addresses, not text: a found name returns the caller's own buffer. The text is
        // compared in the next line.
        ASSERT_EQ(found, path) << c.name;
        EXPECT_STREQ(path, c.path);
    }
}

TEST_F(HeapImageTest, ImagesAndMasksAreReadFromPictureFiles)
{
    // The file sets the size, channels and depth of the image, while the ROI words still apply on
    // top. 498 is the name of a picture here, not a number.
    Owned image(tvekCorrectImage("file=g256,plane,rx=4,rw=8,maskFile=498"));
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->width, 256);
    EXPECT_EQ(image->height, 256);
    EXPECT_EQ(image->nChannels, 1);
    EXPECT_EQ(image->depth, VEK_DEPTH_8U);
    // The rows of a BMP file are padded to 4 bytes, and the image has that alignment instead of
    // the default 8.
    EXPECT_EQ(image->align, 4);
    EXPECT_EQ(name4(image->colorModel), "GRAY");
    ASSERT_NE(image->roi, nullptr);
    EXPECT_EQ(image->roi->width, 8);
    ASSERT_NE(image->maskROI, nullptr);
    EXPECT_EQ(image->maskROI->depth, VEK_DEPTH_1U);
    // The mask keeps the width of its own file and is not stretched to the 256 columns of the
    // image.
    EXPECT_EQ(image->maskROI->width, 128);
    // The grey ramp of the picture's top rows, which are the last in memory
    // (the library's grey may round a level down).
    EXPECT_NEAR(pixelInt(image, 0, 255, 100), 100, 1);
    // A second column, so that a picture of one grey level cannot pass.
    EXPECT_NEAR(pixelInt(image, 0, 255, 200), 200, 1);
    EXPECT_STREQ(tvekGetErrorText(), "");

    Owned colour(tvekCorrectImage("file=goldgate"));
    ASSERT_NE(colour.image, nullptr);
    EXPECT_EQ(colour->nChannels, 3);
    EXPECT_EQ(colour->width, 320);
}

TEST_F(HeapImageTest, MaskFileMustBeBitonal)
{
    // g256 has 8 bits a pixel. Only the mask is given up: the image is still built, and the error
    // text is the sole sign of it.
    Owned image(tvekCorrectImage("w=16,h=8,maskFile=g256"));
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->maskROI, nullptr);
    EXPECT_STREQ(tvekGetErrorText(), "tvekCorrectImage: bmp file for maskROI must be bitonal");
}

TEST_F(HeapImageTest, MissingPictureFileIsReportedAndABuiltImageTakesItsPlace)
{
    Owned image(tvekCorrectImage("file=no_such_picture,w=16,h=8"));
    ASSERT_NE(image.image, nullptr);
    EXPECT_EQ(image->width, 16);
    EXPECT_STREQ(tvekGetErrorText(), "tvekCreateImageFromDIBFile: no_such_picture");
    // The image that takes the place of the file does not clear the error, so a caller who gets an
    // image must still look at the status to learn that the file was missing.
    EXPECT_EQ(tstErrStatus, -110);
}

// ---- Cache-line offset ------------------------------------------------------------

TEST_F(HeapImageTest, CacheLineOffsetPlacesTheFirstPixel)
{
    // Both ends of a 32-byte line and one place within it.
    for (int offset : {0, 5, 31}) {
        tvekSetCacheLineOffset(offset);
        Owned image(tvekCorrectImage("w=33,h=7,1u"));
        ASSERT_NE(image.image, nullptr);
        // The first pixel has to lie exactly offset bytes past a multiple of 32.
        EXPECT_EQ((uintptr_t)image->imageData % 32, (uintptr_t)offset);
        EXPECT_EQ(image->height, 7);
        // The offset needs extra rows of memory, but the header must go on showing the 7 rows
        // asked for, in the size as well as in the height.
        EXPECT_EQ(image->imageSize, 7 * image->widthStep);
        // Every row is still there to be written.
        for (int y = 0; y < 7; y++) tvekSetPixelInt(image, 0, y, 32, 1);
    }
    // The setting outlasts the images made under it, so it is put back at the end. 0 would not do,
    // as it is an offset of its own in the loop above.
    tvekSetCacheLineOffset(-1);
}

/* The rows the offset adds must not wrap a height near the int range: the
   image is refused by the suite, naming the rows. */
TEST_F(HeapImageTest, CacheLineRowsPastTheIntRangeAreRefused)
{
    tvekSetCacheLineOffset(3);
    // The height is the largest 32-bit int, so any row added to it would wrap to a negative
    // number. The result has to be null.
    EXPECT_EQ(nullptr, tvekCorrectImage("w=1,h=2147483647,8u,nc=1"));
    EXPECT_EQ(tstErrStatus, -105);
    EXPECT_STREQ(tvekGetErrorText(),
                 "tvekCorrectImage: 2147483647 rows and the 65 rows of the cache line offset"
                 " pass what an int holds");
    tvekSetCacheLineOffset(-1);
}

}  // namespace

}  // namespace heap_image_build
