/*
 * cjbhisto.cpp - bad-argument tests of the look-up-table functions
 * (contrast stretch, histogram, equalization): the engine's header checks,
 * then a NULL table, depths and data orders that disagree, and tables with
 * a NULL record, key or value, too few keys, a key below 0, a last key
 * above the depth's levels and keys that do not rise.
 */
#include "cj_body.h"
#include "cjbshare.h"
#include "tstmem.h"
#include "tstreg.h"

#include <initializer_list>

// Calls vekContrastStretch, vekComputeHisto and vekHistoEqualize through small wrappers that take
// their images from the run and their table from a static pointer. A case changes that pointer,
// the first record or an image field, has the changed state written, and makes the call through
// the engine. The cases share this state, so their order matters: a change is undone before the
// next case, or the next one builds on it. Each test body hands cjbTestWith the functions that
// make and free the table.
#define CJBHISTO_FLAGS (TW_RUN | TW_CON | TW_SUM)
#define CJBHISTO_CHANNELS 3
#define CJBHISTO_NUM 3

/* One record per source channel: keys 1, 3, 5, values 2, 5, 8, factors
   3, 7, 11. */
static VekLUT** cjbhistoLut;
// What the wrappers pass. It is kept apart from the owning pointer so that a case can pass NULL
// without losing the table.
static VekLUT** cjbhistoLutArg;

// Copes with a half-built table, since cjbhistoMake calls it on failure: a missing table or record
// is skipped.
static void cjbhistoFree(void)
{
    if (!cjbhistoLut) return;
    for (int c = 0; c < CJBHISTO_CHANNELS; c++) {
        VekLUT* lut = cjbhistoLut[c];
        if (!lut) continue;
        tstFree(lut->key);
        tstFree(lut->value);
        tstFree(lut->factor);
        tstFree(lut);
    }
    cjbhistoLut = (VekLUT**)tstFree(cjbhistoLut);
    cjbhistoLutArg = NULL;
}

static int cjbhistoMake(void)
{
    cjbhistoLut = (VekLUT**)tstmAlloc(CJBHISTO_CHANNELS * (int)sizeof(VekLUT*), __FILE__, __LINE__);
    int ok = cjbhistoLut != NULL;
    // Every slot is cleared before the first record is allocated, because cjbhistoFree reads all
    // of them even when the loop below stops early.
    for (int c = 0; ok && c < CJBHISTO_CHANNELS; c++) cjbhistoLut[c] = NULL;
    for (int c = 0; ok && c < CJBHISTO_CHANNELS; c++) {
        VekLUT* lut = (VekLUT*)tstmAlloc((int)sizeof(VekLUT), __FILE__, __LINE__);
        cjbhistoLut[c] = lut;
        // This leaves ok at 1; the slots from here on stay NULL, so the test of the last slot
        // below catches the failure.
        if (!lut) break;
        lut->num = CJBHISTO_NUM;
        lut->interpolateType = 0;
        int bytes = CJBHISTO_NUM * (int)sizeof(int);
        lut->key = (int*)tstmAlloc(bytes, __FILE__, __LINE__);
        lut->value = (int*)tstmAlloc(bytes, __FILE__, __LINE__);
        lut->factor = (int*)tstmAlloc(bytes, __FILE__, __LINE__);
        // Tested only after all three pointers are assigned, so cjbhistoFree never reads an unset
        // one.
        ok = lut->key && lut->value && lut->factor;
        for (int i = 0; ok && i < CJBHISTO_NUM; i++) {
            lut->key[i] = 1 + 2 * i;
            lut->value[i] = 2 + 3 * i;
            lut->factor[i] = 3 + 4 * i;
        }
    }
    cjbhistoLutArg = cjbhistoLut;
    if (ok && cjbhistoLut[CJBHISTO_CHANNELS - 1]) return 1;
    cjbhistoFree();
    tstWrite(CJBHISTO_FLAGS, "\nNot enough memory for lookup table...\n");
    return 0;
}

