/*
 * cmfnames.cpp - texts, names and index tables of the colour median filter
 * tests.
 */
#include "cmfnames.h"
#include "vek.h"

#include <string.h>

// Turns small integer codes into the words and names the colour median filter tests print, and
// data-set index fields into depths, orders, alignments and colour formats. Nothing is kept
// between calls, so they may come in any order; an unknown code gives NULL from the text lookups
// and -1 from the index ones. A text's position in this first table is its code, so inserting or
// moving an entry shifts the CMF_ codes that callers pass.
static const char* const cmfTexts[] = {
    "OK",
    "FAIL",
    "UNDEF",
    "YES",
    "NO",
    "Result",
    "\n\nERROR - ",
    "Bad parameter",
    "Not enough memory",
    "Can't be created",
    "Can't be executed",
    "\n\nWARNING - ",
    "%sData set element with number %d isn't available !\n",
    "/Default/D/d/Custom/C/c/Number/N/n",
    "Default",
    "Test mode: Default, Custom or Number of data set element",
    "/None/N/n/Short/S/s/Full/F/f",
    "Full",
    "Mode of information output: Full, Short or None(no errors info)",
    "/RandTime/t/StartPoint/p",
    "RandTime",
    "Mode of generating of a random value (by time or start point value)",
};

const char* cmfText(int code)
{
    // The limit follows the table's own length, now 22 entries, so codes 0 to 21 pass and
    // appending a text needs no change here.
    if (code < 0 || code >= (int)(sizeof cmfTexts / sizeof cmfTexts[0])) return nullptr;
    return cmfTexts[code];
}

namespace {

struct Named {
    int value;
    const char* name;
};

const char* const modelNames[] = {"RGB", "GRAY", "HSV", "HLS", "XYZ",
                                  "YUV", "YCr",  "YCC", "LUV"};
const char* const seqNames[] = {"G",   "GRAY", "BGR", "BGRA", "RGB", "RGBA", "HSV",
                                "HLS", "XYZ",  "YUV", "YCr",  "YCC", "LUV"};
const char* const fourCharNames[] = {"G", "RGB", "BGR", "RGBA", "BGRA", "GRAY"};

const Named depthNames[] = {{VEK_DEPTH_1U, "1U"},   {VEK_DEPTH_8U, "8U"},
                            {VEK_DEPTH_8S, "8S"},   {VEK_DEPTH_16U, "16U"},
                            {VEK_DEPTH_16S, "16S"}, {VEK_DEPTH_32S, "32S"},
                            {VEK_DEPTH_32F, "32F"}};
const Named orderNames[] = {{0, "PIXEL"}, {1, "PLANE"}};
const Named originNames[] = {{0, "TL"}, {1, "BL"}};
const Named alignNames[] = {{4, "4"}, {8, "8"}, {16, "16"}, {32, "32"}};
const Named ditherNames[] = {
    {1, "NONE"}, {2, "FS"}, {4, "JJH"}, {8, "STUCKEY"}, {16, "BAYER"}};
const Named palConvNames[] = {{0, "NONE"}, {1, "POPULATE"}, {2, "MEDCUT"}};

// The table length is deduced from the argument, so entries can be added without a count; the
// first matching value wins.
template <size_t N>
const char* lookup(const Named (&table)[N], int value)
{
    for (const Named& n : table)
        if (n.value == value) return n.name;
    return nullptr;
}

/* The name whose four characters, zero-padded, are the int's bytes. */
const char* fourCharName(int value)
{
    // Comparing bytes as they lie in memory makes the match independent of byte order. All four
    // bytes count because "GRAY" leaves no room for a terminator, while "G" matches only when the
    // other three are zero.
    char field[4];
    memcpy(field, &value, 4);
    for (const char* name : fourCharNames) {
        char padded[4] = {0, 0, 0, 0};
        memcpy(padded, name, strlen(name));
        if (memcmp(padded, field, 4) == 0) return name;
    }
    return nullptr;
}

}  // namespace

// For the name-table kinds the value is ignored and the kind alone picks the text: 10 gives
// seqNames[0], "G", and 22 gives seqNames[12], "LUV". Kind 9 lies between the two ranges and
// reaches the switch.
const char* cmfAttrName(int kind, int value)
{
    if (kind >= 0 && kind <= 8) return modelNames[kind];
    if (kind >= 10 && kind <= 22) return seqNames[kind - 10];
    switch (kind) {
    case 9: case 23: return fourCharName(value);
    case 24: return lookup(depthNames, value);
    case 25: return lookup(orderNames, value);
    case 26: return lookup(originNames, value);
    case 27: return lookup(alignNames, value);
    case 28: return lookup(ditherNames, value);
    case 29: return lookup(palConvNames, value);
    }
    return nullptr;
}

int cmfDepthByIndex(int index)
{
    static const int depths[] = {VEK_DEPTH_1U,  VEK_DEPTH_8U,  VEK_DEPTH_8S, VEK_DEPTH_16U,
                                 VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};
    return index >= 0 && index < 7 ? depths[index] : -1;
}

int cmfOrderByIndex(int index)
{
    return index == 0 || index == 1 ? index : -1;
}

int cmfAlignByIndex(int index)
{
    static const int aligns[] = {4, 8, 16, 32};
    return index >= 0 && index < 4 ? aligns[index] : -1;
}

// Writes all four bytes, so nothing of a longer earlier name survives: "BGR" over "RGBA" leaves B,
// G, R, 0. A NULL field is skipped, which lets callers leave out either name.
static void copyField(char* field, const char* name)
{
    if (!field) return;
    size_t i = 0;
    for (; i < 4 && name[i]; ++i) field[i] = name[i];
    for (; i < 4; ++i) field[i] = 0;
}

int cmfColorFormat(int index, int* nChannels, int* alphaChannel, char* colorModel,
                   char* channelSeq)
{
    static const struct { int channels, alpha; const char* seq; } formats[] = {
        {3, 0, "RGB"}, {4, 4, "RGBA"}, {3, 0, "BGR"}, {4, 4, "BGRA"}};
    // The index is checked before the first write, which keeps the outputs untouched on failure.
    if (index < 0 || index > 3) return -1;
    if (nChannels) *nChannels = formats[index].channels;
    if (alphaChannel) *alphaChannel = formats[index].alpha;
    copyField(colorModel, "RGB");
    copyField(channelSeq, formats[index].seq);
    return formats[index].channels;
}
