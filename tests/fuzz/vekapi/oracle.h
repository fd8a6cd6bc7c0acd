// The oracle (oracle.cpp): the error handler the harness installs, and what
// it checks around each call.
#pragma once

#include "fuzz.h"

namespace vekapi {

// The handler vekRedirectError installs; it acts as gHandler says.
int fuzzHandler(int status, const char* func, const char* context, const char*, int);
// Right before the call: what a refusal must leave as it was is taken.
void beforeCall(Ctx& c);
// After the call: checks every promise and aborts on a broken one; whether
// the call was refused. wholeImage: the entry takes the whole image whatever
// its ROI, so that a plain image's bytes outside the ROI are its to write.
bool afterCall(Ctx& c, bool jumped, bool crossed, bool wholeImage);

} // namespace vekapi
