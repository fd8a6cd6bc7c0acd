/*
 * cxaset.cpp - vekSet against the test's own reference fill, over a table
 * of image configurations (the six integer depths, both data orders, with
 * and without a ROI, with a channel of interest) or over one configuration
 * that the operator enters.  The library's image and the reference image
 * must not differ anywhere: their C norm must be exactly 0.
 *
 * The reference saturates the value to the depth's range (a negative value
 * stays as it is in a signed depth and becomes 0 in an unsigned one), the
 * rule the built-in value 2147483647 checks at the top of every range.  A
 * configuration number that names no row is refused with TST_UNDEF.
 */
#include "tst.h"
#include "tstreg.h"
#include "imgbasic.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define CXA_OUT (TW_RUN | TW_CON | TW_LST)
#define CXA_MEM (TW_RUN | TW_CON | TW_SUM)

typedef struct {
    int depth;
    int dataOrder;
    int nChannels;
    int height;
    int width;
    int align;
    int roi;
    int coi;
    int xOffset;
    int yOffset;
    int heightROI;
    int widthROI;
    int tileInfo;     /* always 0: not used */
} CxaImageCfg;

#define CXA_ROWS 28
#define CXA_CUSTOM 666
#define CXA_ROW0 999

#define P1 VEK_DEPTH_1U
#define P8U VEK_DEPTH_8U
#define P8S VEK_DEPTH_8S
#define P16U VEK_DEPTH_16U
#define P16S VEK_DEPTH_16S
#define P32S VEK_DEPTH_32S
/* Each depth's five rows: plane, pixel, plane with ROI, pixel with ROI,
   pixel with ROI and channel of interest 2. */
#define CXA_DEPTH_ROWS(d)                                 \
    {d, 1, 3, 90, 90, 8, 0, 0, 0, 0, 0, 0, 0},            \
    {d, 0, 3, 90, 90, 8, 0, 0, 0, 0, 0, 0, 0},            \
    {d, 1, 3, 90, 90, 8, 1, 0, 10, 10, 30, 30, 0},        \
    {d, 0, 3, 90, 90, 8, 1, 0, 10, 10, 30, 30, 0},        \
    {d, 0, 3, 90, 90, 8, 1, 2, 10, 10, 30, 30, 0}

static const CxaImageCfg cxaTable[CXA_ROWS] = {
    {P1, 1, 1, 10, 27, 8, 1, 0, 5, 3, 5, 5, 0},
    {P1, 1, 1, 90, 90, 8, 0, 0, 0, 0, 0, 0, 0},
    {P1, 1, 1, 90, 90, 8, 1, 0, 5, 5, 10, 10, 0},
    CXA_DEPTH_ROWS(P8U),
    CXA_DEPTH_ROWS(P8S),
    CXA_DEPTH_ROWS(P16U),
    CXA_DEPTH_ROWS(P16S),
    CXA_DEPTH_ROWS(P32S),
};

/* The file's result flag: 1 before the configurations run, 0 once one
   fails. */
static int cxaResult;

const char* cxaDepthName(const VekImage* image)
{
    switch (image->depth) {
    case VEK_DEPTH_1U: return "1U";
    case VEK_DEPTH_8U: return "8U";
    case VEK_DEPTH_8S: return "8S";
    case VEK_DEPTH_16U: return "16U";
    case VEK_DEPTH_16S: return "16S";
    case VEK_DEPTH_32S: return "32S";
    }
    return "";
}

/* The value as the depth stores it: saturated to its range; 1u is set for
   a value above 0. */
static int64_t cxaStored(int depth, int value)
{
    int64_t lo = INT_MIN, hi = INT_MAX;
    switch (depth) {
    case VEK_DEPTH_1U: return value > 0;
    case VEK_DEPTH_8U: lo = 0; hi = 255; break;
    case VEK_DEPTH_8S: lo = -128; hi = 127; break;
    case VEK_DEPTH_16U: lo = 0; hi = 65535; break;
    case VEK_DEPTH_16S: lo = -32768; hi = 32767; break;
    }
    return value < lo ? lo : value > hi ? hi : value;
}

