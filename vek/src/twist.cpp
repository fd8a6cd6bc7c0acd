/*
 * twist.cpp - integer colour-twist records.
 *
 * A twist is sixteen ints - a 3 x 4 matrix row by row in the first twelve -
 * and a scaling value, the number of bits each twisted sum is shifted right.
 * Callers may keep records of this layout themselves and rewrite them in
 * place, so the record holds nothing else.
 */
#include "vek.h"
#include "error.h"
#include "memory.h"

#include <cstring>

namespace {

bool checkTwist(vk::Call& call, const int* data, int scalingValue)
{
    const char* bad = nullptr;
    if (!data) bad = "data == NULL";
    else if (scalingValue < 0 || scalingValue > 31) bad = "scalingValue is not 0..31";
    if (bad) VEK_RAISE(call, vk::kStsBadArg, bad);
    return !bad;
}

} // namespace

extern "C" {

VEK_API VekColorTwist* vekCreateColorTwist(const int* data, int scalingValue)
{
    vk::Call call("vekCreateColorTwist");
    if (!checkTwist(call, data, scalingValue)) return nullptr;
    VekColorTwist* twist = (VekColorTwist*)vk::allocate(call, sizeof(VekColorTwist));
    if (!twist) return nullptr;
    std::memcpy(twist->data, data, sizeof(twist->data));
    twist->scalingValue = scalingValue;
    return twist;
}

VEK_API void vekSetColorTwist(VekColorTwist* cTwist, const int* data, int scalingValue)
{
    vk::Call call("vekSetColorTwist");
    if (!cTwist) {
        VEK_RAISE(call, vk::kStsBadArg, "cTwist == NULL");
        return;
    }
    if (!checkTwist(call, data, scalingValue)) return;
    std::memcpy(cTwist->data, data, sizeof(cTwist->data));
    cTwist->scalingValue = scalingValue;
}

/* NULL is no twist and nothing to do, as free(NULL). */
VEK_API void vekDeleteColorTwist(VekColorTwist* cTwist)
{
    vk::release(cTwist);
}

} // extern "C"
