/*
 * ceamomen.cpp - the Algorithm test of the library's moment functions.
 * One body, registered four times, judges one family of moments each
 * (spatial, normalized spatial, central, normalized central): for 115
 * layouts of depths, data orders, ROIs, channels of interest, masks and
 * tiles it demands that the value read from a moment state and the value
 * computed directly from the image agree with the test's own moment sums
 * (momref.h) for every order pair with m + n <= 3.
 */
#include "tst.h"
#include "tstreg.h"
#include "imgbasic.h"
#include "cm_tile.h"
#include "statrand.h"
#include "momref.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#define MOM_OUT (TW_RUN | TW_CON | TW_SUM)

/* Chosen at registration by the loaded library's name. */
static double momEps = 0.01;

/* The parameters, kept from one run of the test to the next. */
static int momW, momH, momXOff, momYOff, momWRoi, momHRoi;
static int momWMask, momHMask, momXOffMask, momYOffMask, momWRoiMask, momHRoiMask;
// The random branch of momParameters leaves the tile sides alone, so they stay 8 x 8 until a run
// reads others.
static int momTw = 8, momTh = 8;

// One layout to test. order is 1 for planes and 0 for pixels; roi, mask, maskRoi and tiled are
// flags, where maskRoi gives the mask a ROI of its own. Sizes and offsets are not kept here: they
// are shared by all rows through the parameters above.
typedef struct {
    int depth, order, roi, nChannels, alpha, coi, mask, maskRoi, tiled;
} MomRow;

static MomRow momRows[115];
static int momRowCount;

/* The row being run and its images. */
static MomRow momRow;
// The image the reference sums are taken from, in every row. The library measures it directly only
// when the row has neither a mask nor tiles.
static VekImage* momMain;
static VekImage* momMaskImage;
// Built for masked rows only: it carries the mask in maskROI and is the image the library measures
// there.
static VekImage* momWork;
static VekImage* momTiled;

// Every pair with m + n <= 3. The 4 x 4 arrays in t_Moments are filled and read through this list,
// so their other six cells are not used.
static const int momOrders[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0},
                                     {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}};

typedef double (*MomGet)(const VekMomentState*, int, int);
typedef double (*MomDirect)(const VekImage*, int, int);

// Indexed by variant, as are gets, directs and the names in tstRegMoments; the four tables must
// keep the same order.
static const char* const momHeaders[4] = {
    "  mOrd nOrd    Test result        GetSpatialMoment      SpatialMoment",
    "  mOrd nOrd  Test result GetNormalizedSpatialMoment NormalizedSpatialMoment",
    "  mOrd nOrd    Test result         GetCentralMoment      CentralMoment",
    "  mOrd nOrd  Test result GetNormalizedCentralMoment NormalizedCentralMoment",
};

// Fills momRows in blocks: 36 plain rows, 4 of 1u, 37 masked, 36 tiled and 2 tiled of 1u, 115 in
// all, which is exactly the size of the array. The order matters too, since momFinishImages
// decides by row index. Rebuilding on each run starts again at n = 0.
static void momBuildTable(void)
{
    /* order, roi, nChannels, alpha, coi of the pattern rows a to f, g, h */
    static const int pattern[8][5] = {
        {1, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {1, 1, 3, 3, 2}, {0, 1, 3, 3, 2},
        {1, 1, 3, 3, 3}, {0, 1, 3, 3, 3}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 0}};
    static const int depths[6] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                  VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};
    static const int sixRows[6] = {0, 1, 2, 3, 4, 5};
    // Pattern 3 appears twice, so masked 16u has seven rows where the other depths have six.
    // Dropping the repeat would move the first tiled row from index 77 to 76.
    static const int sevenRows[7] = {0, 1, 2, 3, 3, 4, 5};
    int n = 0;
