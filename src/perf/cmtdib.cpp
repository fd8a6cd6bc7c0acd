/*
 * cmtdib.cpp - timing of the DIB conversions: five tests, each timed on
 * every layout of its data set once per DIB bit count of "DIB_bitCount",
 * with a DIB of the layout's size. The translation makes its own image,
 * so its data set varies only the size.
 */
#include "cm_perf.h"
#include "cm_dib.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"
#include "tstread.h"

#include <stdio.h>
#include <string.h>

extern const tvekPerfModule cmtdibModule;

TST_BODY_LINE(dibPerfTest);
/* Performance Test for VEK DIB Convertion Functions
   Times the named DIB conversion on every layout and bit count. */
static int dibPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtdibModule, (const char*)name);
}

static VekImage* dibImage = NULL;
static BITMAPINFOHEADER* dibHeader = NULL;
static char* dibBits = NULL;
/* Describes dibImage: 0 when it is a header over the DIB's own bits. */
static int dibClone = 1;
static int* dibBitCounts = NULL;

/* An image that shares the DIB's bits loses only its header and parts. */
static void perfReleaseDibImage(void)
{
    if (dibImage) {
        if (dibClone)
            tvekDeleteImage(dibImage);
        else
            vekDeallocate(dibImage, VEK_IMAGE_HEADER | VEK_IMAGE_ROI | VEK_IMAGE_TILE
                                        | VEK_IMAGE_MASK);
    }
    dibImage = NULL;
    dibClone = 1;
}

static void ctdTranslateDIB(void)
{
    perfReleaseDibImage();
    dibImage = vekTranslateDIB(dibHeader, &dibClone);
}
static void ctdConvertFromDIB(void) { vekConvertFromDIB(dibHeader, dibImage); }
static void ctdConvertToDIB(void) { vekConvertToDIB(dibImage, dibHeader, 1, 0); }
static void ctdConvertFromDIBSep(void) { vekConvertFromDIBSep(dibHeader, dibBits, dibImage); }
static void ctdConvertToDIBSep(void) { vekConvertToDIBSep(dibImage, dibHeader, dibBits, 1, 0); }

static const tvekPerfCall dibCalls[] = {
    TVEK_PERF_CALL(vekTranslateDIB, ctdTranslateDIB),
    TVEK_PERF_CALL(vekConvertFromDIB, ctdConvertFromDIB),
    TVEK_PERF_CALL(vekConvertToDIB, ctdConvertToDIB),
    TVEK_PERF_CALL(vekConvertFromDIBSep, ctdConvertFromDIBSep),
    TVEK_PERF_CALL(vekConvertToDIBSep, ctdConvertToDIBSep),
};

/* A DIB holds 1 to 32 bits a pixel; the header's field would take other
   counts, -1 among them as 65535. */
static int dibCheckBitCounts(const char* text, const void*, char* item, int itemSize,
                             char* reason, int reasonSize)
{
    int* counts = NULL;
    int n = tvekParseIntList(text, &counts);
    int fits = 1;
    for (int i = 0; i < n && fits; i++) {
        if (counts[i] >= 1 && counts[i] <= 32) continue;
        fits = 0;
        snprintf(item, (size_t)itemSize, "%d", counts[i]);
        snprintf(reason, (size_t)reasonSize, "a DIB has 1 to 32 bits a pixel");
    }
    tvekFreeIntList(counts);
    return fits;
}

static int dibReadParms(const char* name, tvekTimingDataSet* ds)
{
    char text[1024];
    if (strstr(name, "Translate")) {
        /* The translation's image (24 bits) and its DIB (up to 32 bits) of
           each size must be describable. */
        const tvekSizeBound bound = {32, 0, TVEK_TIMING_EXTRA_ROWS};
        if (!tstReadBoundText(text, (int)sizeof text - 1, "DIB_size", "256x256,64x64", "",
                              tvekReadText, tvekCheckSizeList, &bound))
            return 0;
        if (text[strspn(text, " \t,")] == '\0') {
            tstWrite(TW_RUN | TW_CON | TW_LST,
                     "DIB_size: nothing was chosen, so there is no layout to time\n");
            return 0;
        }
        if (!tvekFixedDataSet(ds, "8u", "3", "pixel", "4", text, "no", "no", "no")) return 0;
    } else if (!tvekReadDataSet(ds, "1u,8u,16u", "GRAY,RGB,BGR,RGBA,BGRA", "pixel,plane", "8",
                                "256x256,64x64", "no", "no", "no")) {
        return 0;
    }
    if (!tstReadBoundText(text, (int)sizeof text - 1, "DIB_bitCount", "1,4,8,16,24,32,", "",
                          tvekReadText, dibCheckBitCounts, NULL))
        return 0;
    if (tvekCountTokens(text, TVEK_LIST_DELIMITERS) == 0) {
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "DIB_bitCount: nothing was chosen, so there is no bit count to time\n");
        return 0;
    }
    return tvekParseIntList(text, &dibBitCounts);
}

static void dibFreeCase(void)
{
    perfReleaseDibImage();
    dibHeader = tvekDeleteDib(dibHeader);
    dibBits = NULL;
}

static int dibCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    if (strcmp(name, "vekTranslateDIB") != 0) {
        dibImage = tvekCreateTimingImage(ds);
        if (!dibImage) return 0;
    }
    char definition[64];
    snprintf(definition, sizeof definition, "bc=%d,w=%d,h=%d", dibBitCounts[i], ds->width,
             ds->height);
    dibHeader = tvekCreateDib(definition);
    if (!dibHeader) return 0;
    dibBits = (char*)dibHeader + tvekDibHeaderSize();
    dibClone = 1;
    return 1;
}

static void dibPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("{DIB description}", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    double units = tvekWorkUnits(name, "px*ch", dibImage, 0, 0);
    tvekTimingTableLine(result, name, dibImage, tvekTextDib(dibHeader), units, 0);
    if (!result || !dibImage) return;
    /* Without a channel count the row's channel column names the
       image's colour model. */
    dibImage->nChannels = 0;
    char bitCount[16];
    snprintf(bitCount, sizeof bitCount, "bc=%d", dibHeader->biBitCount);
    tvekTimingCsvRow(result, name, dibImage, units, "px*ch", bitCount,
                     tvekTextCompression(dibHeader->biCompression), "", NULL, NULL);
}

static void dibFreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeIntList(dibBitCounts);
    dibBitCounts = NULL;
}

extern const tvekPerfModule cmtdibModule = {
    "Performance Test for VEK DIB Convertion Functions",
    __FILE__,
    dibPerfTestLine,
    dibPerfTest,
    dibCalls,
    (int)(sizeof dibCalls / sizeof dibCalls[0]),
    dibReadParms,
    dibCreateCase,
    dibFreeCase,
    dibPrintCase,
    dibFreeParms,
    NULL,
};

void tstRegCmtdib(void)
{
    tvekPerfRegister(&cmtdibModule);
}
