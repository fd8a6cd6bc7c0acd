/*
 * cmfsets.cpp - the reads that the two colour median filter tests share
 * (cmfsets.h).
 */
#include "tst.h"
#include "cmfsets.h"

#include <stdint.h>

int cmfReadTestMode(int* mode)
{
    return tstReadSelect(mode, "&__TestMode", cmfText(CMF_TEST_MODE), cmfText(CMF_TEST_MODE + 1),
                         cmfText(CMF_TEST_MODE + 2));
}

int cmfReadSetNumber(int* info, int* first, int* last)
{
    int number = 0;
    if (!tstReadWithin(&number, "&TestMode", "0", "Number of data set element (0 - all elements)", 0,
                       5, "a data set element is 0 (all of them) to 5"))
        return 0;
    // For 0 only info is written, so the caller must have set first and last to the full range
    // beforehand; 3 sets both to 3.
    if (number == 0) *info = CMF_INFO_SHORT;
    else {
        *info = CMF_INFO_FULL;
        *first = *last = number;
    }
    return 1;
}

int cmfReadRandStart(void)
{
    int rm = 0;
    if (!tstReadSelect(&rm, "&__RandStartMode", cmfText(CMF_RANDOM_START),
                       cmfText(CMF_RANDOM_START + 1), cmfText(CMF_RANDOM_START + 2)))
        return 0;
    // Only answers 2 and 3 ask for a seed; the others take the clock mode, where the 0 passed is
    // just a filler.
    if (rm == 2 || rm == 3) {
        int seed = 0;
        if (!tstReadInt(&seed, "&__RandStartPoint", "0", "Seed for random-number generation"))
            return 0;
        cmfSetSeedMode(CMF_SEED_GIVEN, seed);
    } else {
        cmfSetSeedMode(CMF_SEED_CLOCK, 0);
    }
    return 1;
}

static int cmfImageFits(int w, int h)
{
    // Both layouts must fit. The cast comes before the product because a width of 600000000 times
    // 4 is 2400000000, more than an int holds.
    return tstLayoutFits((int64_t)w * 4, h, 32, 1, 32) && tstLayoutFits(w, h, 32, 4, 32);
}

int cmfReadSides(int* width, int* height, const char* wDef, const char* hDef)
{
    static const TstSides sides = {"&width", NULL, "Width of the image", "&height", NULL,
                                   "Height of the image", "an image side is 1 or more",
                                   "an image", "four 32-bit channels", cmfImageFits, 1};
    // The shared table is constant and lacks the defaults, so a local copy takes this caller's two
    // texts.
    TstSides s = sides;
    s.wDef = wDef;
    s.hDef = hDef;
    return tstReadSides(width, height, &s);
}
