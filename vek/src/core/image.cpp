/*
 * image.cpp - image headers, pixel data, ROIs and tile infos.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/image.h"
#include "core/layout.h"
#include "core/memory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace vk {

namespace {

/* A check of one named image refuses it: "<name><what>". */
#define refuse(call, name, what) VEK_REFUSE((call), std::string(name) + (what))

/* sizes false skips the two checks of widthStep and imageSize against the
 * layout, for functions that read no pixel. */
bool checkData(Call& call, const VekImage* img, const char* name, bool sizes)
{
    // A tiled image is judged by its tile record: on this branch neither the header's widthStep
    // and imageSize nor the sizes flag plays a part.
    const VekTileInfo* tiles = img->tileInfo;
    if (tiles) {
        if (img->imageData) return refuse(call, name, "->imageData != NULL for a tiled image");
        if (!tiles->callBack) return refuse(call, name, "->tileInfo->callBack == NULL");
        // 0 % 8 is 0, so zero needs the sign test of its own: 8 and 16 pass, 0 and 12 are refused.
        if (tiles->width <= 0 || tiles->width % 8)
            return refuse(call, name, "->tileInfo->width is not a positive multiple of 8");
        if (tiles->height <= 0 || tiles->height % 8)
            return refuse(call, name, "->tileInfo->height is not a positive multiple of 8");
        /* Tile steps are ints (TileLayout), and the tile is laid out as an
         * image of its size. */
        int step, size;
        // Only the yes or no matters here; the step and size computed are dropped.
        if (!layoutSizes(tiles->width, tiles->height, img->depth, img->nChannels,
                         img->dataOrder, img->align, &step, &size))
            return refuse(call, name, "->tileInfo: a tile is larger than 2 GB");
        return true;
    }
    if (!img->imageData) return refuse(call, name, "->imageData == NULL");
    // This must stay ahead of the row count check below, which divides by widthStep.
    if (img->widthStep <= 0) return refuse(call, name, "->widthStep <= 0");
    if (img->imageSize <= 0) return refuse(call, name, "->imageSize <= 0");
    if (!sizes) return true;
    // A longer step than the row needs is accepted, so rows may carry padding.
    if (img->widthStep < rowBytes(img->width, img->depth, img->nChannels, img->dataOrder))
        return refuse(call, name, "->widthStep is too small for the row");
    /* widthStep x rows can pass 64 bits; rows alone cannot. */
    int64_t rows = (int64_t)img->height * planesOf(img->nChannels, img->dataOrder);
    // The quotient is the number of whole rows the data holds: 1050 bytes at a step of 100 hold
    // 10, so 10 rows pass and 11 are refused. In plane order the rows of every plane count.
    if (rows > img->imageSize / img->widthStep)
        return refuse(call, name, "->imageSize is too small for the image");
    return true;
}

// The ROI is not compared with the image's width and height: one that reaches past the right or
// bottom edge passes here, and regionOf clips it later. No ROI at all is valid.
bool checkRoi(Call& call, const VekImage* img, const char* name)
{
    const VekROI* roi = img->roi;
    if (!roi) return true;
    // Channels of interest count from 1, and 0 selects no single channel, so nChannels itself is
    // still in range.
    if (roi->coi < 0 || roi->coi > img->nChannels)
        return refuse(call, name, "->roi->coi is not 0..nChannels");
    if (roi->width <= 0) return refuse(call, name, "->roi->width <= 0");
    if (roi->height <= 0) return refuse(call, name, "->roi->height <= 0");
    if (roi->xOffset < 0) return refuse(call, name, "->roi->xOffset < 0");
    if (roi->yOffset < 0) return refuse(call, name, "->roi->yOffset < 0");
    return true;
}

