/*
 * cm_perf.h - the timing framework: run settings, data sets and the layout
 * odometer, timing images, the timing engine, work units, the result
 * table and performance-file rows, the depth check mode and the common
 * timing body that every timing module runs.
 *
 * A timing module is mostly data: a tvekPerfModule record naming its
 * description, its hooks (parameter reader, case builder and printer) and
 * a table of library functions with their call wrappers. Its registration
 * function hands the record to tvekPerfRegister, and its body hands the
 * record and the registered name to tvekPerfBody.
 *
 * Everything here runs on the main thread.
 */
#ifndef CM_PERF_H
#define CM_PERF_H

#include <stdint.h>

#include "vek.h"
#include "tstclock.h"
#include "tstread.h"

/* ---- Timing engine ------------------------------------------------------ */

/* Size of the message of a timing result. */
#define PERF_MESSAGE_SIZE 80

/* The result of one timing. state: -1 not run, 0 a call failed the
   post-call check, 1 good, 2 warning (spread above the accuracy, or a
   time of 0). */
typedef struct {
    int fixed;          /* 1: fixed loop count, 0: adaptive */
    double accuracy;    /* fraction, copied from the engine at each run */
    double spread;      /* relative difference of the last two measurements */
    int loops;          /* loop count of the last measurement */
    double seconds;     /* per call */
    double clocks;      /* processor clocks per call */
    int state;
    char message[PERF_MESSAGE_SIZE];
} perfResult;

typedef void (*perfCall)(void);
/* 1 when the last timed calls left no error, else 0. */
typedef int (*perfCheck)(void);

int perfRun(perfResult* result, perfCall call);
double perfMeasure(int loops, perfCall call);
void perfSetMaxLoops(int loops);
int perfGetMaxLoops(void);
void perfSetMinLoops(int loops);
int perfGetMinLoops(void);
void perfSetAccuracy(double fraction);
double perfGetAccuracy(void);
/* NULL: every call counts as good. */
void perfSetCheck(perfCheck check);
/* The engine's processor record; its clock gives the clocks per call. */
void perfSetCpuInfo(const TstCpuInfo* info);
/* A measuring function in place of the interval clock (NULL: the clock);
   for our own tests, which need calls of a known duration. */
typedef double (*perfMeasureHook)(int loops, perfCall call);
void perfSetMeasureHook(perfMeasureHook hook);

/* ---- Settings and run state -------------------------------------------- */

/* Reads the run-wide settings once per run and the loop settings of the
   current test; 1, or 0 when a read was not satisfied. */
int tvekTimingSettings(void);
int tvekTimingSection(const char* section);
void tvekTimingBanner(void);
int tvekTimingCheck(void);
/* The texts of the banner (temporary strings). */
const char* tvekTimingCpuLine(const TstCpuInfo* cpu);
const char* tvekTimingLibLine(const VekLibVersion* version);

int tvekTimingCheckMode(void);
int tvekTimingFixedLoops(void);
int tvekTimingDecreaseLoops(void);
int tvekTimingCacheLineOffset(void);
double tvekTimingAccuracy(void);
/* Our own tests set the run state directly; the next tvekTimingSettings
   reads the run-wide block again after tvekTimingResetRun. */
void tvekTimingSetRunState(int checkMode, int fixedLoops, int decreaseLoops,
                           int cacheLineOffset);
void tvekTimingResetRun(void);

/* ---- Data sets and the layout odometer --------------------------------- */

typedef struct {
    int depth;
    int depths[7];
    int nDepths;
    int iDepth;
    int dataOrder;
    int orders[2];
    int nOrders;
    int iOrder;
    int nChannels;
    int setChannels[7];
    int alphaChannel;
    int setAlpha[7];
    char colorModel[4];
    char setColorModel[7][4];
    char channelSeq[4];
    char setChannelSeq[7][4];
    int nChannelSets;
    int iChannels;
    int align;
    int aligns[4];
    int nAligns;
    int iAlign;
    int width;
    int* widths;
    int height;
    int* heights;
    int nSizes;
    int iSize;
    int tileWidth;
    int* tileWidths;
    int tileHeight;
    int* tileHeights;
    int nTiles;
    int iTile;
    int roi;
    int rois[2];
    int nRois;
    int iRoi;
    int mask;
    int masks[2];
    int nMasks;
    int iMask;
    int first;
} tvekTimingDataSet;

/* The named channel-set codes: the colour-model text read as one
   little-endian int. */
#define TVEK_CS_CODE(a, b, c, d) \
    ((int)((unsigned)(a) | ((unsigned)(b) << 8) | ((unsigned)(c) << 16) | ((unsigned)(d) << 24)))
