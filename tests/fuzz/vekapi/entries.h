// The table of entry points (entries.cpp).
#pragma once

#include "fuzz.h"

namespace vekapi {

struct Entry {
    const char* name;
    void (*run)(Ctx&);
};

extern const Entry kEntries[];
extern const unsigned kEntryCount;

} // namespace vekapi
