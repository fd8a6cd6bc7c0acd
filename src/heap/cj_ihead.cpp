/*
 * cj_ihead.cpp - the bad-arguments engine; its function table is
 * cj_itable.cpp.
 *
 * A row of the table names one library function, the range of image slots
 * it takes, how the other arguments are prepared and released, and the
 * exact call. The engine makes a valid image for every slot of the row,
 * prepares the arguments, and then, slot by slot, makes one header field
 * invalid at a time, calls the function and expects a non-zero error
 * status. Every field it changes is put back before the next check, so a
 * check sees no trace of the one before it.
 */
#include "cj_ihead.h"
#include "cj_itable.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdio.h>
#include <string.h>

/* ---- Image slots ------------------------------------------------------- */

static const char* const cjSlotName[CJ_SLOTS] = {
    "srcImage", "dstImage", "srcImageA", "srcImageB", "dstImage",
    "alphaImageA", "alphaImageB", "alphaImageDst", "srcImage", "maskImage",
    "dstImage", "srcImage", "xMap", "yMap", "dstImage", "image1", "image2",
    "resImage", "srcImage", "dstImage", "srcImage", "dstImage", "image",
    "resImage"};

// Indexed by slot number, the same number that picks the name in cjSlotName. Entries are set only
// for the slots of the current row, between cjMakeImages and cjReleaseImages, and go back to NULL
// on release.
VekImage* cjSlot[CJ_SLOTS];
// A half-open range: the row uses slots cjFirstSlot up to cjEndSlot - 1, and equal values mean a
// row without images. cjChooseImages must set both before images are made or released.
static int cjFirstSlot, cjEndSlot;
// The slot that cjImg reports as NULL. -1 matches no slot, so outside the NULL check every image
// is passed as it is.
int cjNullSlot = -1;

// Gives NULL for the slot under the NULL check without clearing cjSlot itself, so the real image
// is still there to be restored and released afterwards.
VekImage* cjImg(int k)
{
    return k == cjNullSlot ? NULL : cjSlot[k];
}

/* ---- Argument store ---------------------------------------------------- */

CjStore cjStore;

/* ---- Log lines --------------------------------------------------------- */

void cjLogLine(int flag, const char* text)
{
    // The flag lets the same printing code serve both reports: callers pass verbose for the full
    // log and its opposite for the short "Bad args: " lines. With 0 nothing is written.
    if (flag) tstWrite(CJ_FLAGS, "%s\n", text);
}

void cjLogText(int flag, const char* text)
{
    if (flag) tstWrite(CJ_FLAGS, "%s", text);
}

void cjLogPointer(int flag, const char* label, const void* pointer)
{
    // The label is expected to end in a blank or to be empty, since the text before the equals
    // sign is built from the slot name printed earlier plus this label.
    if (flag) tstWrite(CJ_FLAGS, "%s = %p\n", label, pointer);
}

void cjLogInt(int flag, const char* label, int value)
{
    if (flag) tstWrite(CJ_FLAGS, "%s = %2d\n", label, value);
}

void cjLogFloat(int flag, const char* label, float value)
{
    if (flag) tstWrite(CJ_FLAGS, "%s = %f\n", label, value);
}

void cjLogStatus(int flag)
{
    if (flag) {
        // Only reads the status, so it can be printed between the call and the judgement without
        // changing the outcome.
        int status = vekGetErrStatus();
        tstWrite(CJ_FLAGS, "vekGetErrStatus() = %2d: %s\n", status, vekErrorStr(status));
    }
}



static const CjRow* cjFindRow(const char* name)
{
    // Linear search with strcmp, so the first row of a given name wins. The name must not be NULL;
    // cjBadArgsEngine tests that before calling.
    for (int i = 0; i < cjRowCount; i++)
        if (strcmp(cjRows[i].name, name) == 0) return &cjRows[i];
    return NULL;
}

static int cjIs(const CjRow* row, const char* name)
{
    return strcmp(row->name, name) == 0;
}

static void cjChooseImages(const CjRow* row)
{
    cjFirstSlot = row->first;
    cjEndSlot = row->end;
}

