/*
 * cmaawalk.h - what the monadic and dyadic arithmetic and logic tests
 * (cmaamona.cpp, cmaadyad.cpp) read and walk alike: the algorithm
 * settings with the autoData answer, a picture name, the data-order, mask
 * and tiling flags with the test number, and the walk of data order,
 * tiling, mask and layout for one depth.
 */
#ifndef CMAAWALK_H
#define CMAAWALK_H

#include "cmaacase.h"

/* The algorithm settings, then "&autoData" (the last answer as default),
   which it sets; 0 when a read gave none. */
int aaReadAutoData(int* autoData);

/* Reads a picture name (picture, of size bytes, the default) and keeps
   the answer in picture only when a value came. A name that an image
   definition cannot take as pict=NAME (none, or more than one word) is
   refused at its question. */
int aaReadPicture(char* picture, int size, const char* name, const char* help);

/* "_dataOrderFlags", "_maskFlags", "_tilingFlags" and the test number; 0
   when a read gave none. An empty set of flags is refused at its question:
   the walk would have no layout to run. */
int aaReadLayoutFlags(int* orderFlags, int* maskFlags, int* tilingFlags);

/* For each selected data order, tiling and mask, in that nesting, the
   layouts 0..cases-1 (the heading due again at each mask): prepare (o, t,
   m, c) gives CASE_READY, then check () says whether to go on, CASE_STOP
   ends the walk, and anything else frees the images (release ()). Gives 0
   once the walk was stopped. */
template <class Prepare, class Check, class Release>
int aaWalkLayouts(int orderFlags, int tilingFlags, int maskFlags, int cases, int* heading,
                  Prepare&& prepare, Check&& check, Release&& release)
{
    int going = 1;
    for (int o = 0; going && o < 2; ++o) {
        if (!(orderFlags & (1 << o))) continue;
        for (int t = 0; going && t < 4; ++t) {
            if (!(tilingFlags & (1 << t))) continue;
            for (int m = 0; going && m < 2; ++m) {
                if (!(maskFlags & (1 << m))) continue;
                *heading = 1;
                for (int c = 0; going && c < cases; ++c) {
                    int prepared = prepare(o, t, m, c);
                    if (prepared == CASE_READY)
                        going = check();
                    else if (prepared == CASE_STOP)
                        going = 0;
                    else
                        release();
                }
            }
        }
    }
    return going;
}

#endif