// A mask gets its own ROI exactly when the image has one, so masked rows test either both ROIs or
// none.
#define MOM_ADD(depth, p, maskFlag, tiledFlag)                                         \
    do {                                                                               \
        MomRow r = {depth, pattern[p][0], pattern[p][1], pattern[p][2], pattern[p][3], \
                    pattern[p][4], maskFlag, (maskFlag) ? pattern[p][1] : 0, tiledFlag};\
        momRows[n++] = r;                                                              \
    } while (0)
    for (int d = 0; d < 6; d++)
        for (int p = 0; p < 6; p++) MOM_ADD(depths[d], sixRows[p], 0, 0);
    MOM_ADD(VEK_DEPTH_1U, 6, 0, 0);
    MOM_ADD(VEK_DEPTH_1U, 7, 0, 0);
    MOM_ADD(VEK_DEPTH_1U, 6, 1, 0);
    MOM_ADD(VEK_DEPTH_1U, 7, 1, 0);
    for (int d = 0; d < 6; d++) {
        if (depths[d] == VEK_DEPTH_16U)
            for (int p = 0; p < 7; p++) MOM_ADD(depths[d], sevenRows[p], 1, 0);
        else
            for (int p = 0; p < 6; p++) MOM_ADD(depths[d], sixRows[p], 1, 0);
    }
    for (int d = 0; d < 6; d++)
        for (int p = 0; p < 6; p++) MOM_ADD(depths[d], sixRows[p], 0, 1);
    MOM_ADD(VEK_DEPTH_1U, 6, 0, 1);
    MOM_ADD(VEK_DEPTH_1U, 7, 0, 1);
#undef MOM_ADD
    momRowCount = n;
}

// Float images take the separate floating-point call; both calls fill the new image with 1, the
// value that later tiled rows keep.
static void momAllocate(VekImage* image)
{
    if (image->depth == VEK_DEPTH_32F) vekAllocateImageFP(image, 1, 1.0f);
    else vekAllocateImage(image, 1, 1);
}

// momMain and momWork are both made here, so they agree in size, depth, order and channels, as the
// vekCopy between them expects.
static VekImage* momMainLike(void)
{
    return vekCreateImageHeader(momRow.nChannels, momRow.alpha, momRow.depth, "RGB", "RGB",
                                momRow.order, 0, 8, momW, momH, 0, 0, 0, 0);
}

/* Releases the row's images (the tiled copy with its tiles and tile
   information). */
static void momReleaseImages(void)
{
    // Any of the pointers may be NULL, because a row can fail halfway through building. They are
    // cleared at the end so that the next row, or a second call, does not release the same image
    // again.
    if (momMain) vekDeallocate(momMain, 31);
    if (momMaskImage) vekDeallocate(momMaskImage, 31);
    // momWork merely points at the mask through maskROI; the mask belongs to momMaskImage and has
    // its own release, so it must not be given up again with momWork.
    if (momWork) vekDeallocate(momWork, 15);
    if (momTiled) tvekDeleteImage(momTiled);
    momMain = momMaskImage = momWork = momTiled = NULL;
}

/* 1 when every image of the row was built, else 0 (reported). */
static int momBuildImages(void)
{
    // On failure the images built so far stay in the globals, and the caller must call
    // momReleaseImages.
    momMain = momMainLike();
    if (!momMain) {
        tstWrite(MOM_OUT, "\nNot enough memory for image header...\n");
        return 0;
    }
    momAllocate(momMain);
    if (!momMain->imageData) {
        // The header is released here and the pointer cleared, so momReleaseImages does not meet
        // it again.
        vekDeallocate(momMain, 31);
        momMain = NULL;
        tstWrite(MOM_OUT, "\nNot enough memory for image data...\n");
        return 0;
    }
    if (momRow.roi)
        momMain->roi = vekCreateROI(momRow.coi, momXOff, momYOff, momWRoi, momHRoi);
    if (momRow.mask) {
        // The mask takes its origin and alignment from the main image, while its sides are
        // parameters of their own and may differ from the image's.
        momMaskImage = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", 1,
                                            momMain->origin, momMain->align, momWMask,
                                            momHMask, 0, 0, 0, 0);
        if (!momMaskImage) {
            tstWrite(MOM_OUT, "\nNot enough memory for maskROI image header...\n");
            return 0;
        }
        vekAllocateImage(momMaskImage, 1, 1);
        if (!momMaskImage->imageData) {
            vekDeallocate(momMaskImage, 31);
            momMaskImage = NULL;
            tstWrite(MOM_OUT, "\nNot enough memory for maskImage->data...\n");
            return 0;
        }
        if (momRow.maskRoi)
            momMaskImage->roi = vekCreateROI(0, momXOffMask, momYOffMask, momWRoiMask,
                                             momHRoiMask);
        momWork = momMainLike();
        if (!momWork) {
            tstWrite(MOM_OUT, "\nNot enough memory for WorkImage header...\n");
            return 0;
        }
        momAllocate(momWork);
        if (!momWork->imageData) {
            vekDeallocate(momWork, 15);
            momWork = NULL;
            tstWrite(MOM_OUT, "\nNot enough memory for WorkImage data...\n");
            return 0;
        }
        // The fill comes before the ROI and the mask are attached, so nothing limits it to part of
        // the image.
        fillImageRandom(momWork);
        if (momRow.roi)
            momWork->roi = vekCreateROI(momRow.coi, momXOff, momYOff, momWRoi, momHRoi);
        // The copy must wait until both the ROI and the mask are attached. After it, the library
        // measures momWork while the reference sums read momMain with the same mask, and the two
        // results can be compared.
        momWork->maskROI = momMaskImage;
        vekCopy(momWork, momMain);
    }
    return 1;
}

