// The table of entry points (entries.cpp).
#pragma once

#include "fuzz.h"

namespace vekapi {

struct Entry {
    const char* name;
    void (*run)(Ctx&);
    // The call takes the whole image whatever its ROI: it may write a plain
    // image's bytes outside the ROI, and its walk crosses all of a tiled
    // image's tiles.
    bool whole = false;
};

// A row of the table whose call takes the whole image.
inline Entry wholeImage(Entry e)
{
    e.whole = true;
    return e;
}

extern const Entry kEntries[];
extern const unsigned kEntryCount;

// An input names its entry by a key of the entry's name, not by its place in
// the table, so that an input reaches the same entry however the table
// changes: the four bytes after the handler's, least significant first.
uint32_t entryKey(const char* name);
// The entry whose key is key; for a key no entry has (a mutated one), the
// entry with the next key above it, round to the lowest, so that every value
// picks an entry. *exact says which.
unsigned entryOf(uint32_t key, bool* exact = nullptr);
// The entry of that name, or -1.
int entryNamed(const char* name);

} // namespace vekapi
