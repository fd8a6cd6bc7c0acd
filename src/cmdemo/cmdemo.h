/*
 * cmdemo.h - the demonstration frame: the common settings read once per
 * run, the per-test declarations, the data-set iterator and the layout
 * choices, the images of a data set, the block walker, the checked call
 * and the expert re-run that repeats a call over other layouts and
 * compares every result with the data set's own.
 *
 * A demonstration body runs demoSetup, then data set after data set
 * (demoNextDataSet, demoChooseDepth, the channel checks, demoCreate*),
 * lists it, calls tvekCall, re-runs it with expertRun*, shows it and ends
 * with waitAfterDataSet (cmdshow.h); at the end it returns demoFinish.
 */
#ifndef CMDEMO_H
#define CMDEMO_H

#include "vek.h"

/* Depth flags of the settings and of the per-test declarations. */
#define DEMO_1U  1
#define DEMO_8U  2
#define DEMO_16U 4
#define DEMO_8S  8
#define DEMO_16S 16
#define DEMO_32S 32
#define DEMO_32F 64

/* Expert variation bits. */
#define DEMO_EXPERT_DEPTH   1
#define DEMO_EXPERT_ORDER   2
#define DEMO_EXPERT_TILES   4
#define DEMO_EXPERT_ALIGN   8
#define DEMO_EXPERT_INPLACE 16

/* Channel flags. */
#define DEMO_C1  1
#define DEMO_C3  2
#define DEMO_AC4 4

/* Size of a definition text and of the -D and image definition strings;
   a longer text is refused with a warning naming it, never cut. */
#define DEMO_DEF_SIZE 128
#define DEMO_LINE_SIZE 1024

/* ---- Settings and per-test declarations ---- */
int demoSetup(const char* functionName, int tilesOk, int roiOk, int maskOk);
/* With ExitUnsupported=y: the line that names setting ("Depth=16u"), which
   the test's function does not take (rule: "takes 8u"), before the test
   ends (endsTest) or skips the data set. */
void demoSayUnsupported(const char* setting, const char* rule, int endsTest);
int demoFinish(int status);
void demoRewriteDefines(const char* functionName);
/* Forgets the common parameters, so that the next demoSetup reads them
   again (a new run in the same process). */
void demoResetSettings(void);

int demoGetShowLevel(void);
int demoGetExpertFlags(void);
void demoSetSupportedDepths(int flags);
int demoGetSupportedDepths(void);
void demoSetExpertMask(int mask);
int demoGetExpertMask(void);
void demoSetUseLibrary(int on);
int demoGetUseLibrary(void);
void demoSetExpertWarnings(int conditions);
int demoGetExpertWarnings(void);
void demoSetBadArgIsValid(int on);
int demoGetBadArgIsValid(void);
int demoGetFileInput(void);
const char* demoGetSrcTileText(void);
const char* demoGetDstTileText(void);
int demoGetDepthSetting(void);
/* The expert variation lists as read: depth, order, alignment and tiling
   bits, the in-place list and the mixed-alignment switch. */
int demoGetExpertDepths(void);
int demoGetExpertOrders(void);
int demoGetExpertAligns(void);
int demoGetExpertTiles(void);
int demoGetExpertInplace(void);
int demoGetExpertMixAlign(void);

/* ---- Data sets and layout choices ---- */
int demoNextDataSet(int* dataSet, int count);
int demoChooseDepth(int depthFlag);
int demoSetDepth(int depthFlag);
int demoGetDepth(void);
int demoReadDepthParm(int depthFlag, const char* name);
/* demoReadDepthParm for a depth the function takes only among the flags of
   allowed: another is refused at its question with rule ("NAME=DEPTH is
   refused: RULE"), as tstReadBoundText does. The flag, or 0 on quit. */