/* Rows without a mask: random values up to the first tiled row, then all
   values stay 1; the tiled copy last. */
static int momFinishImages(int rowIndex)
{
    // The table holds 36 + 4 + 37 = 77 rows before the tiled ones, so index 77 is the first tiled
    // row. Changing the number of rows in an earlier block means changing this limit as well.
    if (!momRow.mask && rowIndex <= 77) fillImageRandom(momMain);
    if (momRow.tiled) {
        // The tiles are made from momMain, so its ROI and its values must be settled by now.
        momTiled = tvekCreateTiledImage(momMain, tvekCheckedCallBack, momTw, momTh);
        if (!momTiled) {
            tstWrite(MOM_OUT, "\nNot enough memory for tile-image header...\n");
            return 0;
        }
    }
    return 1;
}

// 1u has no case and would give an empty line; t_Moments does not report failures of that depth.
static const char* momDepthLine(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return "  depth=8U";
    case VEK_DEPTH_8S: return "  depth=8S";
    case VEK_DEPTH_16U: return "  depth=16U";
    case VEK_DEPTH_16S: return "  depth=16S";
    case VEK_DEPTH_32S: return "  depth=32S";
    case VEK_DEPTH_32F: return "  depth=32F";
    }
    return "";
}

// Reads the row's images as well as its flags, so it must be called before momReleaseImages.
static void momReport(int variant, int m, int n, double ref, double xGet, double xDirect,
                      double errGet, double errDirect)
{
    tstWrite(MOM_OUT, "\n  Unequal rezult:");
    // The direct call's error comes first here, while the line of values below puts the state's
    // value before the direct one, to match momHeaders.
    tstWrite(MOM_OUT, "\n  Accuracy =%15.7f, %15.7f", errDirect, errGet);
    tstWrite(MOM_OUT, "\n  Eps =%15.7f", momEps);
    tstWrite(MOM_OUT, " \n%50s \n", momHeaders[variant]);
    tstWrite(MOM_OUT, "%4d %3d %20.7f %20.7f  %20.7f\n", m, n, ref, xGet, xDirect);
    tstWrite(MOM_OUT, "%s", momDepthLine(momMain->depth));
    tstWrite(MOM_OUT, momRow.order == 1 ? "       plane\n " : "       pixel\n ");
    tstWrite(MOM_OUT, " Width=%3d Height=%3d \n", momMain->width, momMain->height);
    // The pointer is tested along with the flag, so a ROI that could not be created is not
    // dereferenced.
    if (momRow.roi && momMain->roi)
        tstWrite(MOM_OUT,
                 "  Roi info: width=%3d  height=%3d  xOffset=%3d yOffset=%3d  nChan=%d  coi=%d\n",
                 momMain->roi->width, momMain->roi->height, momMain->roi->xOffset,
                 momMain->roi->yOffset, momRow.nChannels, momRow.coi);
    else
        tstWrite(MOM_OUT, "  NoRoi,  nChannel=1 \n");
    if (momRow.tiled) {
        tstWrite(MOM_OUT, "  srcImage is tiled\n");
        tstWrite(MOM_OUT, "  Width of tile=%3d Height of tile =%3d \n", momTw, momTh);
    }
    if (momRow.mask) {
        tstWrite(MOM_OUT, "  srcImage->maskROI use,  nChannel=1 \n");
        tstWrite(MOM_OUT, "  Width of maskROI=%3d  height of maskROI=%3d \n",
                 momMaskImage->width, momMaskImage->height);
        if (momMaskImage->roi)
            tstWrite(MOM_OUT,
                     "  Mask_Roi info: wRoiMask=%3d  hRoiMask=%3d  xOffMask=%3d yOffMask=%3d\n",
                     momMaskImage->roi->width, momMaskImage->roi->height,
                     momMaskImage->roi->xOffset, momMaskImage->roi->yOffset);
        else
            tstWrite(MOM_OUT, "  maskROI->roi not used\n");
    }
}

/* The widest images of the table: three 32F channels in pixel or in plane
   order, rows aligned to 8 bytes. */
