/*
 * cjbdib.cpp - bad-argument tests of the DIB conversions: a small one-bit
 * DIB of the test's own whose header is made invalid field by field, an
 * image that disagrees with it, and dither and palette codes that do not
 * exist. Translation runs no engine and makes no image.
 */
#include "cj_body.h"
#include "cjbshare.h"
#include "tstmem.h"
#include "tstreg.h"

#include <string.h>

#define CJBDIB_FLAGS (TW_RUN | TW_CON | TW_SUM)

/* The test's DIB: a one-bit BI_RGB header, two black palette entries and
   the pixel bits (left 0), in one block given back with tstFree. */
static BITMAPINFOHEADER* cjbdibMake(int width, int height)
{
    BITMAPINFOHEADER header;
    memset(&header, 0, sizeof header);
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = VEK_BI_RGB;
    header.biSizeImage = (uint32_t)((width * 1 + 31) / 32 * 4 * height);
    header.biClrUsed = 2;
    int bytes = (int)(header.biSize + 4 * header.biClrUsed + header.biSizeImage);
    BITMAPINFOHEADER* dib = (BITMAPINFOHEADER*)tstmAlloc(bytes, __FILE__, __LINE__);
    if (!dib) {
        tstWrite(CJBDIB_FLAGS, "\nNot enough memory for dib image ...\n");
        return NULL;
    }
    memset(dib, 0, bytes);
    memcpy(dib, &header, sizeof header);
    return dib;
}

/* The DIB of the body that runs; the cases read it. */
static BITMAPINFOHEADER* cjbdibDib;
static int cjbdibClone;
static int* cjbdibClonePtr;
static int cjbdibDither, cjbdibPalConv;

/* The 10 x 10 DIB of translation and of conversion from a DIB, the
   256 x 256 one of conversion to a DIB. */
static int cjbdibMakeSmall(void) { return (cjbdibDib = cjbdibMake(10, 10)) != NULL; }
static int cjbdibMakeLarge(void) { return (cjbdibDib = cjbdibMake(256, 256)) != NULL; }
static void cjbdibRelease(void) { cjbdibDib = (BITMAPINFOHEADER*)tstFree(cjbdibDib); }

/* What translation returns although it refused is released: the header
   alone when its pixels are the DIB's, the whole image when a copy. */
static void cjbTranslateDIBCall(CjBadArgsRun*)
{
    cjbdibClone = 0;
    VekImage* image = vekTranslateDIB(cjbdibDib, cjbdibClonePtr);
    if (image)
        vekDeallocate(image, cjbdibClonePtr && cjbdibClone ? VEK_IMAGE_ALL
                                                           : VEK_IMAGE_ALL & ~VEK_IMAGE_DATA);
}

static void cjbConvertFromDIBCall(CjBadArgsRun* r) { vekConvertFromDIB(cjbdibDib, r->img[0]); }

static void cjbConvertToDIBCall(CjBadArgsRun* r)
{
    vekConvertToDIB(r->img[0], cjbdibDib, cjbdibDither, cjbdibPalConv);
}

/* A NULL DIB, then biSize 41, two planes and run-length coding of four
   bits for a one-bit DIB, each put back before the next. */
static void cjbdibHeaderCases(CjBadArgsRun* r, void (*call)(CjBadArgsRun* r), int nullCase)
{
    BITMAPINFOHEADER* dib = cjbdibDib;
    if (nullCase) {
        cjbdibDib = NULL;
        cjCaseLine(r, "dib = %p\n", (void*)cjbdibDib);
        cjCaseCall(r, call);
        cjbdibDib = dib;
    }
    uint32_t size = dib->biSize;
    dib->biSize = 41;
    cjCaseLine(r, "dib->biSize(original) = %d\n", (int)size);
    cjCaseLine(r, "dib->biSize = %d\n", (int)dib->biSize);
    cjCaseCall(r, call);

    dib->biSize = size;
    dib->biPlanes = 2;
    cjCaseLine(r, "dib->biPlanes = %d\n", (int)dib->biPlanes);
    cjCaseCall(r, call);

    dib->biPlanes = 1;
    dib->biCompression = VEK_BI_RLE4;
    cjCaseLine(r, "dib->biCompression = BI_RLE4 = %d\n", (int)dib->biCompression);
    cjCaseCall(r, call);
}

static void cjbTranslateDIBCases(CjBadArgsRun* r)
{
    BITMAPINFOHEADER* dib = cjbdibDib;
    cjbdibClonePtr = &cjbdibClone;
    cjbdibDib = NULL;
    cjCaseLine(r, "dib = %p\n", (void*)cjbdibDib);
    cjCaseCall(r, cjbTranslateDIBCall);

    cjbdibDib = dib;
    cjbdibClonePtr = NULL;
    cjCaseLine(r, "cloneData = %p\n", (void*)cjbdibClonePtr);
    cjCaseCall(r, cjbTranslateDIBCall);

    cjbdibClonePtr = &cjbdibClone;
    cjbdibHeaderCases(r, cjbTranslateDIBCall, 0);
}