int demoReadDepthWithin(int depthFlag, const char* name, int allowed, const char* rule);
int demoSetOrder(int orderFlag);
int demoReadOrderParm(int orderFlag, const char* name);
void demoResetChannels(void);
int demoChooseSrcChannels(int supported);
int demoChooseSrcBChannels(int supported);
int demoChooseDstChannels(int supported);
int demoCheckChannels(int which, int supported);
int demoCheckSrcDstChannels(int supported);
int demoCheckAllChannels(int supported);
/* The current channel flags of source A, source B and destination. */
int demoGetSrcChannels(void);
int demoGetSrcBChannels(void);
int demoGetDstChannels(void);
/* The SrcBSize definition as read (or as demoSetSrcBSize amended it). */
const char* demoGetSrcBSizeText(void);

/* ---- Free slots and picture-file names ---- */
/* Four texts of at most DEMO_LINE_SIZE - 1 characters that a body may keep
   across data sets and tests. A setter gives 1, or 0 for a longer text,
   which leaves the slot as it was; NULL empties the slot. A getter gives
   NULL for an empty text and for one that begins with a blank. */
#define DEMO_TEXT_SLOTS 4
int demoSetText1(const char* text);
int demoSetText2(const char* text);
int demoSetText3(const char* text);
int demoSetText4(const char* text);
const char* demoGetText1(void);
const char* demoGetText2(void);
const char* demoGetText3(void);
const char* demoGetText4(void);
/* One integer kept the same way. */
void demoSetInt(int value);
int demoGetInt(void);
/* Names of picture files a body may offer as they stand, the leading blank
   of " internal" included. */
const char* demoGetPictFileG339(void);
const char* demoGetPictFile498(void);
const char* demoGetPictFileG256(void);
const char* demoGetPictFileHouse(void);
const char* demoGetPictFileInternal(void);
const char* demoGetPictFileBear(void);
const char* demoGetPictFileBear2(void);

/* "\nTest No n" (testNo >= 0), the title, one line per named image and
   the parameter text; the console and the listing. Pairs of image and
   name; a NULL name ends the list. */
void demoListImages(int testNo, const char* title, const char* parameters,
                    VekImage* i1, const char* n1, VekImage* i2, const char* n2,
                    VekImage* i3, const char* n3, VekImage* i4, const char* n4,
                    VekImage* i5, const char* n5, VekImage* i6, const char* n6);
void demoListImages0(int testNo, const char* title, const char* parameters);
void demoListImages1(int testNo, const char* title, const char* parameters,
                     VekImage* i1, const char* n1);
void demoListImages2(int testNo, const char* title, const char* parameters,
                     VekImage* i1, const char* n1, VekImage* i2, const char* n2);
void demoListImages3(int testNo, const char* title, const char* parameters,
                     VekImage* i1, const char* n1, VekImage* i2, const char* n2,
                     VekImage* i3, const char* n3);
void demoListImages4(int testNo, const char* title, const char* parameters,
                     VekImage* i1, const char* n1, VekImage* i2, const char* n2,
                     VekImage* i3, const char* n3, VekImage* i4, const char* n4);

/* ---- Images of a data set ---- */
/* NULL when the definition cannot be built (reported). */
VekImage* demoCreateSrcA(const char* picture);
VekImage* demoCreateSrcB(const char* picture);
VekImage* demoCreateDst(const char* picture);
/* 1 when the source and the destination have one size, for a function
   that takes no other; else 0, after a line that names SrcSize and DstSize
   (an empty text takes its picture's size): the data set is skipped. */
int demoCheckOneSize(const VekImage* src, const VekImage* dst);
void demoSetSrcBSize(int width, int height);
void demoRestoreSrcBSize(void);

