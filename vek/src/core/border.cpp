/*
 * border.cpp - border modes of an image's sides.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"

extern "C" {

// Bit s of border selects entry s of both arrays: 5 (binary 101) sets sides 0 and 2 and leaves 1
// and 3 alone. Every check precedes the first write, so a refused call changes nothing; border 0
// passes and sets nothing.
VEK_API void vekSetBorderMode(VekImage* image, int mode, int border, int constVal)
VEK_ENTRY {
    vk::Call call("vekSetBorderMode");
    if (!image) {
        VEK_RAISE(call, vk::kStsBadArg, "image == NULL");
        return;
    }
    if (mode < VEK_BORDER_CONSTANT || mode > VEK_BORDER_WRAP) {
        VEK_RAISE(call, vk::kStsBadArg, "mode is not a border mode");
        return;
    }
    if (border & ~VEK_SIDE_ALL) {
        VEK_RAISE(call, vk::kStsBadArg, "border names no side");
        return;
    }
    for (int side = 0; side < 4; side++) {
        if (!(border & (1 << side))) continue;
        image->BorderMode[side] = mode;
        image->BorderConst[side] = constVal;
    }
} VEK_EXIT

} // extern "C"