static void cjbContrastStretchCall(CjBadArgsRun* r)
{
    vekContrastStretch(r->img[0], r->img[1], cjbhistoLutArg);
}

static void cjbHistoEqualizeCall(CjBadArgsRun* r)
{
    vekHistoEqualize(r->img[0], r->img[1], cjbhistoLutArg);
}

static void cjbComputeHistoCall(CjBadArgsRun* r) { vekComputeHisto(r->img[0], cjbhistoLutArg); }

static void cjbhistoNullCase(CjBadArgsRun* r, void (*call)(CjBadArgsRun* r))
{
    cjbhistoLutArg = NULL;
    cjCaseLine(r, "lut = %p\n", (void*)cjbhistoLutArg);
    cjCaseCall(r, call);
    cjbhistoLutArg = cjbhistoLut;
}

/* From a NULL first record on: the record back with a NULL key array, a
   NULL value array, one key, a first key of -1, a last key one above the
   source depth's levels, and a first key above the second (left so). */
static void cjbhistoTableCases(CjBadArgsRun* r, void (*call)(CjBadArgsRun* r))
{
    // Held here while the slot is NULL; without putting it back, cjbhistoFree would skip the
    // record and leak it.
    VekLUT* lut = cjbhistoLut[0];
    cjbhistoLut[0] = NULL;
    cjCaseLine(r, "lut[0] = %p\n", (void*)cjbhistoLut[0]);
    cjCaseCall(r, call);

    cjbhistoLut[0] = lut;
    // The member pointer picks the array to remove, key first and then value. Each is restored at
    // the end of its pass, so only one is missing at a time.
    for (int* VekLUT::*array : {&VekLUT::key, &VekLUT::value}) {
        int* saved = lut->*array;
        lut->*array = NULL;
        cjCaseLine(r, "lut[0] = %p\n", (void*)lut);
        cjCaseLine(r, array == &VekLUT::key ? "lut[0]->key = %p\n" : "lut[0]->value = %p\n",
                   (void*)(lut->*array));
        cjCaseCall(r, call);
        lut->*array = saved;
    }

    lut->num = 1;
    cjCaseLine(r, "lut[0] = %p\n", (void*)lut);
    cjCaseLine(r, "lut[0]->num = %d\n", lut->num);
    cjCaseCall(r, call);

    // Must be back at 3 before last is computed below; with 1, last would be 0 and the wrong key
    // would change.
    lut->num = CJBHISTO_NUM;
    int saved = lut->key[0];
    lut->key[0] = -1;
    cjCaseLine(r, "lut[0] = %p\n", (void*)lut);
    cjCaseLine(r, "lut[0]->key[0] = %d\n", lut->key[0]);
    cjCaseCall(r, call);

    lut->key[0] = saved;
    // The shift takes the depth as a plain bit count, so callers set 8U first: 1 << 8 gives 256
    // levels and the last key becomes 257.
    int histSize = 1 << r->img[0]->depth;
    int last = lut->num - 1;
    saved = lut->key[last];
    lut->key[last] = histSize + 1;
    cjCaseLine(r, "lut[0] = %p\n", (void*)lut);
    cjCaseLine(r, "histSize = %d\n", histSize);
    cjCaseLine(r, "lut[0]->key[%d] = %d\n", last, lut->key[last]);
    cjCaseCall(r, call);

    lut->key[last] = saved;
    // With keys 1 and 3 this is 1 << (3 / 1) = 8, which is above the second key. It needs the
    // first key restored from -1, or the shift count would be negative.
    lut->key[0] = 1 << (lut->key[1] / lut->key[0]);
    cjCaseLine(r, "lut[0] = %p\n", (void*)lut);
    cjCaseLine(r, "lut[0]->key[0] = %d\n", lut->key[0]);
    cjCaseLine(r, "lut[0]->key[1] = %d\n", lut->key[1]);
    cjCaseCall(r, call);
}

/* The stretch and the equalization: 16u into 16s, unequal orders at 8s,
   16s on both sides, then the table cases at 8u. */
