/*
 * tplimage.cpp - work images made after a template.
 */
#include "tplimage.h"

#include <string.h>

namespace {

// Builds a new image from a flag word and an optional template. The small resolvers settle one
// property each in the same order: the flag, then the template, then a fixed default.
// tplColorFormat does this for the channels and names, with the codes looked up in tplColorCodes.
// tplCreateImage makes the ROI first, then the header, then the data, and a failing step releases
// what the earlier ones made before returning null.
struct ColorCode {
    int code;
    int nChannels;
    const char* model;
    const char* seq;
};

const ColorCode tplColorCodes[] = {
    {0x10, 1, "GRAY", "G"}, {0x20, 3, "RGB", "BGR"}, {0x30, 3, "RGB", "RGB"},
    {0x40, 3, "HSV", "HSV"}, {0x50, 3, "HLS", "HLS"}, {0x60, 3, "XYZ", "XYZ"},
    {0x70, 3, "YUV", "YUV"}, {0x80, 3, "YCr", "YCr"}, {0x90, 3, "YCC", "YCC"},
};

const ColorCode* findColorCode(int flags)
{
    for (const ColorCode& c : tplColorCodes)
        if (c.code == (flags & TPL_COLOR_MASK)) return &c;
    // No colour bits, or a code outside the table such as 0xA0, ends here and leaves the choice to
    // the template or the default.
    return nullptr;
}

}  // namespace

int tplDepth(const VekImage* tpl, tplImageFlags flags)
{
    static const int depths[8] = {0, VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                  VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};
    int code = flags & TPL_DEPTH_MASK;
    // The mask lets through 0 to 15 but the table ends at 7, so the range test also guards the
    // index; 8 to 15 act like 0.
    if (code >= 1 && code <= 7) return depths[code];
    return tpl ? tpl->depth : VEK_DEPTH_8U;
}

int tplDataOrder(const VekImage* tpl, tplImageFlags flags)
{
    if (flags & TPL_PIXEL_ORDER) return VEK_DATA_ORDER_PIXEL;
    if (flags & TPL_PLANE_ORDER) return VEK_DATA_ORDER_PLANE;
    return tpl ? tpl->dataOrder : VEK_DATA_ORDER_PIXEL;
}

int tplOrigin(const VekImage* tpl, tplImageFlags flags)
{
    if (flags & TPL_ORIGIN_TL) return VEK_ORIGIN_TL;
    if (flags & TPL_ORIGIN_BL) return VEK_ORIGIN_BL;
    return tpl ? tpl->origin : VEK_ORIGIN_TL;
}

int tplAlign(const VekImage* tpl, tplImageFlags flags)
{
    // A combination without a case, such as 0xA00, falls through to the template's alignment.
    switch (flags & TPL_ALIGN_MASK) {
    case 0x200: return VEK_ALIGN_4BYTES;
    case 0x400: return VEK_ALIGN_8BYTES;
    case 0x600: return VEK_ALIGN_16BYTES;
    case 0x800: return VEK_ALIGN_32BYTES;
    }
    return tpl ? tpl->align : VEK_ALIGN_32BYTES;
}

// The int depends on the machine's byte order, so it is good only for comparing two names. name
// must have four readable bytes.
int tplNameAsInt(const char* name)
{
    int value;
    memcpy(&value, name, 4);
    return value;
}

// A four-character name fills the field and leaves no terminator.
void tplCopyName(char* field, const char* name)
{
    int i = 0;
    for (; i < 4 && name[i]; ++i) field[i] = name[i];
    for (; i < 4; ++i) field[i] = 0;
}

void tplCopyNameInt(char* field, const char* name)
{
    memcpy(field, name, 4);
}

void tplAppendAlpha(char* name)
{
    // strnlen stops at 4 because a full field has no terminator. "RGB" becomes "RGBA", while a
    // full name stays as it is.
    size_t length = strnlen(name, 4);
    if (length < 4) name[length] = 'A';
}

