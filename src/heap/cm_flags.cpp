/*
 * cm_flags.cpp - list texts and flag sets: a data-set test names the depths,
 * orders, channel counts, alignments, tilings and masks it covers as bits
 * over a list text, and expands them into library values here.
 */
#include "cm_misc.h"
#include "tstcore.h"
#include "tstread.h"
#include "tststr.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Turns list texts into positions, bit masks and library constants, and constants back into text.
// A list begins with its own separator character; tvekListEntry walks the entries after it, and
// the lookups built on it number them from 0. Entry i becomes bit 1 << i, and the expanders built
// on flagsToList read place i of a table for the library value of that bit. The readers that test
// tvekGetAutoData convert the default themselves when it is set and ask through the tst functions
// otherwise.
#define MISC_FILE "cm_misc"

// Copies the entry at the cursor into dst, which needs TVEK_ENTRY_SIZE characters, and moves the
// cursor past the entry and one separator. An empty entry gives 0 just as the end of the text
// does, so a loop on the result stops there: in ",a,,b" the entry b is not reached.
int tvekListEntry(const char** cursor, int separator, char* dst)
{
    const char* p = *cursor;
    int n = 0;
    dst[0] = '\0';
    if (!p) return 0;
    while (*p && *p != separator) {
        // A longer entry is cut, but the cursor still passes all of it, so the next call starts at
        // the next entry.
        if (n < TVEK_ENTRY_SIZE - 1) dst[n++] = *p;
        ++p;
    }
    dst[n] = '\0';
    if (*p == separator) ++p;
    *cursor = p;
    return n > 0;
}

// In ",8u,16u" index 1 gives "16u". An index past the end gives NULL, and dst has then been
// overwritten.
char* tvekCaseName(const char* list, int index, char* dst)
{
    if (!list || !*list || index < 0) return NULL;
    const char* cursor = list + 1;
    for (int i = 0; tvekListEntry(&cursor, list[0], dst); ++i)
        if (i == index) return dst;
    return NULL;
}

/* Position of name among the entries of list, or -1. */
static int findEntry(const char* list, const char* name)
{
    if (!list || !*list) return -1;
    char entry[TVEK_ENTRY_SIZE];
    const char* cursor = list + 1;
    for (int i = 0; tvekListEntry(&cursor, list[0], entry); ++i)
        if (strcmp(entry, name) == 0) return i;
    return -1;
}

// On failure *index keeps its old value. A NULL name is looked up as "", which matches nothing
// because an empty entry ends the search.
int tvekCaseSet(int* index, const char* list, const char* name)
{
    int i = findEntry(list, name ? name : "");
    if (i < 0) {
        char message[TVEK_TEXT_SIZE];
        snprintf(message, sizeof message, "Undefined case %s", name ? name : "");
        tvekError(TST_ERR_KEYFORMAT, "tvekCaseSet", message, MISC_FILE, 912);
        return 0;
    }
    *index = i;
    return 1;
}

// The names use the list's separator but have no leading one. With list ",1u,8u,16u" and names
// "8u,16u" the positions 1 and 2 give 2 | 4 = 6. No names or no list is a success with mask 0;
// after an unknown name the mask keeps the bits found before it.
int tvekBitSet(int* mask, const char* list, const char* names)
{
    *mask = 0;
    if (!names || !list || !*list) return 1;
    char name[TVEK_ENTRY_SIZE];
    const char* cursor = names;
    while (tvekListEntry(&cursor, list[0], name)) {
        int i = findEntry(list, name);
        if (i < 0) {
            char message[TVEK_TEXT_SIZE];
            snprintf(message, sizeof message, "Undefined bit %s", names);
            tvekError(TST_ERR_KEYFORMAT, "tvekBitSet", message, MISC_FILE, 942);
            return 0;
        }
        *mask |= 1 << i;
    }
    return 1;
}

/* Depth bits 1, 2, 4, ... 64 in list order. */
static const int depthCodes[7] = {
    VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_8S,
    VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F
};
// Runs parallel to depthCodes: a name and its code must stay at the same place.
static const char* const depthNames[7] = {
    "1u", "8u", "16u", "8s", "16s", "32s", "32f"
};

int tvekDepthFromName(const char* name)
{
    for (int i = 0; i < 7; ++i)
        if (strcmp(name, depthNames[i]) == 0) return depthCodes[i];
    return 0;
}

// Takes a single bit; a combination such as 3 matches no place and gives 0.
int tvekDepthFromFlag(int flag)
{
    for (int i = 0; i < 7; ++i)
        if (flag == 1 << i) return depthCodes[i];
    return 0;
}

int tvekOrderFromFlag(int flag)
{
    return flag == 2 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
}