static const CjFieldCase cjbhistoPairCases[3] = {
    {2, {{0, CJ_DEPTH, VEK_DEPTH_16U}, {1, CJ_DEPTH, VEK_DEPTH_16S}},
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
    {4, {{0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8S},
         {0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     2, {{0, CJ_DATAORDER, CJ_SHOW_PLAIN}, {1, CJ_DATAORDER, CJ_SHOW_PLAIN}}},
    {3, {{1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {0, CJ_DEPTH, VEK_DEPTH_16S},
         {1, CJ_DEPTH, VEK_DEPTH_16S}},
     2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_PLAIN}}},
};

static void cjbhistoPairCasesRun(CjBadArgsRun* r, void (*call)(CjBadArgsRun* r))
{
    cjbhistoNullCase(r, call);
    cjRunFieldCases(r, cjbhistoPairCases, 3, call);
    /* Case 5 shows only the record it makes NULL. */
    r->img[0]->depth = VEK_DEPTH_8U;
    // Equal depths again after the 16S case, so that the table is the only thing wrong in the
    // cases that follow.
    r->img[1]->depth = VEK_DEPTH_8U;
    cjbhistoTableCases(r, call);
}

static void cjbContrastStretchCases(CjBadArgsRun* r)
{
    cjbhistoPairCasesRun(r, cjbContrastStretchCall);
}

static void cjbHistoEqualizeCases(CjBadArgsRun* r)
{
    cjbhistoPairCasesRun(r, cjbHistoEqualizeCall);
}

// There is one image here and nothing for it to disagree with, so a single signed-depth case
// stands in place of the pair cases.
static void cjbComputeHistoCases(CjBadArgsRun* r)
{
    cjbhistoNullCase(r, cjbComputeHistoCall);
    r->img[0]->depth = VEK_DEPTH_8S;
    cjCaseLine(r, "srcImage->depth = %d\n", r->img[0]->depth);
    cjCaseCall(r, cjbComputeHistoCall);
    // Set back before the table cases, which work out their too-large last key from this depth.
    r->img[0]->depth = VEK_DEPTH_8U;
    cjbhistoTableCases(r, cjbComputeHistoCall);
}

// Both images start at the same depth, so the NULL-table case, which runs first, has no depth
// mismatch.
#define CJBHISTO_PAIR {{"srcImage", VEK_DEPTH_16U}, {"dstImage", VEK_DEPTH_16U}}

TST_BODY_LINE(cjbContrastStretch);
static int cjbContrastStretch(void)
{
    static const CjBadArgsDef def = {
        "vekContrastStretch", "cjbContrastStretch", cjbContrastStretch, __FILE__,
        cjbContrastStretchLine, CJBHISTO_PAIR, NULL, NULL, 0, CJ_TEXT_TEST, 0,
        cjbContrastStretchCases};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekContrastStretch"), cjbhistoMake, cjbhistoFree);
}

TST_BODY_LINE(cjbComputeHisto);
static int cjbComputeHisto(void)
{
    static const CjBadArgsDef def = {
        "vekComputeHisto", "cjbComputeHisto", cjbComputeHisto, __FILE__, cjbComputeHistoLine,
        {{"srcImage", VEK_DEPTH_8U}}, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbComputeHistoCases};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekComputeHisto"), cjbhistoMake, cjbhistoFree);
}

TST_BODY_LINE(cjbHistoEqualize);
static int cjbHistoEqualize(void)
{
    static const CjBadArgsDef def = {
        "vekHistoEqualize", "cjbHistoEqualize", cjbHistoEqualize, __FILE__, cjbHistoEqualizeLine,
        CJBHISTO_PAIR, NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbHistoEqualizeCases};
    return cjbTestWith(&def, CJB_DESCRIPTION("vekHistoEqualize"), cjbhistoMake, cjbhistoFree);
}

void tstRegCjbhisto(void)
{
    cjbContrastStretch();
    cjbComputeHisto();
    cjbHistoEqualize();
}