/* ---- Block walker ---- */
#define DEMO_BLOCK_IMAGES 6
typedef struct _DemoBlocks {
    int count;
    int blockWidth, blockHeight;
    int curWidth, curHeight;
    int commonWidth, commonHeight;
    int columns, column;
    int rows, row;
    int firstStep;
    VekImage* images[DEMO_BLOCK_IMAGES];
    VekROI* savedRois[DEMO_BLOCK_IMAGES];
    int xOffsets[DEMO_BLOCK_IMAGES];
    int yOffsets[DEMO_BLOCK_IMAGES];
} DemoBlocks;
DemoBlocks* demoBlocksNew(int blockHeight, int blockWidth, VekImage* image1,
                          VekImage* image2, VekImage* image3);
/* The walker over two images (image2 may be NULL). */
DemoBlocks* demoBlocksNew2(int blockHeight, int blockWidth, VekImage* image1,
                           VekImage* image2);
void demoBlocksAdd(DemoBlocks* blocks, VekImage* image);
int demoBlocksNext(DemoBlocks* blocks);
void demoBlocksFree(DemoBlocks* blocks);

/* ---- Checked call and expert re-run ---- */
typedef int (*DemoWrapper)(void);
/* 1 OK, 0 error (reported), 2 bad argument accepted (warning). */
int tvekCall(const char* functionName, DemoWrapper wrapper);
int funcCall(const char* functionName, DemoWrapper wrapper, int badArgIsValid);
/* TST_OK, TST_FAIL or TST_WARNING. The slots hold the images the data set
   used, the destination as it was before the data set's call; they hold
   the same images again on return. */
int expertRun(const char* functionName, DemoWrapper wrapper, VekImage** srcA,
              VekImage** srcB, VekImage** dst);
int expertRunDst(const char* functionName, DemoWrapper wrapper, VekImage** srcA,
                 VekImage** dst);
int expertRun6(const char* functionName, DemoWrapper wrapper, VekImage** srcA,
               VekImage** srcB, VekImage** dst, VekImage** srcA2, VekImage** srcB2,
               VekImage** dst2);
/* For functions whose result is a set of look-up tables as well as the
   destination: *luts holds the tables of the data set's call, the model
   tables; each call of the re-run gets a fresh copy of them in that slot.
   No depth variation, and no run for a tiled source or destination. */
int expertRunLut(const char* functionName, DemoWrapper wrapper, VekLUT*** luts, VekImage** src,
                 VekImage** dst);
void expertShowDiffs(void);
void expertFreeDiffs(void);
/* Entries of the difference list (images and result copies). */
int expertDiffCount(void);

/* ---- The data-set loop of a demonstration body ---- */
/* What a module gives the loop: its destination slots and the steps
   around the checked call. */
typedef struct _DemoModule {
    VekImage** dst;
    VekImage** dstCopy;
    /* 0 no further data set, 1 built, 2 skip it. */
    int (*dataSet)(const char* functionName, int* dataSet);
    /* The listing before the call (after 0) and after it (after 1). */
    void (*list)(const char* functionName, int dataSet, int after);
    /* The expert re-run, with the destination slot holding the
       destination as it was before the call. */
    int (*rerun)(const char* functionName, DemoWrapper wrapper);
    void (*show)(const char* functionName);
    void (*cleanUp)(void);
    /* The one source, for the hooks left NULL: the re-run is expertRunDst
       on the source and the destination, the display shows the source as
       "src" in area 0 and the result under the function's name in area 3,
       and the clean-up deletes source, destination and copy. */
    VekImage** src;
} DemoModule;
/* Runs data set after data set; returns the test's result through
   demoFinish. */
int demoRunDataSets(const char* functionName, DemoWrapper wrapper, const DemoModule* module);
/* Deletes the images of the slots and sets them to NULL. */
void demoFreeSlots(VekImage** const* slots, int count);
/* Exchanges the images of two slots (a destination and its copy around
   the expert re-run). */
void demoSwapImages(VekImage** a, VekImage** b);
/* The default of a parameter per data set: the entry of the data set,
   the last one past the end. */
const char* demoDefaultOf(const char* const* defaults, int count, int dataSet);
/* 1 when an image of w x h pixels (sides 1 or more) is one the
   demonstrations can make, of any depth and channels, with the rows its
   cache-line offset takes, within 2 GB. */