#define TVEK_CS_GRAY TVEK_CS_CODE('G', 'R', 'A', 'Y')
#define TVEK_CS_RGB  TVEK_CS_CODE('R', 'G', 'B', 0)
#define TVEK_CS_BGR  TVEK_CS_CODE('B', 'G', 'R', 0)
#define TVEK_CS_RGBA TVEK_CS_CODE('R', 'G', 'B', 'A')
#define TVEK_CS_BGRA TVEK_CS_CODE('B', 'G', 'R', 'A')

int tvekReadDataSet(tvekTimingDataSet* ds, const char* depths, const char* channels,
                    const char* orders, const char* aligns, const char* sizes,
                    const char* roi, const char* mask, const char* tiles);
int tvekFixedDataSet(tvekTimingDataSet* ds, const char* depths, const char* channels,
                     const char* orders, const char* aligns, const char* sizes,
                     const char* roi, const char* mask, const char* tiles);
/* channelSet is the bit set of the channel read; colorModels 1 when it
   was read against the colour-model choices. */
int tvekBuildDataSet(tvekTimingDataSet* ds, int depthSet, int channelSet, int colorModels,
                     int orderSet, int alignSet, const char* sizes, int roiSet, int maskSet,
                     const char* tiles);
int tvekNextLayout(tvekTimingDataSet* ds);
int tvekSetChannelSet(tvekTimingDataSet* ds, int index, int code);
void tvekDataSetCopy(const tvekTimingDataSet* from, tvekTimingDataSet* to);
void tvekFreeDataSet(tvekTimingDataSet* ds);
void tvekDataSetRewind(tvekTimingDataSet* ds);
void tvekDataSetClear(tvekTimingDataSet* ds);

/* Bits of the widest pixel (depth by channel count) a data set offers. */
int tvekDataSetPixelBits(const tvekTimingDataSet* ds);

/* The most rows a timing image adds for the cache-line offset: 512 / 1 + 1
   for a 1u image one pixel wide. */
#define TVEK_TIMING_EXTRA_ROWS 513

/* What a list of sizes "WxH,..." must leave room for: images of
   pixelBits bits a pixel, widened by widen pixels and lengthened by
   extraRows rows. */
typedef struct {
    int pixelBits;
    int widen;
    int extraRows;
} tvekSizeBound;
/* A TstTextCheck (tstread.h) with a tvekSizeBound as its context: every
   size has sides of 1 or more, and its image a row and a size within
   the int range. */
int tvekCheckSizeList(const char* text, const void* context, char* item, int itemSize,
                      char* reason, int reasonSize);

/* One pair "AxB" of a list: 1 when it is usable, else 0 with why in reason. */
typedef int (*tvekPairCheck)(int a, int b, const void* context, char* reason, int reasonSize);
/* The core of a TstTextCheck of a list of pairs: words that hold no pair
   are refused with form ("a size is written WxH, such as 64x64"), an
   empty list is taken, and the first pair that check refuses is refused,
   written "AxB" in item. */
int tvekCheckPairList(const char* text, const char* form, tvekPairCheck check,
                      const void* context, char* item, int itemSize, char* reason,
                      int reasonSize);
/* Reads "kernelSize" (default def) into text (size characters) with
   tstReadBoundText: words that hold no pair CxR, and the first pair that
   check (given context) refuses, are refused at the question. 1 when a
   usable list was stored, 0 when the body is to end. */
int tvekReadKernelSizes(char* text, int size, const char* def, tvekPairCheck check,
                        const void* context);

/* ---- Timing images ----------------------------------------------------- */

VekImage* tvekCreateTimingImage(const tvekTimingDataSet* ds);

/* ---- Depth check mode -------------------------------------------------- */

void tvekCheckModeDataSet(tvekTimingDataSet* ds);
void tvekCheckModeAccept(int depth);
/* message: PERF_MESSAGE_SIZE or more characters; the depth texts are
   short, so it is never cut. */
int tvekCheckModeVerdict(char* message, int size);

/* ---- Work units, table, performance-file rows, verdict ----------------- */

double tvekWorkUnits(const char* name, const char* unit, const VekImage* image,
                     intptr_t p1, intptr_t p2);
void tvekTimingLegend(void);
void tvekTimingCsvHeader(void);
void tvekTimingTableHead(const char* arguments, const char* unit, const char* unit2);
void tvekTimingTableLine(const perfResult* result, const char* name, const VekImage* image,
                         const char* text, double units, double units2);
void tvekTimingCsvRow(const perfResult* result, const char* name, const VekImage* image,
                      double units, const char* unit, const char* parm1, const char* parm2,
                      const char* parm3, const VekImage* image2, const VekImage* image3);
int tvekTimingFinish(int status, double worstSpread);

/* ---- Timing bodies and modules ----------------------------------------- */

int tvekTimeCall(perfResult* result, perfCall call, const tvekTimingDataSet* ds);
int tvekTiming(perfResult* result, perfCall call, const tvekTimingDataSet* ds);
/* Loops for the current layout: count x (w0 x h0) / (w x h) in 64 bits,
   at least 1, when decrease is set; count otherwise. */
