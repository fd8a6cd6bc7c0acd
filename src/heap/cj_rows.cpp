/*
 * cj_rows.cpp - hand-written bad-argument cases as table rows (cj_rows.h).
 */
#include "cj_rows.h"
#include "cj_images.h"

#include <string.h>

/* The row being run, for the call that cjCaseCall makes; cases run on the
   main thread alone. */
static CjRowCall cjrowsCall;
// Holds the current row's arguments between cjRunRows and cjrowsTrampoline, so nArgs and each
// changed argument number must stay within CJ_ROW_MAX_ARGS.
static double cjrowsArgs[CJ_ROW_MAX_ARGS];

// Adapts the row's call to cjCaseCall, which takes a function of the run alone; the call and its
// arguments therefore travel through the statics above.
static void cjrowsTrampoline(CjBadArgsRun* run) { cjrowsCall(run, cjrowsArgs); }

// Codes not listed fall through to the ROI height, and both ROI sizes need an image whose roi is
// set.
int* cjRowField(VekImage* image, int field)
{
    switch (field) {
    case CJ_DEPTH: return &image->depth;
    case CJ_DATAORDER: return &image->dataOrder;
    case CJ_NCHANNELS: return &image->nChannels;
    case CJ_ALPHACHANNEL: return &image->alphaChannel;
    case CJ_ORIGIN: return &image->origin;
    case CJ_ROI_WIDTH: return &image->roi->width;
    default: return &image->roi->height;
    }
}

static void cjrowsLine(CjBadArgsRun* run, const CjRowLine* line)
{
    switch (line->field) {
    case CJ_ROW_ARG: cjCaseLine(run, line->format, (int)cjrowsArgs[line->image]); break;
    case CJ_ROW_ARGF: cjCaseLine(run, line->format, cjrowsArgs[line->image]); break;
    case CJ_ROW_ADDRESS: cjCaseLine(run, line->format, (void*)run->img[line->image]); break;
    case CJ_ROW_TEXT: cjCaseLine(run, "%s", line->format); break;
    default: cjCaseLine(run, line->format, *cjRowField(run->img[line->image], line->field));
    }
}

void cjRunRows(CjBadArgsRun* run, const CjRow* rows, int nRows, const double* valid,
               int nArgs, CjRowCall call)
{
    cjrowsCall = call;
    for (int r = 0; r < nRows; r++) {
        const CjRow* row = &rows[r];
        // Restarting from the valid values keeps a change to its own row: with valid {0} and a
        // change {0, 2} this call gets 2 and the next row gets 0 again.
        memcpy(cjrowsArgs, valid, sizeof(double) * nArgs);
        for (int a = 0; a < row->nArgs; a++) cjrowsArgs[row->args[a].arg] = row->args[a].value;
        for (int s = 0; s < row->nSets; s++) {
            VekImage* image = run->img[row->sets[s].image];
            if (row->sets[s].field == CJ_DATAORDER)
                cjSetDataOrder(image, row->sets[s].value);
            else
                *cjRowField(image, row->sets[s].field) = row->sets[s].value;
        }
        // Printed after the sets and changes, so the lines show what the call receives.
        for (int l = 0; l < row->nLines; l++) cjrowsLine(run, &row->lines[l]);
        cjCaseCall(run, cjrowsTrampoline);
    }
}
