/*
 * cjbmcase.cpp - the moment-order cases of the moment bad-argument tests
 * (cjbmcase.h).
 */
#include "cjbmcase.h"

typedef struct CjbmcaseRow {
    int coi;      /* written to image 0's ROI first; -1: left alone */
    int m, n;
    int showCoi, showM, showN;
} CjbmcaseRow;

static const CjbmcaseRow cjbmcaseRows[6] = {
    {0, 1, 1, 1, 0, 0},
    {1, -1, 1, 0, 1, 0},
    {-1, 1, -1, 0, 0, 1},
    {-1, 4, 1, 0, 1, 0},
    {-1, 1, 4, 0, 0, 1},
    {-1, 2, 2, 0, 1, 1},
};

/* cjCaseCall takes the call alone: the orders of the case wait here. */
static void (*cjbmcaseCall)(CjBadArgsRun* run, int m, int n);
static int cjbmcaseM, cjbmcaseN;

static void cjbmcaseCallOrders(CjBadArgsRun* run) { cjbmcaseCall(run, cjbmcaseM, cjbmcaseN); }

int cjbMomentTest(const CjBadArgsDef* def, const char* description)
{
    if (!tstRegisterTest(def->funcName, description, "BadArgs", def->body, def->bodyName,
                         def->file, def->line))
        return TST_UNDEF;
    return cjBadArgsBody(def);
}

void cjbMomentOrderCases(CjBadArgsRun* run, int first,
                         void (*call)(CjBadArgsRun* run, int m, int n))
{
    for (int c = first; c < 6; c++) {
        const CjbmcaseRow* row = &cjbmcaseRows[c];
        if (row->coi >= 0 && run->img[0] && run->img[0]->roi) run->img[0]->roi->coi = row->coi;
        if (row->showCoi) cjCaseLine(run, "image->roi->coi = %2d\n", row->coi);
        if (row->showM) cjCaseLine(run, "m = %2d\n", row->m);
        if (row->showN) cjCaseLine(run, "n = %2d\n", row->n);
        cjbmcaseCall = call;
        cjbmcaseM = row->m;
        cjbmcaseN = row->n;
        cjCaseCall(run, cjbmcaseCallOrders);
    }
}