static int momImageFits(int w, int h)
{
    // Both orders are checked because padding differs. At width 5 a pixel row is 60 bytes, padded
    // to 64, while three plane rows of 20 bytes are padded to 24 each, 72 in all.
    return tstLayoutFits(w, h, 96, 1, 8) && tstLayoutFits(w, h, 32, 3, 8);
}

/* The mask: one plane of 1u, rows aligned as the image's. */
static int momMaskFits(int w, int h) { return tstLayoutFits(w, h, 1, 1, 8); }

/* A tile of the widest pixels, held within 2 GB with room to spare. */
static int momTileFits(int w, int h) { return tstLayoutFits(w, h, 96, 1, 32); }

/* 1 when the parameters were read or drawn, 0 when the question was
   abandoned. */
static int momParameters(void)
{
    int choice = 1;
    if (!tstReadSelect(&choice, "&Random_Param", "/N/Y", "Y", "Random parameters for test?"))
        return 0;
    if (choice == 1) {
        // Later draws depend on earlier ones: the image's sides bound its offsets, its ROI and the
        // mask's sides, and the mask's sides bound the mask's offsets and ROI. The order of these
        // lines must therefore hold.
        momW = statRandomInRange(10, 100);
        momH = statRandomInRange(10, 100);
        momXOff = statRandomInRange(1, momW / 5);
        momYOff = statRandomInRange(1, momH / 5);
        momWRoi = statRandomInRange(10, momW / 3);
        momHRoi = statRandomInRange(10, momH / 3);
        momWMask = statRandomInRange(5, momW);
        momHMask = statRandomInRange(5, momH);
        momXOffMask = statRandomInRange(1, momWMask / 5);
        momYOffMask = statRandomInRange(1, momHMask / 5);
        momWRoiMask = statRandomInRange(5, momWMask / 2);
        momHRoiMask = statRandomInRange(5, momHMask / 2);
        return 1;
    }
    static const TstSides image = {"&Width", "16", "Width of image", "&Height", "16",
                                   "Height of image", "an image side is 1 or more",
                                   "an image", "three 32-bit channels", momImageFits, 1};
    static const TstSides mask = {"&WMask", "16", "Width of mask", "&HMask", "16",
                                  "Height of mask", "a mask side is 1 or more", "a mask",
                                  "one bit", momMaskFits, 1};
    /* The library and the test's tile kit take tile sides of 8, 16, ... */
    static const TstSides tile = {"&tw", "8", "Width of tile", "&th", "8", "Height of tile",
                                  "a tile side is 1 or more", "a tile",
                                  "three 32-bit channels", momTileFits, 8};
    /* The library refuses a mask's ROI as it refuses the image's. */
    return tstReadSides(&momW, &momH, &image)
        && tstReadRoiValue(&momWRoi, "&wRoi", "5", "Width of ROI for image", 1)
        && tstReadRoiValue(&momHRoi, "&hRoi", "5", "Height of ROI for image", 1)
        && tstReadRoiValue(&momXOff, "&xOff", "4", "xOffset for image", 0)
        && tstReadRoiValue(&momYOff, "&yOff", "4", "yOffset for image", 0)
        && tstReadSides(&momWMask, &momHMask, &mask)
        && tstReadRoiValue(&momWRoiMask, "&wRoiMask", "5", "Width of mask for image", 1)
        && tstReadRoiValue(&momHRoiMask, "&hRoiMask", "5", "Height of mask for image", 1)
        && tstReadRoiValue(&momXOffMask, "&xOffMask", "4", "xOffset for mask", 0)
        && tstReadRoiValue(&momYOffMask, "&yOffMask", "4", "yOffset for mask", 0)
        && tstReadSides(&momTw, &momTh, &tile);
}

/* The body: variant 0 spatial, 1 normalized spatial, 2 central, 3
   normalized central. */