/* The valid header of slot k for the row: 256 x 256, plane order, top-left,
   alignment 8, "TEST"/"test", four channels with alpha channel 4 unless the
   slot is one of the special ones. */
static VekImage* cjCreateValidHeader(const CjRow* row, int k)
{
    // Cases 12, 13, 17 and 23 replace channels, alpha and depth together, because an alpha channel
    // of 4 would exceed a single channel. Cases 18 and 20 replace only the depth and keep four
    // channels. Other slots take the depth of the row.
    int nChannels = 4, alpha = 4, depth = row->depth;
    switch (k) {
    case 12: case 13: nChannels = 1; alpha = 0; depth = VEK_DEPTH_32F; break;
    case 17: case 23: nChannels = 1; alpha = 0; depth = VEK_DEPTH_1U; break;
    case 18: depth = VEK_DEPTH_32F; break;
    case 20: depth = VEK_DEPTH_8S; break;
    }
    return vekCreateImageHeader(nChannels, alpha, depth, (char*)"TEST", (char*)"test",
                                VEK_DATA_ORDER_PLANE, VEK_ORIGIN_TL, VEK_ALIGN_QWORD, 256, 256,
                                NULL, NULL, NULL, NULL);
}

/* 1 when the stage went well; otherwise prints its message. */
static int cjCheckAlloc(const VekImage* image, int stage)
{
    // Stage 1 judges the header pointer and stage 2 the data pointer. Stage 2 dereferences the
    // image, so it may only follow a stage 1 that passed.
    if (stage == 1 && !image) {
        tstWrite(CJ_FLAGS, "\nNot enough memory for image header...\n");
        return 0;
    }
    if (stage == 2 && !image->imageData) {
        tstWrite(CJ_FLAGS, "\nNot enough memory for image data...\n");
        return 0;
    }
    return 1;
}