/* The conversions: the header cases, then an alpha channel that is not
   the last, an image one pixel narrower and one lower than the DIB, and
   8s. */
static void cjbdibImageCases(CjBadArgsRun* r, void (*call)(CjBadArgsRun* r))
{
    const char* name = r->def->images[0].name;
    VekImage* image = r->img[0];
    BITMAPINFOHEADER* dib = cjbdibDib;
    cjbdibHeaderCases(r, call, 1);

    dib->biCompression = VEK_BI_RGB;
    image->alphaChannel = 3;
    cjCaseLine(r, "%s->alphaChannel = %d\n", name, image->alphaChannel);
    cjCaseLine(r, "%s->nChannels = %d\n", name, image->nChannels);
    cjCaseCall(r, call);

    image->alphaChannel = 4;
    image->width = dib->biWidth - 1;
    cjCaseLine(r, "%s->width = %d\n", name, image->width);
    cjCaseLine(r, "dib->biWidth = %d\n", (int)dib->biWidth);
    cjCaseCall(r, call);

    image->width = 256;
    image->height = dib->biHeight - 1;
    cjCaseLine(r, "%s->height = %d\n", name, image->height);
    cjCaseLine(r, "dib->biHeight = %d\n", (int)dib->biHeight);
    cjCaseCall(r, call);

    image->height = 256;
    image->depth = VEK_DEPTH_8S;
    cjCaseLine(r, "%s->depth = %d\n", name, image->depth);
    cjCaseCall(r, call);
}

static void cjbConvertFromDIBCases(CjBadArgsRun* r) { cjbdibImageCases(r, cjbConvertFromDIBCall); }

static void cjbConvertToDIBCases(CjBadArgsRun* r)
{
    cjbdibDither = VEK_DITHER_NONE;
    cjbdibPalConv = VEK_PALCONV_NONE;
    cjbdibImageCases(r, cjbConvertToDIBCall);

    r->img[0]->depth = VEK_DEPTH_8U;
    cjbdibDither = 36;
    cjCaseLine(r, "dither = %d\n", cjbdibDither);
    cjCaseLine(r, "VEK_DITHER_NONE = %d\n", 1);
    cjCaseLine(r, "VEK_DITHER_STUCKEY = %d\n", 8);
    cjCaseCall(r, cjbConvertToDIBCall);

    cjbdibDither = VEK_DITHER_NONE;
    cjbdibPalConv = 12;
    cjCaseLine(r, "paletteConversion = %d\n", cjbdibPalConv);
    cjCaseLine(r, "VEK_PALCONV_NONE = %d\n", 0);
    cjCaseLine(r, "VEK_PALCONV_POPULATE = %d\n", 1);
    cjCaseLine(r, "VEK_PALCONV_MEDCUT = %d\n", 2);
    cjCaseCall(r, cjbConvertToDIBCall);
    cjbdibPalConv = VEK_PALCONV_NONE;
}

#define CJBDIB_IMAGE(name) {{name, VEK_DEPTH_8U, 4, 4}}

TST_BODY_LINE(cjbTranslateDIB);
static int cjbTranslateDIB(void)
{
    static const CjBadArgsDef def = {
        "vekTranslateDIB", "cjbTranslateDIB", cjbTranslateDIB, __FILE__, cjbTranslateDIBLine, {},
        NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbTranslateDIBCases, 1};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekTranslateDIB"), cjbdibMakeSmall, cjbdibRelease);
}

TST_BODY_LINE(cjbConvertFromDIB);
static int cjbConvertFromDIB(void)
{
    static const CjBadArgsDef def = {
        "vekConvertFromDIB", "cjbConvertFromDIB", cjbConvertFromDIB, __FILE__,
        cjbConvertFromDIBLine, CJBDIB_IMAGE("dstImage"), NULL, NULL, 0, CJ_TEXT_TEST, 0,
        cjbConvertFromDIBCases};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekConvertFromDIB"), cjbdibMakeSmall, cjbdibRelease);
}

TST_BODY_LINE(cjbConvertToDIB);
static int cjbConvertToDIB(void)
{
    static const CjBadArgsDef def = {
        "vekConvertToDIB", "cjbConvertToDIB", cjbConvertToDIB, __FILE__, cjbConvertToDIBLine,
        CJBDIB_IMAGE("srcImage"), NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbConvertToDIBCases};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekConvertToDIB"), cjbdibMakeLarge, cjbdibRelease);
}

void tstRegCjbdib(void)
{
    cjbTranslateDIB();
    cjbConvertFromDIB();
    cjbConvertToDIB();
}