int demoImageFits(int w, int h);
#define DEMO_IMAGE_FITS_RULE \
    "of 128 bits a pixel, passes the 2 GB this test allows, counting 128 bytes of padding a row"
/* An integer parameter with its data set's default, prompted for unless
   auto-data is on. 1, or 0 on quit. */
int demoReadIntParm(int* value, const char* name, const char* defaultText, const char* help);
/* demoReadIntParm for a value libvek refuses outside low..high: refused at
   its question with rule, as tstReadWithin does (a default is taken as
   it is). */
int demoReadIntWithin(int* value, const char* name, const char* defaultText, const char* help,
                      int low, int high, const char* rule);
/* A bit list parameter (the bits of the named entries of choices) with its
   data set's default, prompted for unless auto-data is on. 1, or 0 on quit
   or on a default that names no entry. */
int demoReadFlagsParm(int* mask, const char* name, const char* choices, const char* defaultText,
                      const char* help);

/* ---- Shared by the border demonstrations ---- */
/* Reads "&borderMode" (the data set's default: constant, replicate,
   reflect, wrap in turn) and for "constant" the per-side "borderConst"
   (default constants, top,bottom,left,right) and sets them on src. 1, or
   0 on quit. */
int demoReadSourceBorder(VekImage* src, int dataSet, const char* constants);
/* demoSetup under the name's "_Borders" section. */
int demoBorderSetup(const char* name);
/* The data-set loop with ROIs and mask ROIs unsupported and the border
   display on (the previous setting restored). */
int demoRunBorderDataSets(const char* name, DemoWrapper wrapper, const DemoModule* module);

/* ---- Shared by the filter demonstrations ---- */
enum { DEMO_FILTER_FIXED, DEMO_FILTER_BLUR, DEMO_FILTER_MEDIAN, DEMO_FILTER_COLORMEDIAN,
       DEMO_FILTER_MAX, DEMO_FILTER_MIN, DEMO_FILTER_COUNT };
/* A filter call's function and parameters. */
typedef struct _DemoFilterParms {
    int kind;
    int filter;
    int nRows, nCols;
    int anchorX, anchorY;
} DemoFilterParms;
/* The kind of a filter name; -1 for another name. */
int demoFilterKind(const char* name);
/* Expert mask, supported depths and warnings of a filter. */
void demoFilterSettings(int kind);
void demoFilterCall(const DemoFilterParms* p, const VekImage* src, VekImage* dst);
const char* demoFilterParmText(const DemoFilterParms* p);
/* "&filter", and "&nRows" then "&nCols" with one default: 1, or 0 on quit. */
int demoFilterReadFixed(DemoFilterParms* p, const char* def);
int demoFilterReadSize(DemoFilterParms* p, const char* def);
/* The expert re-run of a filter call (a fixed filter into 1u keeps its
   depth). */
int demoFilterRerun(const DemoFilterParms* p, const char* name, DemoWrapper wrapper,
                    VekImage** src, VekImage** dst);

/* ---- Shared by the morphology demonstrations ---- */
typedef void (*DemoMorphFunction)(const VekImage*, VekImage*, int);
/* The morphology function of that name; NULL for another name. */
DemoMorphFunction demoMorphFunctionOf(const char* name);
/* "nIterations=n" (a temporary string). */
const char* demoMorphParmText(int nIterations);
/* The rule of a refused nIterations: libvek refuses a count below 1. */
#define DEMO_ITERATIONS_RULE "an iteration count is 1 or more"

/* The rule of a refused block side: libvek refuses the blocks' ROIs of a
   negative side, and 0 takes the whole ROIs. */
#define DEMO_BLOCK_RULE "a block side is 1 or more, or 0 for the whole ROIs"

/* ---- Shared by the convolution demonstrations ---- */
/* The kernels of a data set: integer or floating-point by the function's
   name, for the separable functions the x kernel then the y kernel. */