/* Where the reference fill of an image of 8 bits or more starts (bytes
   from imageData), and its bytes per ROI row, rows and channels; -1 when
   it covers nothing. The ROI is cut at the image's edges as every
   reference of the suite cuts it (getRoiGeometry), so sides and offsets
   typed near the int's limits count without wrapping. */
int cxaRoiLayout(const VekImage* image, int* rowBytes, int* rows, int* channels)
{
    const int offset = getRoiGeometry(image, rowBytes, rows, channels);
    return offset < 0 || *rowBytes < 1 || *rows < 1 ? -1 : offset;
}

static void cxaRefSet1u(VekImage* image, int value)
{
    /* The ROI cut at the image's edges, as for the other depths; one
       channel of bits is laid out alike in either data order. */
    VekImage view = *image;
    view.dataOrder = VEK_DATA_ORDER_PLANE;
    int columns, rows, firstBit;
    const int offset = getRoiGeometry(&view, &columns, &rows, &firstBit);
    if (offset < 0 || columns < 1 || rows < 1) return;
    for (int r = 0; r < rows; r++) {
        uint8_t* row = (uint8_t*)image->imageData + offset + (int64_t)r * image->widthStep;
        for (int64_t x = firstBit; x < (int64_t)firstBit + columns; x++) {
            uint8_t bit = (uint8_t)(0x80 >> (x & 7));
            row[x >> 3] = value > 0 ? (uint8_t)(row[x >> 3] | bit) : (uint8_t)(row[x >> 3] & ~bit);
        }
    }
}

void cxaRefSet(VekImage* image, int value)
{
    const int depth = image->depth;
    if (depth == VEK_DEPTH_1U) {
        cxaRefSet1u(image, value);
        return;
    }
    int e;
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: e = 1; break;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: e = 2; break;
    case VEK_DEPTH_32S: e = 4; break;
    default: return;
    }
    int rowBytes, rows, channels;
    const int offset = cxaRoiLayout(image, &rowBytes, &rows, &channels);
    if (offset < 0) return;
    const int64_t v = cxaStored(depth, value);
    const int pixel = image->dataOrder == VEK_DATA_ORDER_PIXEL;
    const int planes = pixel ? 1 : channels;
    /* Pixel order with a channel of interest: every nChannels-th element. */
    const int stride = (pixel && image->roi && image->roi->coi) ? image->nChannels : 1;
    for (int pl = 0; pl < planes; pl++)
        for (int r = 0; r < rows; r++) {
            char* p = image->imageData + offset + (int64_t)pl * image->widthStep * image->height
                      + (int64_t)r * image->widthStep;
            for (int64_t i = 0; i < rowBytes / e; i += stride) {
                if (e == 1) {
                    p[i] = (char)(uint8_t)v;
                } else if (e == 2) {
                    uint16_t w = (uint16_t)v;
                    memcpy(p + 2 * i, &w, 2);
                } else {
                    uint32_t w = (uint32_t)v;
                    memcpy(p + 4 * i, &w, 4);
                }
            }
        }
}

static void freeBoth(VekImage* a, VekImage* b)
{
    if (a) vekDeallocate(a, VEK_IMAGE_ALL);
    if (b) vekDeallocate(b, VEK_IMAGE_ALL);
}

static VekImage* makeImage(const CxaImageCfg* c)
{
    return vekCreateImageHeader(c->nChannels, 0, c->depth, "TEST", "test", c->dataOrder, 0,
                                c->align, c->width, c->height, NULL, NULL, NULL, NULL);
}