// Takes loose values instead of a header so that vekCreateImageHeader can refuse them before it
// allocates anything; checkLayout passes the fields of an existing header. The first field that
// fails ends the check, so a call reports one fault.
bool checkLayoutFields(Call& call, int nChannels, int alphaChannel, int depth,
                       int dataOrder, int origin, int align, int width,
                       int height, const char* name)
{
    if (!depthValid(depth)) return refuse(call, name, "->depth is not a depth");
    if (nChannels < 1) return refuse(call, name, "->nChannels < 1");
    if (depth == VEK_DEPTH_1U && nChannels != 1)
        return refuse(call, name, "->nChannels != 1 for depth 1u");
    if (alphaChannel < 0 || alphaChannel > nChannels)
        return refuse(call, name, "->alphaChannel is not 0..nChannels");
    if (dataOrder != VEK_DATA_ORDER_PIXEL && dataOrder != VEK_DATA_ORDER_PLANE)
        return refuse(call, name, "->dataOrder is not pixel or plane");
    if (origin != VEK_ORIGIN_TL && origin != VEK_ORIGIN_BL)
        return refuse(call, name, "->origin is not top-left or bottom-left");
    if (!alignValid(align)) return refuse(call, name, "->align is not 4, 8, 16 or 32");
    if (width <= 0) return refuse(call, name, "->width <= 0");
    if (height <= 0) return refuse(call, name, "->height <= 0");
    return true;
}

bool imageSizes(const VekImage* img, int* widthStep, int* imageSize)
{
    return layoutSizes(img->width, img->height, img->depth, img->nChannels,
                       img->dataOrder, img->align, widthStep, imageSize);
}

} // namespace

// The NULL test sits here because the combined checks below run this one first, and their && keeps
// the later ones from reading through a null image.
bool checkLayout(Call& call, const VekImage* img, const char* name)
{
    if (!img) return refuse(call, name, " == NULL");
    return checkLayoutFields(call, img->nChannels, img->alphaChannel, img->depth,
                             img->dataOrder, img->origin, img->align,
                             img->width, img->height, name);
}

// The order matters: checkData works out row and tile sizes from the depth, channel count and
// alignment, which checkLayout must have accepted first.
bool checkImageOnly(Call& call, const VekImage* img, const char* name)
{
    return checkLayout(call, img, name) && checkData(call, img, name, true)
        && checkRoi(call, img, name);
}

// Differs from checkImageOnly in one argument: untiled data must still be present with a positive
// step and size, but these are not measured against the layout.
bool checkHeader(Call& call, const VekImage* img, const char* name)
{
    return checkLayout(call, img, name) && checkData(call, img, name, false)
        && checkRoi(call, img, name);
}

bool checkMask(Call& call, const VekImage* img, const char* name)
{
    const VekImage* mask = img->maskROI;
    // A mask of another depth is passed over without a check or an error. A 1u mask goes through
    // checkImageOnly, which does not look at the mask's own maskROI, so masks that refer to each
    // other cannot make this loop.
    if (!mask || mask->depth != VEK_DEPTH_1U) return true;
    std::string maskName = std::string(name) + "->maskROI";
    return checkImageOnly(call, mask, maskName.c_str());
}

bool checkImage(Call& call, const VekImage* img, const char* name)
{
    return checkImageOnly(call, img, name) && checkMask(call, img, name);
}

// Alpha must be absent or last: with 4 channels, 0 and 4 pass while 1 to 3 are refused.
bool checkAlphaLast(Call& call, const VekImage* img, const char* name)
{
    if (img->alphaChannel == 0 || img->alphaChannel == img->nChannels) return true;
    return refuse(call, name, "->alphaChannel is not the last channel");
}

// ROIs are not looked at: two regions that lie apart in one buffer still count as shared. A tiled
// and an untiled image count as separate.
bool sharesPixels(const VekImage* src, const VekImage* dst)
{
    if (!src || !dst) return false;
    if (src == dst) return true;
    if (src->tileInfo && dst->tileInfo) {
        // Tiled images have no address to compare, so identity is the imageId, or the tile record
        // where that is null, together with the callback.
        const void* a = src->imageId ? src->imageId : (const void*)src->tileInfo;
        const void* b = dst->imageId ? dst->imageId : (const void*)dst->tileInfo;
        return a == b && src->tileInfo->callBack == dst->tileInfo->callBack;
    }
    if (src->tileInfo || dst->tileInfo || !src->imageData || !dst->imageData
        || src->imageSize <= 0 || dst->imageSize <= 0)
        return false;
    const char* a = src->imageData;
    const char* b = dst->imageData;
    // The ranges are half open: 100 bytes at offset 0 and 100 at offset 100 of one buffer only
    // touch, and do not overlap.
    return !(a + src->imageSize <= b || b + dst->imageSize <= a);
}