void tplColorFormat(const VekImage* tpl, tplImageFlags flags, int* nChannels,
                    int* alphaChannel, char* colorModel, char* channelSeq)
{
    bool addAlpha = (flags & TPL_ADD_ALPHA) != 0;
    *alphaChannel = 0;
    // A colour code replaces the template's format entirely, its alpha channel included.
    const ColorCode* code = findColorCode(flags);
    if (code) {
        *nChannels = code->nChannels;
        tplCopyName(colorModel, code->model);
        tplCopyName(channelSeq, code->seq);
    } else if (tpl) {
        *nChannels = tpl->nChannels;
        tplCopyNameInt(colorModel, tpl->colorModel);
        tplCopyNameInt(channelSeq, tpl->channelSeq);
        // The template's channel count already includes its alpha channel, so returning here
        // avoids adding a second one.
        if (addAlpha && tpl->alphaChannel) {
            *alphaChannel = tpl->alphaChannel;
            return;
        }
    } else {
        *nChannels = 3;
        tplCopyName(colorModel, "RGB");
        tplCopyName(channelSeq, "RGB");
    }
    if (!addAlpha) return;
    *nChannels += 1;
    *alphaChannel = *nChannels;
    static const char gray[4] = {'G', 'R', 'A', 'Y'};
    // "GRAY" fills all four characters, so without this shortening tplAppendAlpha would have no
    // room for the "A".
    if (tplNameAsInt(colorModel) == tplNameAsInt(gray)) tplCopyName(colorModel, "G");
    if (tplNameAsInt(channelSeq) == tplNameAsInt(gray)) tplCopyName(channelSeq, "G");
    tplAppendAlpha(colorModel);
    tplAppendAlpha(channelSeq);
}

VekImage* tplCreateImage(const VekImage* tpl, int width, int height, tplImageFlags flags)
{
    if (tpl && vekCheckImageHeader(tpl) != 0) return nullptr;
    if (width < 1 || height < 1) return nullptr;

    /* Every ROI is the new image's own: sharing the template's record would
       free it twice when both images are freed with their ROIs. */
    VekROI* roi = nullptr;
    if (flags & TPL_NEW_ROI) {
        if (tpl && tpl->roi)
            roi = vekCreateROI(tpl->roi->coi, tpl->roi->xOffset, tpl->roi->yOffset,
                               tpl->roi->width, tpl->roi->height);
        else
            roi = vekCreateROI(0, 0, 0, width, height);
        if (!roi) return nullptr;
    } else if (tpl && tpl->roi && !(flags & TPL_NO_ROI)) {
        roi = vekCreateROI(tpl->roi->coi, tpl->roi->xOffset, tpl->roi->yOffset,
                           tpl->roi->width, tpl->roi->height);
        if (!roi) return nullptr;
    }

    int nChannels, alphaChannel;
    // The helpers write at most four characters, so the zero in the fifth byte keeps both names
    // terminated.
    char colorModel[5] = {0}, channelSeq[5] = {0};
    tplColorFormat(tpl, flags, &nChannels, &alphaChannel, colorModel, channelSeq);
    int depth = tplDepth(tpl, flags);
    VekImage* image = vekCreateImageHeader(nChannels, alphaChannel, depth, colorModel,
                                           channelSeq, tplDataOrder(tpl, flags),
                                           tplOrigin(tpl, flags), tplAlign(tpl, flags), width,
                                           height, roi, nullptr, nullptr, nullptr);
    if (!image) {
        // No image holds the ROI yet, so it must be released here.
        if (roi) vekDeleteROI(roi);
        return nullptr;
    }
    if (flags & TPL_HEADER_ONLY) {
        image->imageData = nullptr;
        return image;
    }
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 0, 0.0f);
    else
        vekAllocateImage(image, 0, 0);
    // The allocation calls' outcome is read from imageData, which stays null when there was no
    // memory.
    if (!image->imageData) {
        vekDeallocate(image, VEK_IMAGE_HEADER);
        // The call above releases the header alone; the ROI goes through the local pointer because
        // image can no longer be used.
        if (roi) vekDeleteROI(roi);
        return nullptr;
    }
    return image;
}
