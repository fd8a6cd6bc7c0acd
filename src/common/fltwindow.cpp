/*
 * fltwindow.cpp - the most rows and columns of a window that libvek's
 * neighbourhood filters hold within the budgets they state.
 */
#include "fltwindow.h"

#include <string.h>

/* The rank filters keep one window's rows (and the median its cells too)
   in 4-byte elements for four channels, within 1 GiB less 16 bytes. */
static const int64_t fltRankBytes = ((int64_t)1 << 30) - 16;

static int fltIsRank(const char* function, int* median)
{
    *median = strcmp(function, "vekMedianFilter") == 0;
    return *median || strcmp(function, "vekMaxFilter") == 0
           || strcmp(function, "vekMinFilter") == 0;
}

int fltWindowMostRows(const char* function)
{
    int median = 0;
    if (!fltIsRank(function, &median)) return FLT_MAX_WINDOW;
    /* the rows of one column within the rank filters' budget */
    return (int)((fltRankBytes / 4 - 4 * (median ? 5 : 1)) / (4 + median));
}

/* The blur's column sums (8 bytes for each of four channels) over a span of
   up to 2^20 pixels and the window's width stay within 1 GB; the rank
   filters' buffers for one window within their budget. */
int64_t fltWindowMostCols(const char* function, int64_t nRows)
{
    int64_t most = FLT_MAX_WINDOW / nRows;
    int median = 0;
    if (strcmp(function, "vekBlur") == 0) {
        const int64_t sums = ((int64_t)1 << 30) / (4 * 8) - ((int64_t)1 << 20);
        if (sums < most) most = sums;
    } else if (fltIsRank(function, &median)) {
        const int64_t perCol = 4 * (4 * nRows + (median ? 5 : 1) * 4 + median * nRows);
        const int64_t rank = fltRankBytes / perCol;
        if (rank < most) most = rank;
    }
    return most;
}