int tvekDecreasedLoops(int count, int decrease, const tvekTimingDataSet* ds);

int tvekParseDepthList(const char* text, int** values);
int tvekParseChannelList(const char* text, int** values);
int tvekParseYesNoList(const char* text, int** values);
/* A module's own words (the token lower-cased) and their codes; a word
   not in the table gives other. */
typedef struct {
    const char* word;
    int code;
} tvekPerfWord;
typedef struct {
    const tvekPerfWord* words;
    int count;
    int other;
} tvekPerfWords;
int tvekParseWordList(const char* text, int** values, const tvekPerfWords* words);
void tvekFreeParsedList(int* values);
/* A module's own list: tokens at commas, plus signs and blanks,
   lower-cased, each turned into one int by value; freed as above. */
int tvekParseTokens(const char* text, int** values, int (*value)(const char* token));
/* Reads one parameter list (tvekReadText, its default, name and help) and
   parses it; *count becomes the shorter of itself and the list's length.
   0 when the read failed or the list is empty. */
int tvekReadParmList(int* count, const char* name, const char* def, const char* help,
                     int (*parse)(const char* text, int** list), int** list);
/* tvekReadParmList of a list whose values the module passes on as typed:
   a text that check refuses is refused at its question (tstReadBoundText),
   asked again and given up as with "!e" when an unattended source keeps
   giving it. */
int tvekReadBoundParmList(int* count, const char* name, const char* def, const char* help,
                          int (*parse)(const char* text, int** list), int** list,
                          TstTextCheck check, const void* context);
/* One entry of an int list, the index-th (from 0), against a module's
   rule: 1 when it is usable, else 0 with why in reason. */
typedef int (*tvekListRule)(int index, int value, const void* context, char* reason,
                            int reasonSize);
/* The body of a TstTextCheck of an int list (tvekParseIntList): every
   entry passes rule, or the first refused is written in item. */
int tvekCheckIntList(const char* text, const void* context, tvekListRule rule, char* item,
                     int itemSize, char* reason, int reasonSize);
/* Names the setting whose answer left no case to time. */
void tvekNothingChosen(const char* name);
/* count when it is 1 or more; else 0 after a line that names key: an
   empty list is a legal answer, but leaves no case to time. */
int tvekChosen(int count, const char* key);
/* A check for tvekReadBoundParmList of a depth list whose function takes no
   1u image: context is the rule the refusal line gives. */
int tvekCheckNo1uDepths(const char* text, const void* context, char* item, int itemSize,
                        char* reason, int reasonSize);

/* One library function of a module and the wrapper that calls it once. */
typedef struct {
    const char* name;
    const char* bodyText;   /* perfTest("name") */
    perfCall call;
} tvekPerfCall;

#define TVEK_PERF_CALL(fn, wrapper) { #fn, "perfTest(\"" #fn "\")", wrapper }

typedef struct {
    const char* description;
    const char* file;
    int line;
    int (*body)(intptr_t name);       /* the module's perfTest */
    const tvekPerfCall* calls;
    int nCalls;
    /* Number of parameter sets (at least 1), or 0 when a read failed;
       freeParms then frees what was read before the failure. */
    int (*readParms)(const char* name, tvekTimingDataSet* ds);
    /* A case may change the current layout (its channels); the change
       holds until the odometer applies the next layout. */
    int (*createCase)(const char* name, tvekTimingDataSet* ds, int i);
    void (*freeCase)(void);
    void (*printCase)(int index, const perfResult* result, const char* name);
    /* Optional: NULL frees the data set alone (tvekFreeDataSet). */
    void (*freeParms)(tvekTimingDataSet* ds);
    /* Optional: adjusts a result after timing (per-pixel costs). */
    void (*afterCall)(const char* name, perfResult* result);
} tvekPerfModule;

void tvekPerfRegister(const tvekPerfModule* module);
int tvekPerfBody(const tvekPerfModule* module, const char* name);

/* The modules built so far, in the order of the module list. */
void tstRegCmtdib(void);
void tstRegCmtarith(void);
void tstRegCmtalpha(void);
void tstRegCmtconv2(void);
void tstRegCmtfixed(void);
void tstRegCmtfiltr(void);
void tstRegCmtfft2(void);
void tstRegCmtdct2(void);
void tstRegCmtmorph(void);
void tstRegCmtcvrt(void);
void tstRegCmtrdc(void);
void tstRegCmtxyz(void);
void tstRegCmthist(void);
void tstRegCmttwist(void);
void tstRegCmtgeom(void);
void tstRegCmtnorm(void);
void tstRegCmtclone(void);
void tstRegCmtcorr(void);
void tstRegCmtwave(void);
void tstRegCmtnoise(void);
void tstRegCmtuser(void);

#endif