static int t_Moments(intptr_t variant)
{
    static const MomGet gets[4] = {vekGetSpatialMoment, vekGetNormalizedSpatialMoment,
                                   vekGetCentralMoment, vekGetNormalizedCentralMoment};
    static const MomDirect directs[4] = {vekSpatialMoment, vekNormalizedSpatialMoment,
                                         vekCentralMoment, vekNormalizedCentralMoment};
    // variant indexes tables of four entries, so any other value is turned away before the first
    // lookup.
    if (variant < 0 || variant > 3) return TST_UNDEF;
    if (!momParameters()) return TST_UNDEF;
    momBuildTable();
    int result = TST_OK;
    VekMomentState state;
    memset(&state, 0, sizeof state);
    for (int r = 0; r < momRowCount; r++) {
        // The helpers take the row from this global rather than as an argument, so it must be set
        // before the images are built.
        momRow = momRows[r];
        double errGet = 0, errDirect = 0;
        // The second call runs only if the first succeeded, since it needs momMain. A failure ends
        // the whole test as undefined, not just this row.
        if (!momBuildImages() || !momFinishImages(r)) {
            /* A row whose images are not all built is not run. */
            momReleaseImages();
            return TST_UNDEF;
        }
        double M[4][4], Mu[4][4], ref[4][4];
        memset(M, 0, sizeof M);
        memset(Mu, 0, sizeof Mu);
        // momReferenceSums is given no image, so the layout has to be set first. It is always
        // momMain, even when the library is given momWork or momTiled.
        momSetLayout(momMain, momRow.coi, momRow.mask ? momMaskImage : NULL);
        // All sums are finished before any reference value is formed, because both normalized
        // families need M[0][0] for every pair. The central family can use it too, as the zeroth
        // central moment equals the zeroth spatial one.
        for (int k = 0; k < 10; k++) {
            int m = momOrders[k][0], n = momOrders[k][1];
            momReferenceSums(m, n, &M[m][n], &Mu[m][n]);
        }
        for (int k = 0; k < 10; k++) {
            int m = momOrders[k][0], n = momOrders[k][1];
            switch (variant) {
            case 0: ref[m][n] = M[m][n]; break;
            case 1: ref[m][n] = momNormalize(M[m][n], M[0][0], m, n); break;
            case 2: ref[m][n] = Mu[m][n]; break;
            default: ref[m][n] = momNormalize(Mu[m][n], M[0][0], m, n); break;
            }
        }
        // No row of the table has both a mask and tiles, so the order of these choices does not
        // matter.
        VekImage* tested = momRow.mask ? momWork : momRow.tiled ? momTiled : momMain;
        vekMoments(tested, &state);
        for (int k = 0; k < 10; k++) {
            int m = momOrders[k][0], n = momOrders[k][1];
            // Two routes to the same moment: one reads the state vekMoments has just filled, the
            // other starts again from the image.
            double xGet = gets[variant](&state, m, n);
            double xDirect = directs[variant](tested, m, n);
            int failed = 0;
            // The values go in as direct then state, but the error slots as state then direct; all
            // four are doubles or pointers to double, so the compiler would not notice a swap.
            momCompare(ref[m][n], xDirect, xGet, &failed, &errGet, &errDirect, momEps);
            // The first mismatch ends the row, because the break below skips its remaining pairs.
            // The next rows still run, and one reported mismatch makes the whole test fail.
            if (!failed) continue;
            /* Failures on 1u rows are not reported. */
            if (momMain->depth != VEK_DEPTH_1U) {
                result = TST_FAIL;
                momReport((int)variant, m, n, ref[m][n], xGet, xDirect, errGet, errDirect);
            }
            break;
        }
        momReleaseImages();
    }
    // result only selects the branch; the body returns a plain 1 or 0 next to the matching
    // tstSetResult call, and TST_UNDEF is left to the early exits.
    if (result == TST_OK) {
        tstSetResult(1, "Test was successful");
        return 1;
    }
    tstSetResult(0, "Test found some errors");
    return 0;
}

static void tstRegMoments(void)
{
    static const char* const funcs[4] = {
        "vekGetSpatialMoment+vekSpatialMoment",
        "vekGetNormalizedSpatialMoment+vekNormalizedSpatialMoment",
        "vekGetCentralMoment+vekCentralMoment",
        "vekGetNormalizedCentralMoment+vekNormalizedCentralMoment"};
    static const char* const texts[4] = {"t_Moments(0)", "t_Moments(1)", "t_Moments(2)",
                                         "t_Moments(3)"};
    // i becomes the variant that t_Moments receives. The body takes an argument, so it is cast to
    // the general TstBody type, passing through void (*)(void) on the way.
    for (int i = 0; i < 4; i++)
        tstRegisterTestArg(funcs[i], "vekMoments", "Algorithm",
                           (TstBody)(void (*)(void))t_Moments, i, texts[i], __FILE__,
                           __LINE__, 1);
}

void tstRegCeamomen(void)
{
    /* Asked before the driver installs its error handler. */
    const VekLibVersion* version = vekGetLibVersion();
    const char* name = version && version->Name ? version->Name : "";
    // The match is exact and case-sensitive. Either of the two names selects the tight tolerance
    // of 1e-5; any other name, or no version information at all, leaves 0.01. All four registered
    // variants share the value.
    momEps = strcmp(name, "vekpxl.lib") == 0 || strcmp(name, "vekpx.dll") == 0 ? 1e-5 : 0.01;
    tstRegMoments();
}