/* One configuration: 1, or TST_UNDEF when an image could not be made. */
static int runConfig(int no, const CxaImageCfg* c, int value)
{
    VekImage* lib = makeImage(c);
    VekImage* ref = makeImage(c);
    if (!lib || !ref) {
        freeBoth(lib, ref);
        tstWrite(CXA_MEM, "\nNot enough memory for image header...\n");
        return TST_UNDEF;
    }
    vekAllocateImage(lib, 1, 0);
    vekAllocateImage(ref, 1, 0);
    if (!lib->imageData || !ref->imageData) {
        freeBoth(lib, ref);
        tstWrite(CXA_MEM, "\nNot enough memory for image data...\n");
        return TST_UNDEF;
    }
    if (c->roi) {
        lib->roi = vekCreateROI(c->coi, c->xOffset, c->yOffset, c->widthROI, c->heightROI);
        ref->roi = vekCreateROI(c->coi, c->xOffset, c->yOffset, c->widthROI, c->heightROI);
        if (!lib->roi || !ref->roi) {
            freeBoth(lib, ref);
            tstWrite(CXA_MEM, "\nNot enough memory for image ROI ...\n");
            return TST_UNDEF;
        }
    }
    const VekROI* r = lib->roi;
    tstWrite(CXA_OUT, "%2d  %3s  %5s   %2d     %3d X %-3d %5s %3s %2d  %3d  %-3d %3d X %-3d%3s",
             no, cxaDepthName(lib), lib->dataOrder ? "PLANE" : "PIXEL", lib->nChannels,
             lib->height, lib->width, lib->align == 4 ? "DWORD" : "QWORD", r ? "YES" : "NO",
             r ? r->coi : 0, r ? r->xOffset : 0, r ? r->yOffset : 0, r ? r->height : 0,
             r ? r->width : 0, lib->tileInfo ? "YES" : "NO");
    vekSet(lib, value);
    cxaRefSet(ref, value);
    if (vekNorm(ref, lib, 1) == 0.0) {
        tstWrite(CXA_OUT, "    OK\n");
    } else {
        cxaResult = 0;
        tstWrite(CXA_OUT, "   FAIL\n");
    }
    freeBoth(lib, ref);
    return 1;
}

/* Reads the custom configuration into row 0; 0 when a read gave none. */
static int readCustom(CxaImageCfg* c)
{
    static const int depths[6] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                  VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};
    int i;
    if (!tstReadSelect(&i, "&(ImageCfg[i].depth)", "/1u/8u/8s/16u/16s/32s", "8u",
                       "Bit depth of pixels (can be one of 1u, 8u, 8s, 16u, 16s, or 32s)"))
        return 0;
    c->depth = depths[i < 0 || i > 5 ? 1 : i];
    if (!tstReadSelect(&i, "&(ImageCfg[i].dataOrder)", "/plane/pl/pixel/pi", "plane",
                       "Data order (can be plane or pixel)"))
        return 0;
    c->dataOrder = i < 2 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
    /* libvek takes images of one channel at 1u, of one or more otherwise,
       and of sides of 1 or more. */
    const int oneBit = c->depth == VEK_DEPTH_1U;
    static const char side[] = "an image side is 1 or more";
    if (!tstReadWithin(&c->nChannels, "&(ImageCfg[i].nChannels)", oneBit ? "1" : "3",
                       "Number of channels in the image", 1, oneBit ? 1 : INT_MAX,
                       oneBit ? "a 1u image has 1 channel" : "an image has 1 channel or more")
        || !tstReadWithin(&c->height, "&(ImageCfg[i].height)", "100",
                          "Height of the image in pixels", 1, INT_MAX, side)
        || !tstReadWithin(&c->width, "&(ImageCfg[i].width)", "100",
                          "Width of the image in pixels", 1, INT_MAX, side))
        return 0;
    if (!tstReadSelect(&i, "&(ImageCfg[i].align)", "/qword/q/dword/d", "qword",
                       "Row alignment (qword or dword)"))
        return 0;
    c->align = i < 2 ? 8 : 4;
    const int bits = c->depth & 0xFF;
    const int plane = c->dataOrder == VEK_DATA_ORDER_PLANE;
    if (!tstLayoutFits(plane ? c->width : (int64_t)c->width * c->nChannels, c->height, bits,
                       plane ? c->nChannels : 1, c->align)) {
        tstWrite(CXA_OUT, "\n(ImageCfg[i].width)=%d, (ImageCfg[i].height)=%d and"
                 " (ImageCfg[i].nChannels)=%d make an image larger than 2 GB: libvek cannot"
                 " make it\n", c->width, c->height, c->nChannels);
        return 0;
    }
    if (!tstReadSelect(&c->roi, "&(ImageCfg[i].roi)", "/n/y", "y", "Existence of ROI? (Yes or No)"))
        return 0;
    if (c->roi
        && (!tstReadWithin(&c->coi, "&(ImageCfg[i].coi)", "0", "The channel of interest number",
                           0, c->nChannels, "the channel of interest is 0 to nChannels")
            || !tstReadRoiValue(&c->xOffset, "&(ImageCfg[i].xOffset)", "10",
                                "The X-offset from the origin of the rectangular ROI", 0)
            || !tstReadRoiValue(&c->yOffset, "&(ImageCfg[i].yOffset)", "10",
                                "The Y-offset from the origin of the rectangular ROI", 0)
            || !tstReadRoiValue(&c->heightROI, "&(ImageCfg[i].heightROI)", "50",
                                "The height of the rectangular ROI", 1)
            || !tstReadRoiValue(&c->widthROI, "&(ImageCfg[i].widthROI)", "50",
                                "The width of the rectangular ROI", 1)))
        return 0;
    return tstReadSelect(&c->tileInfo, "&(ImageCfg[i].tileInfo)", "/n", "n",
                         "This image is tiled? (Yes or No)");
}

