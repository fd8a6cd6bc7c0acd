/*
 * decblurkit.cpp - the shared part of the decimation-with-blur tests (see
 * decblurkit.h).
 */
#include "decblurkit.h"

#include "tst.h"
#include "robkit.h"

#include <string.h>

const char* const kDbkSilentHelp =
    "N: print all bugs onto the CON..., Y:         print  result compare Imadge to SUM and LST,only";

int dbkFlags(int silentIndex)
{
    return silentIndex == 1 ? ROB_QUIET : ROB_LOUD;
}

void DbkRun::detach()
{
    robDetach({src, resized, decimated, blurred});
}

void DbkRun::freeData()
{
    // The ROI fields are cleared first because both ROIs belong to the run and outlive the case.
    // Flag 2 then releases pixel data and leaves the headers standing.
    detach();
    VekImage* const all[4] = {src, resized, decimated, blurred};
    for (VekImage* img : all) vekDeallocate(img, 2);
}

VekImage* dbkHeader(int width, int height)
{
    return vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, VEK_ORIGIN_TL,
                                VEK_ALIGN_QWORD, width, height, NULL, NULL, NULL, NULL);
}

int dbkMake(VekROI** srcRoi, VekROI** dstRoi, std::initializer_list<DbkHeader> headers)
{
    *srcRoi = vekCreateROI(0, 0, 0, 4, 4);
    *dstRoi = vekCreateROI(0, 0, 0, 4, 4);
    int all = *srcRoi && *dstRoi;
    // A failed header does not end the loop, so each target pointer gets its result, null or not,
    // and the freeAll that dbkOpen calls has defined pointers to work on.
    for (const DbkHeader& h : headers) {
        *h.image = dbkHeader(h.width, h.height);
        if (!*h.image) all = 0;
    }
    return all;
}

void DbkRun::freeAll()
{
    // The images must let go of the ROIs before these are deleted below, or they would hold
    // dangling pointers. As the pointers are null afterwards, a second call frees nothing.
    detach();
    robFreePlain({&src, &resized, &decimated, &blurred});
    if (srcRoi) vekDeleteROI(srcRoi);
    if (dstRoi) vekDeleteROI(dstRoi);
    srcRoi = dstRoi = NULL;
}

void dbkNoMemory(void)
{
    tstWrite(ROB_LOUD, "\nNot enough memory for image header...\n");
}

int dbkReadFlags(int* flags, int* step)
{
    int silent = 1;
    // The silent mode is asked before the step, and a null step skips the second question. *flags
    // is written only after both reads succeeded.
    if (!tstReadSelect(&silent, "&tstSilentMode", "/N/Y", "Y", kDbkSilentHelp)
        || (step && !dbkReadStep(step)))
        return 0;
    *flags = dbkFlags(silent);
    return 1;
}

void dbkCountLine(int nTests)
{
    tstWrite(ROB_LOUD, "\nnTests = %d \n \n", nTests);
}

int dbkResult(int result)
{
    if (result == 1)
        tstSetResult(1, "Test successfull");
    else
        tstSetResult(0, "Test failed");
    return result;
}

void dbkRegister(const char* funcName, const char* testName, int (*body)(void),
                 const char* bodyName, const char* file, int line)
{
    tstRegisterTest(funcName, testName, "Algorithm", body, bodyName, file, line);
}

void fillChessboard(VekImage* image)
{
    double value = 1;
    if (image->depth == VEK_DEPTH_8U)
        value = 255;
    else if (image->depth == VEK_DEPTH_16U || image->depth == VEK_DEPTH_32F)
        value = 65535;
    VekROI* roi = vekCreateROI(0, 0, 0, 1, 1);
    if (!roi) return;
    image->roi = roi;
    int coi = 1, counter = 1;
    // Integer division drops partial cells: a width of 20 gives 2 columns, and pixels 16 to 19 are
    // not written.
    const int rows = image->height / 8, cols = image->width / 8;
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < cols; j++) {
            if ((i + j) & 1) {
                // With 3 channels the cells (0,1), (0,3) and (0,5) have counters 2, 4 and 6, which
                // select channel 2, channel 1 and, through 0, all channels.
                coi = image->nChannels == 1 ? 0 : counter % image->nChannels;
                vekSetROI(roi, coi, 8 * j, 8 * i, 8, 8);
                dbkSet(image, value);
            } else {
                // The first cell uses the starting channel 1; later even cells inherit coi from
                // the last odd cell.
                vekSetROI(roi, coi, 8 * j, 8 * i, 8, 8);
                dbkSet(image, 0);
            }
            counter++;
        }
    }
    // Detached before the delete so that the image keeps no pointer to a freed ROI.
    image->roi = NULL;
    vekDeleteROI(roi);
}

void dbkSetLayout(VekImage* image, int dataOrder, int nChannels, int depth, int width,
                  int height)
{
    const char* name = nChannels == 1 ? "GRAY" : "RGBA";
    image->nChannels = nChannels;
    image->alphaChannel = 0;
    // Both names are exactly four characters, so these fields hold no terminating zero and must
    // not be read as C strings.
    memcpy(image->colorModel, name, 4);
    memcpy(image->channelSeq, name, 4);
    image->depth = depth;
    image->dataOrder = dataOrder;
    image->width = width;
    image->height = height;
}

void dbkSet(VekImage* image, double value)
{
    if (image->depth == VEK_DEPTH_32F)
        vekSetFP(image, (float)value);
    else
        vekSet(image, (int)value);
}

void dbkSetWhole(VekImage* image, double value)
{
    VekROI* roi = image->roi;
    image->roi = NULL;
    dbkSet(image, value);
    image->roi = roi;
}

int dbkAllocate(VekImage* image, double value)
{
    if (image->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, (float)value);
    else
        vekAllocateImage(image, 1, (int)value);
    // The allocators' own results are not looked at; the data pointer decides.
    return image->imageData != NULL;
}

double dbkBackground(int depth)
{
    return depth == VEK_DEPTH_8U ? 0xFF : 0xFFFF;
}

int dbkDepthBits(int depth)
{
    return depth & ~(int)VEK_DEPTH_SIGN;
}

int dbkReadStep(int* step)
{
    int tries = 0;
    for (;;) {
        if (!tstReadInt(step, "&step", "33", " min 1<=step<=33")) return 0;
        if (*step >= 1 && *step <= 33) return 1;
        // A value out of range leads here, and the loop goes on only while tstReadRetry allows
        // another question.
        if (!tstReadRetry(&tries, "&step")) return 0;
    }
}