// Clips at the right and bottom only; checkRoi has refused negative offsets. In an image 100 wide,
// an ROI at 80 of width 50 gives 20 columns, and one at 120 gives -20, raised to 0. Callers must
// therefore expect an empty region.
Rect regionOf(const VekImage* img)
{
    Rect r = {0, 0, img->width, img->height};
    if (const VekROI* roi = img->roi) {
        r.x = roi->xOffset;
        r.y = roi->yOffset;
        r.w = std::min(roi->width, img->width - roi->xOffset);
        r.h = std::min(roi->height, img->height - roi->yOffset);
        if (r.w < 0) r.w = 0;
        if (r.h < 0) r.h = 0;
    }
    return r;
}

// Indices are from 0, though coi and alphaChannel count from 1. A channel of interest wins even
// when it is the alpha channel. Without one, 4 channels with alphaChannel 4 give 0, 1, 2;
// alphaChannel 0 becomes -1, matches no index and leaves all channels in.
std::vector<int> walkedChannels(const VekImage* img)
{
    std::vector<int> channels;
    if (img->roi && img->roi->coi > 0) {
        channels.push_back(img->roi->coi - 1);
        return channels;
    }
    for (int c = 0; c < img->nChannels; c++)
        if (c != img->alphaChannel - 1) channels.push_back(c);
    return channels;
}

// Must agree with the length of the list walkedChannels returns, including the precedence of coi
// over alpha.
int effectiveChannels(const VekImage* img)
{
    if (img->roi && img->roi->coi > 0) return 1;
    return img->nChannels - (img->alphaChannel > 0 ? 1 : 0);
}

bool checkResamplePair(Call& call, const VekImage* src, const VekImage* dst)
{
    const char* fault = nullptr;
    // Once the depths are known to be equal, testing the source's alone covers both images. Data
    // order is compared only if either image has several channels, as one channel is laid out
    // alike both ways.
    if (src->depth != dst->depth) fault = "srcImage->depth != dstImage->depth";
    else if (src->depth != VEK_DEPTH_1U && src->depth != VEK_DEPTH_8U
             && src->depth != VEK_DEPTH_16U && src->depth != VEK_DEPTH_32F)
        fault = "the depth is not 1u, 8u, 16u or 32f";
    else if (src->dataOrder != dst->dataOrder && (src->nChannels > 1 || dst->nChannels > 1))
        fault = "srcImage->dataOrder != dstImage->dataOrder";
    if (!fault) return true;
    call.raise(kStsBadArg, fault, __FILE__, __LINE__);
    return false;
}

} // namespace vk

namespace {

// The field is four bytes, zero padded and not always terminated: "BGR" leaves a zero at the end,
// "RGBA" fills it completely. A null name gives four zeros.
void copyName(char* field, const char* name)
{
    std::memset(field, 0, 4);
    for (int i = 0; name && i < 4 && name[i]; i++) field[i] = name[i];
}

// Writes whole elements only: 10 bytes with a 4-byte value are written at 0 and 4, and the last 2
// keep what they held. memcpy makes no demand on the alignment of data.
template <class T>
void fillPattern(char* data, int64_t bytes, T value)
{
    for (int64_t at = 0; at + (int64_t)sizeof(T) <= bytes; at += sizeof(T))
        std::memcpy(data + at, &value, sizeof(T));
}

/* Gives the header data laid out by its current fields; the fill, when
 * asked for, is the element's bit pattern (low bits of integers). */
void allocateData(const char* func, VekImage* image, int doFill, int64_t bits, float fvalue)
{
    // The record carries the entry point's name, so errors are reported under the function the
    // caller used.
    vk::Call call(func);
    if (!vk::checkLayout(call, image, "image")) return;
    if (image->tileInfo) {
        VEK_RAISE(call, vk::kStsBadArg, "image->tileInfo != NULL: a tiled image has no data");
        return;
    }
    int widthStep, imageSize;
    if (!vk::imageSizes(image, &widthStep, &imageSize)) {
        VEK_RAISE(call, vk::kStsNoMem, "the image is larger than 2 GB");
        return;
    }
    char* data = (char*)vk::allocate(call, imageSize);
    if (!data) return;
    // Without a fill this is the image's content.
    std::memset(data, 0, imageSize);
    if (doFill) {
        switch (image->depth) {
        // One byte holds eight 1u pixels, so the lowest bit of the value is spread over whole
        // bytes.
        case VEK_DEPTH_1U: std::memset(data, (bits & 1) ? 0xFF : 0, imageSize); break;
        // The cast wraps and does not saturate: 300 is stored as 44.
        case VEK_DEPTH_8U: case VEK_DEPTH_8S: std::memset(data, (uint8_t)bits, imageSize); break;
        case VEK_DEPTH_16U: case VEK_DEPTH_16S: fillPattern(data, imageSize, (uint16_t)bits); break;
        case VEK_DEPTH_32S: fillPattern(data, imageSize, (uint32_t)bits); break;
        case VEK_DEPTH_32F: fillPattern(data, imageSize, fvalue); break;
        }
    }
    // The header changes only after everything that can fail has succeeded, so a refused call
    // leaves it as it was.
    image->widthStep = widthStep;
    image->imageSize = imageSize;
    image->imageData = data;
    image->imageDataOrigin = data;
}

} // namespace