typedef struct _DemoConvKernels {
    VekConvKernel** kernels;
    VekConvKernelFP** kernelsFP;
    int nKernels;
    int combineMethod;
    int fp, sep;
} DemoConvKernels;
int demoConvIsFP(const char* name);
int demoConvIsSep(const char* name);
/* 1 for the four convolution names. */
int demoConvKnown(const char* name);
/* Expert mask, supported depths and warnings of a convolution. */
void demoConvSettings(const char* name);
/* Reads a kernel text (one kernel, or the x or y kernel of a separable
   convolution), refusing at its question what the definitions cannot read
   or libvek refuses of the kernel made from it: an anchor outside its
   kernel, more cells than it takes. xKernel: the x kernel's text, read
   before a separable convolution's yKernel, whose window libvek combines
   with it; else NULL. 1, or 0 when the body is to end. */
int demoConvReadKernel(char* text, int size, const char* name, const char* def, const char* help,
                       const char* xKernel);
/* Builds the kernels from a definition: 1, or 0 (reported). */
int demoConvBuild(DemoConvKernels* k, const char* name, const char* definition);
void demoConvCall(const DemoConvKernels* k, const VekImage* src, VekImage* dst);
void demoConvListKernels(const DemoConvKernels* k, const char* name);
void demoConvFree(DemoConvKernels* k);

/* ---- Shared by the DCT and FFT demonstrations ---- */
/* A transform forward into a spectrum and back, called block by block. */
typedef struct _DemoTransform {
    const char* forwardName;
    const char* inverseName;
    DemoWrapper forward;
    DemoWrapper inverse;
    /* Part blocks at the right and bottom edges are passed over. */
    int wholeBlocksOnly;
    void (*listForward)(int dataSet);
    void (*listInverse)(int dataSet);
    VekImage** src;
    VekImage** spectrum;
    VekImage** back;
    /* The source and spectrum depth flags of the ten data sets, and how
       many of them run when the source is a picture file. */
    const int* srcDepths;
    const int* spectrumDepths;
    int fileCount;
    /* The lines that open a data set that runs. */
    void (*opening)(int dataSet, int blockWidth);
    /* The spectrum's and the inverse's window titles. */
    const char* forwardTitle;
    const char* inverseTitle;
    /* Frees the library's tables and the images. */
    void (*release)(void);
} DemoTransform;
/* After demoSetup: declares what the transforms take and runs data set
   after data set, the listings and the expert re-run on the first block
   only; the first failing call ends the test. Returns the test's result
   through demoFinish. */
int demoRunTransform(const DemoTransform* t);

/* ---- Geometry demonstration ---- */
/* Fills the remap's 32f maps (made at the source's size) for the
   destination ROI; positions beyond the maps are left out. */
void geomMakeRemapMaps(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap);

/* ---- Registration ---- */
void tstRegCmdamona(void);
void tstRegCmdadyad(void);
void tstRegCmdalpha(void);
void tstRegCmdconv2(void);
void tstRegCmdcbord(void);
void tstRegCmdfiltr(void);
void tstRegCmdfbord(void);
void tstRegCmdmorph(void);
void tstRegCmdmbord(void);
void tstRegCmdwarp(void);
void tstRegCmdgeom(void);
void tstRegCmdnorm(void);
void tstRegCmdhist(void);
void tstRegCmdput(void);
void tstRegCmdequal(void);
void tstRegCmdcorr(void);
void tstRegCmdnoise(void);
void tstRegCmduser(void);
void tstRegCmdfft2(void);
void tstRegCmddct2(void);
void tstRegCmdcolor(void);
void tstRegCmdgtoc(void);
void tstRegCmdhsv(void);
void tstRegCmdtwist(void);
void tstRegCmdcvrt(void);
void tstRegCmdbiton(void);
void tstRegCmdwave(void);

#endif
