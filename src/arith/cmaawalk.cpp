/*
 * cmaawalk.cpp - the reads that the monadic and dyadic arithmetic and
 * logic tests share (cmaawalk.h).
 */
#include "tst.h"
#include "cm_misc.h"
#include "cm_algo.h"
#include "cmaawalk.h"
#include "cm_indef.h"

#include <stdio.h>
#include <string>
#include <vector>

// Asks the questions that the arithmetic tests have in common, in a fixed order, and passes a
// reader's 0 straight back so that nothing after the unanswered question is asked or set. Values
// go into the caller's variables, which also supply the defaults for autoData and the picture.
// aaReadPicture gives aaCheckPicture to the bound text reader, so a name is tried inside a
// pict=NAME definition while its question is still open.
int aaReadAutoData(int* autoData)
{
    if (!tvekReadAlgoSettings()) return 0;
    if (!tstReadSelect(autoData, "&autoData", "/n/y", *autoData ? "y" : "n",
                       "Set default data (without input) or not"))
        return 0;
    tvekSetAutoData(*autoData);
    return 1;
}

/* A picture the source image's definition (pict=NAME) cannot read would
   have every definition built from it refused, naming the definition. */
static int aaCheckPicture(const char* text, const void*, char* item, int itemSize, char* reason,
                          int reasonSize)
{
    std::string definition = std::string("pict=") + text;
    if (tvekImageDefReadable(definition.c_str(), reason, reasonSize)) return 1;
    snprintf(item, (size_t)itemSize, "%s", text);
    // Replaces the reason tvekImageDefReadable gave with the picture rule itself. The limit shown
    // is one below TVEK_DEF_PICT_SIZE.
    snprintf(reason, (size_t)reasonSize,
             "a picture is one word of 1 to %d characters, which the images' definitions"
             " take as pict=NAME",
             TVEK_DEF_PICT_SIZE - 1);
    return 0;
}

int aaReadPicture(char* picture, int size, const char* name, const char* help)
{
    // Read into a buffer of its own, because picture serves as the default during the question and
    // must stay unchanged when no value came.
    std::vector<char> answer(size);
    if (!tstReadBoundText(answer.data(), size, name, picture, help, tstReadText, aaCheckPicture,
                          NULL))
        return 0;
    StringCopy(picture, answer.data(), size);
    return 1;
}

int aaReadLayoutFlags(int* orderFlags, int* maskFlags, int* tilingFlags)
{
    return tstReadSomeBits(orderFlags, "_dataOrderFlags", TVEK_ORDER_LIST, "pixel,plane",
                           "data order flags to test", "data order") &&
           tstReadSomeBits(maskFlags, "_maskFlags", TVEK_MASK_LIST, "n,y", "mask flags to test",
                           "mask choice") &&
           tstReadSomeBits(tilingFlags, "_tilingFlags", TVEK_TILING_LIST, "nn,nt,tn,tt",
                           "Tiling flags to test", "tiling") &&
           tvekReadTestNumber();
}