// A negative count marks an alpha channel: flag 4 gives -4, which tvekChannelFlagText prints as
// "ac=4", while tvekChannelFlagsToList gives a plain 4.
int tvekChannelsFromFlag(int flag)
{
    switch (flag) {
    case 1: return 1;
    case 2: return 3;
    case 4: return -4;
    }
    return 0;
}

char* tvekDepthFlagsText(int flags)
{
    // All seven names with their commas take 24 characters. The comma test below relies on the new
    // string being empty.
    char* text = tvekTempString(64);
    if (!text) return NULL;
    for (int i = 0; i < 7; ++i) {
        if (!(flags & (1 << i))) continue;
        if (text[0]) strcat(text, ",");
        strcat(text, depthNames[i]);
    }
    return text;
}

const char* tvekOrderFlagText(int flag)
{
    switch (flag) {
    case 1: return "pixel";
    case 2: return "plane";
    }
    return "";
}

char* tvekChannelFlagText(int flag)
{
    char* text = tvekTempString(16);
    if (!text) return NULL;
    int channels = tvekChannelsFromFlag(flag);
    if (channels > 0)
        snprintf(text, 17, "nc=%d", channels);
    else if (channels < 0)
        snprintf(text, 17, "ac=%d", -channels);
    return text;
}

/* Values of the set bits among the first count bits, in bit order. */
static int flagsToList(int* values, int flags, const int* table, int count)
{
    // The caller's array needs room for count values, since every bit may be set.
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (flags & (1 << i)) values[n++] = table[i];
    return n;
}

int tvekDepthFlagsToList(int* values, int flags)
{
    return flagsToList(values, flags, depthCodes, 7);
}

int tvekOrderFlagsToList(int* values, int flags)
{
    static const int orders[2] = { VEK_DATA_ORDER_PIXEL, VEK_DATA_ORDER_PLANE };
    return flagsToList(values, flags, orders, 2);
}

int tvekAlignFlagsToList(int* values, int flags)
{
    static const int aligns[4] = { 4, 8, 16, 32 };
    return flagsToList(values, flags, aligns, 4);
}

int tvekChannelFlagsToList(int* values, int flags)
{
    static const int channels[3] = { 1, 3, 4 };
    return flagsToList(values, flags, channels, 3);
}

int tvekTilingFlagsToList(int* values, int flags)
{
    /* nn, tn, nt, tt: the source's tiling changes last. */
    static const int order[4] = { 1, 4, 2, 8 };
    int n = 0;
    // The flags themselves are the values here: flags 15 give 1, 4, 2, 8.
    for (int i = 0; i < 4; ++i)
        if (flags & order[i]) values[n++] = order[i];
    return n;
}

// Unsigned depths, 32f and unknown depths share the 0 at the end; for 32f tvekDepthMax sets the
// upper end at 1.
int tvekDepthMin(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8S:  return -128;
    case VEK_DEPTH_16S: return -32768;
    case VEK_DEPTH_32S: return INT32_MIN;
    }
    return 0;
}

int tvekDepthMax(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U:  return 1;
    case VEK_DEPTH_8U:  return 255;
    case VEK_DEPTH_16U: return 65535;
    case VEK_DEPTH_8S:  return 127;
    case VEK_DEPTH_16S: return 32767;
    case VEK_DEPTH_32S: return INT32_MAX;
    case VEK_DEPTH_32F: return 1;
    }
    return 0;
}

/* ---- Parameter readers ------------------------------------------------------ */

int tvekReadSelect(int* index, const char* name, const char* choices,
                   const char* def, const char* help)
{
    // The default goes through the list as a typed name would, so one that is not among the
    // choices is an error.
    if (tvekGetAutoData()) return tvekCaseSet(index, choices, def);
    return tstReadSelect(index, name, choices, def, help);
}

int tvekReadText(char* buffer, int size, const char* name, const char* def,
                 const char* help)
{
    if (tvekGetAutoData()) {
        /* Always terminated inside the caller's buffer. */
        if (size > 0) StringCopy(buffer, def ? def : "", size);
        return 1;
    }
    return tstReadText(buffer, size, name, def, help);
}

int tvekReadDouble(double* value, const char* name, const char* def,
                   const char* help)
{
    if (tvekGetAutoData()) return tvekTextToDouble(value, def);
    return tstReadDouble(value, name, def, help);
}

int tvekReadFlags(int* mask, const char* name, const char* choices,
                  const char* def, const char* help)
{
    return tstReadBits(mask, name, choices, def, help);
}

int tvekTextToInt(int* value, const char* text)
{
    *value = text ? atoi(text) : 0;
    return 1;
}

int tvekTextToFloat(float* value, const char* text)
{
    *value = text ? (float)atof(text) : 0.0f;
    return 1;
}

int tvekTextToDouble(double* value, const char* text)
{
    *value = text ? atof(text) : 0.0;
    return 1;
}