/* vekSet against the reference fill over the configuration table. */
TST_BODY_LINE(tstAlgorithm_Set);
static int tstAlgorithm_Set(void)
{
    CxaImageCfg ImageCfg[CXA_ROWS];
    memcpy(ImageCfg, cxaTable, sizeof ImageCfg);
    int SetValue = 2147483647;
    int no;
    if (!tstReadInt(&no, "&ImageCfgNo", "0",
                    "Number of a image configuration (0 - all, 666 - custom)"))
        return TST_UNDEF;
    if (no == CXA_CUSTOM) {
        int mode;
        if (!tstReadSelect(&mode, "&InputMode", "/o/p", "o",
                           "Mode of a image parameters input (Public or for One image)")
            || !tstReadInt(&SetValue, "&SetValue", "42", "Value to fill an image"))
            return TST_UNDEF;
        if (mode == 0) {
            if (!readCustom(&ImageCfg[0])) return TST_UNDEF;
        } else {
            tstWrite(CXA_OUT, "The input of parameters for all images is not realized yet.\n");
            no = 0;
        }
    } else if (no != CXA_ROW0 && (no < 0 || no >= CXA_ROWS)) {
        tstWrite(CXA_OUT,
                 "\nNo image configuration %d (ImageCfgNo=%d): give 0 (all), 1 to 27, 666 or"
                 " 999\n",
                 no, no);
        return tstSetResult(TST_UNDEF, "No image configuration %d", no);
    }

    cxaResult = 1;
    tstWrite(CXA_OUT,
             "No Depth Order Channels ImageSize Align ROI COI XoffsetY  ROIsize Tile Result\n");
    int first = no, last = no;
    if (no == 0) {
        first = 1;
        last = CXA_ROWS - 1;
    } else if (no == CXA_CUSTOM || no == CXA_ROW0) {
        first = last = 0;
    }
    for (int i = first; i <= last; i++)
        if (runConfig(i, &ImageCfg[i], SetValue) == TST_UNDEF) return TST_UNDEF;
    if (!cxaResult) tstSetResult(TST_FAIL, "Test found some errors");
    else tstSetResult(TST_OK, "Test was successful");
    return cxaResult;
}

static void tstRegAlgorithmSet(void)
{
    tstRegisterTest("vekSet", "Algorithm test of vekSet()", "Algorithm", tstAlgorithm_Set,
                    "tstAlgorithm_Set", __FILE__, tstAlgorithm_SetLine);
}

void tstRegCxaset(void) { tstRegAlgorithmSet(); }