extern "C" {

// The ROI, mask and tile record are stored as the caller's pointers, neither copied nor checked
// here. They must outlive their use through the header, and vekDeallocate frees them when its
// flags ask for it. The pixel pointers stay null until data is allocated.
VEK_API VekImage* vekCreateImageHeader(int nChannels, int alphaChannel, int depth,
                                       const char* colorModel, const char* channelSeq,
                                       int dataOrder, int origin, int align,
                                       int width, int height, VekROI* roi,
                                       VekImage* maskROI, void* imageId,
                                       VekTileInfo* tileInfo)
VEK_ENTRY {
    vk::Call call("vekCreateImageHeader");
    if (!vk::checkLayoutFields(call, nChannels, alphaChannel, depth, dataOrder,
                               origin, align, width, height, "image"))
        return nullptr;
    VekImage* image = (VekImage*)vk::allocate(call, sizeof(VekImage));
    if (!image) return nullptr;
    std::memset(image, 0, sizeof(VekImage));
    image->nSize = sizeof(VekImage);
    image->nChannels = nChannels;
    image->alphaChannel = alphaChannel;
    image->depth = depth;
    copyName(image->colorModel, colorModel);
    copyName(image->channelSeq, channelSeq);
    image->dataOrder = dataOrder;
    image->origin = origin;
    image->align = align;
    image->width = width;
    image->height = height;
    // Reads the fields set above, so it has to follow them. On failure the header is released
    // before the error is raised, because a handler may jump away and never come back to this
    // function.
    if (!vk::imageSizes(image, &image->widthStep, &image->imageSize)) {
        vk::release(image);
        VEK_RAISE(call, vk::kStsBadArg, "the image is larger than 2 GB");
        return nullptr;
    }
    image->roi = roi;
    image->maskROI = maskROI;
    image->imageId = imageId;
    image->tileInfo = tileInfo;
    return image;
} VEK_EXIT_RETURN(nullptr)

VEK_API void vekAllocateImage(VekImage* image, int doFill, int fillValue)
VEK_ENTRY {
    // The value travels in both forms, and the depth picks one: 32f takes the float, the other
    // depths the integer bits.
    allocateData("vekAllocateImage", image, doFill, fillValue, (float)fillValue);
} VEK_EXIT

VEK_API void vekAllocateImageFP(VekImage* image, int doFill, float fillValue)
VEK_ENTRY {
    /* An integer element takes the value's low bits.  A float of 2^63 or
     * more is a multiple of 2^40, so those are 0 (as for NaN and the
     * infinities), and it has no int64 to convert to. */
    int64_t bits = std::fabs(fillValue) < 0x1p63f ? (int64_t)std::trunc((double)fillValue) : 0;
    allocateData("vekAllocateImageFP", image, doFill, bits, fillValue);
} VEK_EXIT

VEK_API void vekDeallocate(VekImage* image, int flag)
VEK_ENTRY {
    if (!image) return;
    if (flag & VEK_IMAGE_DATA) {
        /* Data the library did not allocate has no origin and stays. */
        if (image->imageDataOrigin) {
            // Releases the origin, which is the address the allocation returned, and not
            // imageData, which a caller may have moved. Clearing both makes a repeated call
            // harmless.
            vk::release(image->imageDataOrigin);
            image->imageData = nullptr;
            image->imageDataOrigin = nullptr;
        }
    }
    // Each part freed has its pointer cleared, so a header that is kept does not refer to released
    // memory.
    if ((flag & VEK_IMAGE_ROI) && image->roi) {
        vekDeleteROI(image->roi);
        image->roi = nullptr;
    }
    if ((flag & VEK_IMAGE_TILE) && image->tileInfo) {
        vekDeleteTileInfo(image->tileInfo);
        image->tileInfo = nullptr;
    }
    if ((flag & VEK_IMAGE_MASK) && image->maskROI) {
        /* The mask is an image of its own: all of it goes. */
        vekDeallocate(image->maskROI, VEK_IMAGE_ALL);
        image->maskROI = nullptr;
    }
    // The header goes last, since the steps above read their pointers from it.
    if (flag & VEK_IMAGE_HEADER) vk::release(image);
} VEK_EXIT

VEK_API void vekDeallocateHeader(VekImage* image)
VEK_ENTRY {
    // Frees the header alone: data, ROI, mask and tile record live on, and the caller needs
    // pointers of its own to reach them.
    vekDeallocate(image, VEK_IMAGE_HEADER);
} VEK_EXIT

VEK_API void vekDeallocateImage(VekImage* image)
VEK_ENTRY {
    vekDeallocate(image, VEK_IMAGE_DATA);
} VEK_EXIT

VEK_API int vekCheckImageHeader(const VekImage* image)
VEK_ENTRY {
    vk::Call call("vekCheckImageHeader");
    // Success returns 0 whatever status an earlier call left. A refusal returns the thread's
    // status as the handler left it, which may differ from the code raised.
    if (vk::checkImage(call, image, "image")) return 0;
    return vekGetErrStatus();
} VEK_EXIT_STATUS

/* ROI and tile records take any values: an image that uses them checks
 * them against itself. */

VEK_API VekROI* vekCreateROI(int coi, int xOffset, int yOffset, int width, int height)
VEK_ENTRY {
    vk::Call call("vekCreateROI");
    VekROI* roi = (VekROI*)vk::allocate(call, sizeof(VekROI));
    if (roi) vekSetROI(roi, coi, xOffset, yOffset, width, height);
    return roi;
} VEK_EXIT_RETURN(nullptr)

VEK_API void vekSetROI(VekROI* roi, int coi, int xOffset, int yOffset, int width, int height)
VEK_ENTRY {
    if (!roi) {
        vk::Call call("vekSetROI");
        VEK_RAISE(call, vk::kStsBadArg, "roi == NULL");
        return;
    }
    // The record is changed in place, so each image that points to it takes the new region at
    // once.
    roi->coi = coi;
    roi->xOffset = xOffset;
    roi->yOffset = yOffset;
    roi->width = width;
    roi->height = height;
} VEK_EXIT

VEK_API void vekDeleteROI(VekROI* roi)
VEK_ENTRY {
    vk::release(roi);
} VEK_EXIT

VEK_API VekTileInfo* vekCreateTileInfo(VekCallBack callBack, void* id, int width, int height)
VEK_ENTRY {
    vk::Call call("vekCreateTileInfo");
    VekTileInfo* info = (VekTileInfo*)vk::allocate(call, sizeof(VekTileInfo));
    if (!info) return nullptr;
    // A null callback or a size that is no multiple of 8 is accepted here and refused by checkData
    // when an image uses the record.
    info->callBack = callBack;
    info->id = id;
    info->tileData = nullptr;
    info->width = width;
    info->height = height;
    return info;
} VEK_EXIT_RETURN(nullptr)

VEK_API void vekDeleteTileInfo(VekTileInfo* tileInfo)
VEK_ENTRY {
    // An image that still points to the record is not updated; vekDeallocate with VEK_IMAGE_TILE
    // frees it and clears the pointer together.
    vk::release(tileInfo);
} VEK_EXIT

} // extern "C"