static void cjReleaseImages(int end)
{
    // The end is exclusive, which lets a failed set-up release just what it finished: with a first
    // slot of 2 and a failure at slot 4, cjReleaseImages(4) releases slots 2 and 3.
    for (int k = cjFirstSlot; k < end; k++) {
        vekDeallocate(cjSlot[k], VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        cjSlot[k] = NULL;
    }
}

static int cjMakeImages(const CjRow* row)
{
    for (int k = cjFirstSlot; k < cjEndSlot; k++) {
        // The new image stays in a local until both stages pass. A slot therefore holds either a
        // complete image or nothing, and the data failure below has to release the current image
        // itself, since cjReleaseImages(k) stops before it.
        VekImage* image = cjCreateValidHeader(row, k);
        if (!cjCheckAlloc(image, 1)) {
            cjReleaseImages(k);
            return 0;
        }
        // 32-bit float images go through the floating-point allocator and are given 1.0f as their
        // value; the others are given 0.
        if (image->depth == VEK_DEPTH_32F)
            vekAllocateImageFP(image, 1, 1.0f);
        else
            vekAllocateImage(image, 1, 0);
        if (!cjCheckAlloc(image, 2)) {
            vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            cjReleaseImages(k);
            return 0;
        }
        cjSlot[k] = image;
    }
    return 1;
}

static int cjPrepareArguments(const CjRow* row)
{
    // A row without a prepare function counts as prepared. The engine treats only a negative
    // result as failure, so 0 still lets the run go on.
    return row->prepare ? row->prepare() : 1;
}

static void cjCallFunction(const CjRow* row)
{
    if (row->call) row->call();
}

static void cjReleaseArguments(const CjRow* row)
{
    if (row->release) row->release();
}

/* ---- The checks -------------------------------------------------------- */

/* The fields a check shows. */
enum {
    // These values name a field to print and also, in CjCheck.change, the field to corrupt. They
    // start at 0 and count up, which leaves the negative numbers free for the special corruptions
    // in cjCorrupt.
    CJF_IMAGE, CJF_TILEINFO, CJF_IMAGEDATA, CJF_IMAGESIZE, CJF_WIDTHSTEP, CJF_HEIGHT,
    CJF_WIDTH, CJF_DEPTH, CJF_NCHANNELS, CJF_ALPHA, CJF_ORDER, CJF_ORIGIN, CJF_ALIGN,
    CJF_CALLBACK, CJF_TILEHEIGHT, CJF_TILEWIDTH, CJF_COI, CJF_ROIHEIGHT, CJF_ROIWIDTH,
    CJF_ROIX, CJF_ROIY
};

/* Groups whose checks some rows skip. */
enum { CJG_PLAIN, CJG_NULL, CJG_DATA, CJG_DATATILE, CJG_TILE, CJG_ROI };

// One row is one check. Adding a check takes a row here and, for a new kind of corruption, a case
// in cjCorrupt; the loop itself needs no change.
typedef struct CjCheck {
    const char* heading;
    // Decides through cjRuns whether the row is skipped, and tells cjCheckSlot when a tile info or
    // ROI has to be attached.
    int group;
    // Either a CJF_ value, which gives that field its plain bad value, or a code from -1 to -5 for
    // a corruption that needs another value or a second field.
    int change;              /* the field made invalid (see cjCorrupt) */
    // The fields printed, which need not be the one changed: the check for imageData = NULL also
    // shows tileInfo, because the rule depends on both.
    int fields[2];
    int nFields;
} CjCheck;

// Order matters. Rows of one group stand together, because cjCheckSlot attaches and detaches the
// tile info when the group changes. The ROI rows come last, since a ROI once attached stays on the
// image until the slot is finished.
static const CjCheck cjChecks[] = {
    {"\nChecking image = NULL", CJG_NULL, CJF_IMAGE, {CJF_IMAGE}, 1},
    {"\nChecking image->imageData = NULL for image->tileInfo = NULL", CJG_DATA, CJF_IMAGEDATA,
     {CJF_TILEINFO, CJF_IMAGEDATA}, 2},
    {"\nChecking image->imageSize <=0 for image->tileInfo = NULL", CJG_DATA, CJF_IMAGESIZE,
     {CJF_TILEINFO, CJF_IMAGESIZE}, 2},
    {"\nChecking image->widthStep <=0 for image->tileInfo = NULL", CJG_DATA, CJF_WIDTHSTEP,
     {CJF_TILEINFO, CJF_WIDTHSTEP}, 2},
    {"\nChecking image->imageData != NULL for image->tileInfo != NULL", CJG_DATATILE,
     CJF_TILEINFO, {CJF_TILEINFO, CJF_IMAGEDATA}, 2},
    {"\nChecking image->height <= 0", CJG_PLAIN, CJF_HEIGHT, {CJF_HEIGHT}, 1},
    {"\nChecking image->width <= 0", CJG_PLAIN, CJF_WIDTH, {CJF_WIDTH}, 1},
    {"\nChecking image->nChannels != 1 for image->depth == VEK_DEPTH_1U", CJG_PLAIN, -1,
     {CJF_DEPTH, CJF_NCHANNELS}, 2},
    {"\nChecking image->nChannels < 1", CJG_PLAIN, CJF_NCHANNELS, {CJF_NCHANNELS}, 1},
    {"\nChecking valid image->depth", CJG_PLAIN, CJF_DEPTH, {CJF_DEPTH}, 1},
    {"\nChecking image->alphaChannel < 0", CJG_PLAIN, CJF_ALPHA, {CJF_ALPHA}, 1},
    {"\nChecking image->alphaChannel > image->nChannels", CJG_PLAIN, -2,
     {CJF_NCHANNELS, CJF_ALPHA}, 2},
    {"\nChecking valid image->dataOrder", CJG_PLAIN, CJF_ORDER, {CJF_ORDER}, 1},
    {"\nChecking valid image->origin", CJG_PLAIN, CJF_ORIGIN, {CJF_ORIGIN}, 1},
    {"\nChecking valid image->align", CJG_PLAIN, CJF_ALIGN, {CJF_ALIGN}, 1},
    {"\nChecking image->tileInfo->callBack == NULL", CJG_TILE, CJF_CALLBACK, {CJF_CALLBACK}, 1},
    {"\nChecking image->tileInfo->height <= 0", CJG_TILE, CJF_TILEHEIGHT, {CJF_TILEHEIGHT}, 1},
    {"\nChecking image->tileInfo->width <= 0", CJG_TILE, CJF_TILEWIDTH, {CJF_TILEWIDTH}, 1},
    {"\nChecking image->tileInfo->height divisible by 8", CJG_TILE, -3, {CJF_TILEHEIGHT}, 1},
    {"\nChecking image->tileInfo->width divisible by 8", CJG_TILE, -4, {CJF_TILEWIDTH}, 1},
    {"\nChecking image->roi->coi < 0", CJG_ROI, CJF_COI, {CJF_COI}, 1},
    {"\nChecking image->roi->coi > image->nChannels", CJG_ROI, -5, {CJF_COI, CJF_NCHANNELS}, 2},
    {"\nChecking image->roi->height <= 0", CJG_ROI, CJF_ROIHEIGHT, {CJF_ROIHEIGHT}, 1},
    {"\nChecking image->roi->width <= 0", CJG_ROI, CJF_ROIWIDTH, {CJF_ROIWIDTH}, 1},
    {"\nChecking image->roi->xOffset < 0", CJG_ROI, CJF_ROIX, {CJF_ROIX}, 1},
    {"\nChecking image->roi->yOffset < 0", CJG_ROI, CJF_ROIY, {CJF_ROIY}, 1},
};

static const int cjCheckCount = (int)(sizeof cjChecks / sizeof cjChecks[0]);

/* The state of one run, for the check loop. */
typedef struct CjRun {
    const CjRow* row;
    int verbose;
    // Starts at 1 and can only drop to 0, so one missed check decides the whole run.
    int result;
    int slot;
    VekImage* image;
    // Made anew for each slot and deleted after it. The image points at them only while a check
    // needs them.
    VekTileInfo* tile;       /* the scratch tile info and ROI of the slot */
    VekROI* roi;
} CjRun;

static void cjPrintField(CjRun* run, int flag, int field)
{
    VekImage* im = run->image;
    switch (field) {
    // Goes through cjImg and so prints the null pointer during the NULL check. The other cases
    // read run->image, which stays the real image throughout.
    case CJF_IMAGE: cjLogPointer(flag, "", cjImg(run->slot)); break;
    case CJF_TILEINFO: cjLogPointer(flag, "->tileInfo ", im->tileInfo); break;
    case CJF_IMAGEDATA: cjLogPointer(flag, "->imageData ", im->imageData); break;
    case CJF_IMAGESIZE: cjLogInt(flag, "->imageSize ", im->imageSize); break;
    case CJF_WIDTHSTEP: cjLogInt(flag, "->widthStep ", im->widthStep); break;
    case CJF_HEIGHT: cjLogInt(flag, "->height ", im->height); break;
    case CJF_WIDTH: cjLogInt(flag, "->width ", im->width); break;
    case CJF_DEPTH: cjLogInt(flag, "->depth ", im->depth); break;
    case CJF_NCHANNELS: cjLogInt(flag, "->nChannels ", im->nChannels); break;
    case CJF_ALPHA: cjLogInt(flag, "->alphaChannel ", im->alphaChannel); break;
    case CJF_ORDER: cjLogInt(flag, "->dataOrder ", im->dataOrder); break;
    case CJF_ORIGIN: cjLogInt(flag, "->origin ", im->origin); break;
    case CJF_ALIGN: cjLogInt(flag, "->align ", im->align); break;
    case CJF_CALLBACK:
        // The tile cases read the scratch tile info, not im->tileInfo; in the tile group both are
        // the same structure.
        cjLogPointer(flag, "->tileInfo->callBack ", (const void*)run->tile->callBack);
        break;
    case CJF_TILEHEIGHT: cjLogInt(flag, "->tileInfo->height ", run->tile->height); break;
    case CJF_TILEWIDTH: cjLogInt(flag, "->tileInfo->width ", run->tile->width); break;
    case CJF_COI: cjLogInt(flag, "->roi->coi ", run->roi->coi); break;
    case CJF_ROIHEIGHT: cjLogInt(flag, "->roi->height ", run->roi->height); break;
    case CJF_ROIWIDTH: cjLogInt(flag, "->roi->width ", run->roi->width); break;
    case CJF_ROIX: cjLogInt(flag, "->roi->xOffset ", run->roi->xOffset); break;
    case CJF_ROIY: cjLogInt(flag, "->roi->yOffset ", run->roi->yOffset); break;
    }
}

/* The field lines of a check, the first after the caller's prefix and the
   slot's name, each further one after ten blanks and the name. */
static void cjPrintFields(CjRun* run, int flag, const CjCheck* check)
{
    const char* name = cjSlotName[run->slot];
    for (int f = 0; f < check->nFields; f++) {
        if (f > 0) {
            // Ten blanks match the width of "On entry: " and "Bad args: ", so further fields line
            // up under the first.
            cjLogText(flag, "          ");
            cjLogText(flag, name);
        }
        cjPrintField(run, flag, check->fields[f]);
    }
}

static void cjCorrupt(CjRun* run, int change)
{
    // Writes straight into the live image, tile info or ROI and undoes nothing; cjRunCheck holds
    // the copies that restore them.
    VekImage* im = run->image;
    switch (change) {
    case CJF_IMAGE: cjNullSlot = run->slot; break;
    case CJF_IMAGEDATA: im->imageData = NULL; break;
    case CJF_IMAGESIZE: im->imageSize = 0; break;
    case CJF_WIDTHSTEP: im->widthStep = 0; break;
    case CJF_TILEINFO: im->tileInfo = run->tile; break;
    case CJF_HEIGHT: im->height = 0; break;
    case CJF_WIDTH: im->width = 0; break;
    // The rule concerns a combination, so both fields are set: three channels are refused here
    // only because the depth is one bit.
    case -1: im->depth = VEK_DEPTH_1U; im->nChannels = 3; break;
    case CJF_NCHANNELS: im->nChannels = 0; break;
    case CJF_DEPTH: im->depth = 0; break;
    case CJF_ALPHA: im->alphaChannel = -1; break;
    // One more than the four channels of the ordinary images, and also above the single channel of
    // the special slots.
    case -2: im->alphaChannel = 5; break;
    case CJF_ORDER: im->dataOrder = 2; break;
    case CJF_ORIGIN: im->origin = 2; break;
    case CJF_ALIGN: im->align = 0; break;
    case CJF_CALLBACK: run->tile->callBack = NULL; break;
    case CJF_TILEHEIGHT: run->tile->height = 0; break;
    case CJF_TILEWIDTH: run->tile->width = 0; break;
    // 15 is positive, so it passes the <= 0 rule, but 15 % 8 is 7. Only the divisibility rule can
    // refuse it, and the width stays at its valid 8.
    case -3: run->tile->height = 15; break;
    case -4: run->tile->width = 15; break;
    case CJF_COI: run->roi->coi = -1; break;
    // Derived from the image rather than fixed: 5 for a four-channel image, 2 for a one-channel
    // one.
    case -5: run->roi->coi = im->nChannels + 1; break;
    case CJF_ROIHEIGHT: run->roi->height = 0; break;
    case CJF_ROIWIDTH: run->roi->width = 0; break;
    case CJF_ROIX: run->roi->xOffset = -1; break;
    case CJF_ROIY: run->roi->yOffset = -1; break;
    }
}

static void cjRunCheck(CjRun* run, const CjCheck* check)
{
    const char* name = cjSlotName[run->slot];
    // Whole structures are copied, so whichever field the corruption touches comes back. That
    // includes the imageData pointer, which the image would otherwise lose before its release.
    VekImage saved = *run->image;
    VekTileInfo savedTile = *run->tile;
    VekROI savedRoi = *run->roi;

    // A status left by an earlier call would pass for a refusal of this one, so it is cleared
    // first.
    vekSetErrStatus(0);
    cjLogLine(run->verbose, check->heading);
    cjLogText(run->verbose, "On entry: ");
    cjLogText(run->verbose, name);
    // Comes before the fields are printed, so the log shows the values the function really
    // receives.
    cjCorrupt(run, check->change);
    cjPrintFields(run, run->verbose, check);
    cjLogText(run->verbose, "          ");
    cjLogStatus(run->verbose);
    cjCallFunction(run->row);
    cjLogText(run->verbose, "On exit:  ");
    cjLogStatus(run->verbose);
    // Status 0 means the function accepted the bad argument, which is a missed check.
    if (vekGetErrStatus() == 0) {
        run->result = 0;
        // When verbose, the fields are already in the log, so this report is printed only
        // otherwise. It must come before the restore below, because it reads the corrupted fields
        // again.
        int flag = run->verbose == 0;
        cjLogText(flag, "Bad args: ");
        cjLogText(flag, name);
        cjPrintFields(run, flag, check);
        cjLogText(flag, "          ");
        cjLogStatus(flag);
    }
    cjNullSlot = -1;
    *run->image = saved;
    *run->tile = savedTile;
    *run->roi = savedRoi;
}

/* Whether the row runs the checks of group g on the current slot. */
static int cjRuns(const CjRun* run, int group)
{
    const CjRow* row = run->row;
    // Exact name matches: a row renamed in the table without a change here would silently get all
    // the groups again.
    int dib = cjIs(row, "vekConvertFromDIB") || cjIs(row, "vekConvertToDIB");
    int fft = cjIs(row, "vekRealFft2D") || cjIs(row, "vekCcsFft2D");
    switch (group) {
    case CJG_NULL:
        // The NULL check runs on slots 2 to 4 if the row covers them, but not on the alpha images
        // in slots 5 to 7.
        if (cjIs(row, "vekAlphaComposite")) return run->slot < 5;
        if (cjIs(row, "vekNorm")) return run->slot == 2;
        return 1;
    case CJG_DATA: return !dib;
    case CJG_DATATILE: return !dib && !fft;
    case CJG_TILE: return !dib && !fft && !cjIs(row, "vekMpyRCPack2D");
    case CJG_ROI: return !dib && !cjIs(row, "vekPutPixel") && !cjIs(row, "vekGetPixel");
    }
    // CJG_PLAIN has no case above, so its checks run for every row and slot.
    return 1;
}

static void cjCheckSlot(CjRun* run)
{
    // The tile group sets imageData to NULL, and cjRunCheck then restores only that state after
    // each check, so the real pointer is kept here.
    char* data = run->image->imageData;
    int group = CJG_PLAIN;
    for (int c = 0; c < cjCheckCount; c++) {
        const CjCheck* check = &cjChecks[c];
        // Skipped checks are passed over before the group comparison, so a group the row does not
        // run is never set up or announced.
        if (!cjRuns(run, check->group)) continue;
        if (check->group != group) {
            /* Leaving a group puts the image back as it was made. */
            if (group == CJG_TILE) {
                run->image->tileInfo = NULL;
                run->image->imageData = data;
            }
            if (check->group == CJG_TILE) {
                run->image->tileInfo = run->tile;
                // A tiled image must not have imageData as well, which is itself one of the
                // checks. Leaving the pointer set would let the function refuse for that reason
                // and hide whether it looks at the tile field.
                run->image->imageData = NULL;
                vekSetErrStatus(0);
                cjLogLine(run->verbose, "\nChecking image->tileInfo if image->tileInfo != NULL");
            } else if (check->group == CJG_ROI) {
                run->image->roi = run->roi;
                vekSetErrStatus(0);
                cjLogLine(run->verbose, "\nChecking image->roi if image->roi != NULL");
            }
            group = check->group;
        }
        cjRunCheck(run, check);
    }
    // Needed when the loop ends inside the tile group. For vekPutPixel the ROI rows are skipped,
    // so no later change of group has put the data pointer back.
    if (group == CJG_TILE) {
        run->image->tileInfo = NULL;
        run->image->imageData = data;
    }
    // The engine deletes the ROI right after this, so the header must not keep pointing at it.
    run->image->roi = NULL;
}

/* The reason of the library's last refusal, as its handler was told it;
   the handler in place before gets the report as it would have. */
static VekErrorCallBack cjPreviousHandler;
// Holds the first refusal of the valid call, cut to 199 characters. An empty string means that
// none has been noted yet.
static char cjRefusal[200];

static int cjNoteRefusal(int status, const char* funcName, const char* context,
                         const char* file, int line)
{
    // Only negative statuses count, and only the first is kept, so later reports during the same
    // call do not overwrite its reason. An empty context falls back to the library's text for the
    // status.
    if (status < 0 && !cjRefusal[0])
        snprintf(cjRefusal, sizeof cjRefusal, "%s",
                 context && *context ? context : vekErrorStr(status));
    return cjPreviousHandler ? cjPreviousHandler(status, funcName, context, file, line)
                             : status;
}

/* A check proves something only where the call with nothing corrupted is
   accepted: otherwise every check is reported whatever the library does
   with the field. 1 when the valid call was accepted; else the row's
   refusal is printed. */
static int cjValidCallAccepted(const CjRow* row)
{
    cjRefusal[0] = 0;
    // The handler is in place for this one call only. The previous one is remembered both for
    // forwarding and for putting it back.
    cjPreviousHandler = vekRedirectError(cjNoteRefusal);
    vekSetErrStatus(0);
    cjCallFunction(row);
    // Read before the handler is put back and the status cleared, so that it belongs to the valid
    // call.
    int status = vekGetErrStatus();
    vekRedirectError(cjPreviousHandler);
    cjPreviousHandler = NULL;
    vekSetErrStatus(0);
    if (status == 0) return 1;
    tstWrite(CJ_FLAGS, "the valid call of %s is refused (%s): no bad argument could be checked\n",
             row->name, cjRefusal[0] ? cjRefusal : vekErrorStr(status));
    return 0;
}

int cjBadArgsEngine(int verbose, const char* funcName)
{
    // A NULL name takes the same path as an unknown one, before anything has been allocated.
    const CjRow* row = funcName ? cjFindRow(funcName) : NULL;
    if (!row) {
        tstWrite(CJ_FLAGS, "\nUnsupported vek-function...\n");
        return -1;
    }
    cjChooseImages(row);
    if (!cjMakeImages(row)) return -1;
    // On this path only the images are released; the row's release function is not run.
    if (cjPrepareArguments(row) < 0) {
        cjReleaseImages(cjEndSlot);
        return -1;
    }
    CjRun run;
    run.row = row;
    run.verbose = verbose;
    run.result = 1;
    // A row without images skips both the trial call and the loop, and so returns 1.
    if (cjFirstSlot < cjEndSlot && !cjValidCallAccepted(row)) {
        cjReleaseArguments(row);
        cjReleaseImages(cjEndSlot);
        return 0;
    }
    for (int k = cjFirstSlot; k < cjEndSlot; k++) {
        run.slot = k;
        run.image = cjSlot[k];
        // A valid starting point: channel of interest 0, no offset and 128 x 128, which fits in
        // the 256 x 256 image. The 8 x 8 tile likewise meets the divisible-by-8 rule, so each
        // check breaks one thing at a time.
        run.roi = vekCreateROI(0, 0, 0, 128, 128);
        run.tile = vekCreateTileInfo(tvekCheckedCallBack, NULL, 8, 8);
        if (run.roi && run.tile) cjCheckSlot(&run);
        vekDeleteROI(run.roi);
        vekDeleteTileInfo(run.tile);
    }
    cjReleaseArguments(row);
    cjReleaseImages(cjEndSlot);
    return run.result;
}

void cjBadArgsDescription(void)
{
    // Fixed text that touches no engine state, so it can be printed whether or not a run follows.
    tstWrite(CJ_FLAGS, " Test description:\n\n");
    tstWrite(CJ_FLAGS, "   The test sets bad arguments on entry to the tested function\n");
    tstWrite(CJ_FLAGS, "   and checks the vekGetErrStatus() value on exit from this function.\n");
    tstWrite(CJ_FLAGS, "   result = OK,  if the bad arguments are checked \n");
    tstWrite(CJ_FLAGS, "                 by the vekGetErrStatus() value,\n");
    tstWrite(CJ_FLAGS, "   result = FALSE, if the some bad argument is not checked \n");
    tstWrite(CJ_FLAGS, "                 by the vekGetErrStatus() value.\n\n");
}
