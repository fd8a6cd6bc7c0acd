/*
 * statdesc.cpp - descriptions of the images a test works on, their common
 * working area and their combined mask.
 */
#include "statdesc.h"

#include "tstcore.h"

// Describes a test's images in the log and works out what two images can be processed over
// together. The print functions read layout, depth, ROI, tiles and mask straight from the headers
// and share printOrder and printDepth. statCommonArea narrows the size through workingArea and
// compares the channel counts from workingChannels. Its width and height can then go to
// statCombineMasks, which builds one mask of that size from the masks of both images.
#define STAT_FLAGS (TW_RUN | TW_CON | TW_LST)

/* The depth's name as the descriptions print it, NULL for a code they do
   not name. withBit: 1u is named too. */
static const char* depthName(int depth, int withBit)
{
    switch (depth) {
    case VEK_DEPTH_1U:  return withBit ? "1U" : NULL;
    case VEK_DEPTH_8U:  return "8U";
    case VEK_DEPTH_16U: return "16U";
    case VEK_DEPTH_8S:  return "8S";
    case VEK_DEPTH_16S: return "16S";
    case VEK_DEPTH_32S: return "32S";
    case VEK_DEPTH_32F: return "32F";
    default:            return NULL;
    }
}

/* The data-order line leaves one blank after its newline, so the next
   line starts indented. */
static void printOrder(const VekImage* image)
{
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        tstWrite(STAT_FLAGS, " dataOrder == Plane\n ");
    else
        tstWrite(STAT_FLAGS, " dataOrder == Pixel\n ");
}

static void printDepth(const char* who, const VekImage* image, int withBit)
{
    const char* name = depthName(image->depth, withBit);
    // A depth without a name prints no line at all, rather than a placeholder.
    if (name) tstWrite(STAT_FLAGS, " %s->depth=%s\n", who, name);
}

// The source is read without a NULL test, so it must be present; only the destination is optional.
// Its lines come in another order than the destination's: data order before depth here, depth
// before data order there.
void statPrintImages(VekImage* src, VekImage* dst)
{
    tstWrite(STAT_FLAGS, " --\n");
    printOrder(src);
    tstWrite(STAT_FLAGS, "align = %d \n", src->align);
    printDepth("src", src, 1);
    if (src->roi) {
        tstWrite(STAT_FLAGS, " width= %d height=%d nChannels=%d alphaChannel=%d coi=%d\n",
                 src->width, src->height, src->nChannels, src->alphaChannel, src->roi->coi);
        tstWrite(STAT_FLAGS,
                 " roi information : xOffset=%d yOffset=%d width=%d height=%d\n",
                 src->roi->xOffset, src->roi->yOffset, src->roi->width, src->roi->height);
    } else {
        tstWrite(STAT_FLAGS, " width= %d height=%d nChannels=%d alphaChannel=%d\n",
                 src->width, src->height, src->nChannels, src->alphaChannel);
        tstWrite(STAT_FLAGS, " roi is absent\n");
    }
    if (src->tileInfo)
        tstWrite(STAT_FLAGS, " src is tiled image: width of tile=%d height of tile=%d \n",
                 src->tileInfo->width, src->tileInfo->height);
    else
        tstWrite(STAT_FLAGS, " src is not tiled image\n");
    if (src->maskROI) {
        tstWrite(STAT_FLAGS, " src has maskROI: maskROI->width =%d maskROI->height =%d \n",
                 src->maskROI->width, src->maskROI->height);
        // The mask is an image with a ROI of its own, which is printed only when it is set.
        if (src->maskROI->roi)
            tstWrite(STAT_FLAGS,
                     " src->maskROI->roi->width =%d src->maskROI->roi->height =%d \n",
                     src->maskROI->roi->width, src->maskROI->roi->height);
    } else {
        tstWrite(STAT_FLAGS, " src->maskROI==NULL \n");
    }
    tstWrite(STAT_FLAGS, " --\n");

    if (dst) {
        printDepth("dst", dst, 1);
        printOrder(dst);
        tstWrite(STAT_FLAGS, "align = %d \n", dst->align);
        if (dst->roi) {
            // coi comes before alphaChannel here, the other way round from the source's line, so
            // the arguments have to follow this format text.
            tstWrite(STAT_FLAGS, " width= %d height=%d nChannels=%d coi=%d alphaChannel=%d\n",
                     dst->width, dst->height, dst->nChannels, dst->roi->coi,
                     dst->alphaChannel);
            tstWrite(STAT_FLAGS,
                     " roi information: xOffset=%d yOffset=%d width=%d height=%d\n",
                     dst->roi->xOffset, dst->roi->yOffset, dst->roi->width,
                     dst->roi->height);
        } else {
            tstWrite(STAT_FLAGS, " width= %d height=%d nChannels=%d alphaChannel=%d\n",
                     dst->width, dst->height, dst->nChannels, dst->alphaChannel);
            tstWrite(STAT_FLAGS, " roi is absent\n");
        }
        if (dst->tileInfo)
            tstWrite(STAT_FLAGS, " dst is tiled image: width of tile=%d height of tile=%d \n",
                     dst->tileInfo->width, dst->tileInfo->height);
        else
            tstWrite(STAT_FLAGS, " dst is not tiled image\n");
        if (dst->maskROI) {
            tstWrite(STAT_FLAGS, " dst has maskROI: maskROI->width =%d maskROI->height =%d \n",
                     dst->maskROI->width, dst->maskROI->height);
            if (dst->maskROI->roi)
                tstWrite(STAT_FLAGS, " maskROI->roi->width =%d maskROI->roi->height =%d \n",
                         dst->maskROI->roi->width, dst->maskROI->roi->height);
        } else {
            tstWrite(STAT_FLAGS, " dst->maskROI==NULL \n");
        }
    }
    tstWrite(STAT_FLAGS, " -------------------------------------------------\n");
}

// Passes 0 for withBit, so a 1u template gets no depth line, while statPrintImages names that
// depth.
void statPrintTemplate(VekImage* tpl)
{
    printOrder(tpl);
    tstWrite(STAT_FLAGS, "align = %d \n", tpl->align);
    printDepth("tpl", tpl, 0);
    if (tpl->roi) {
        tstWrite(STAT_FLAGS, " width= %d height=%d nChannels=%d alphaChannel=%d coi=%d\n",
                 tpl->width, tpl->height, tpl->nChannels, tpl->alphaChannel, tpl->roi->coi);
        tstWrite(STAT_FLAGS,
                 " roi information : xOffset=%d yOffset=%d width=%d height=%d\n",
                 tpl->roi->xOffset, tpl->roi->yOffset, tpl->roi->width, tpl->roi->height);
    } else {
        tstWrite(STAT_FLAGS, " width= %d weight=%d nChannels=%d alphaChannel=%d\n",
                 tpl->width, tpl->height, tpl->nChannels, tpl->alphaChannel);
        tstWrite(STAT_FLAGS, " roi is absent\n");
    }
}

/* The ROI cut where it runs past the image's right or bottom edge, or the
   whole image. */
static void workingArea(const VekImage* image, int* width, int* height)
{
    const VekROI* roi = image->roi;
    if (roi) {
        // What is left to the right of the ROI's offset: an image 100 wide with xOffset 80 leaves
        // 20, so a ROI width of 40 is cut to 20.
        int w = image->width - roi->xOffset;
        int h = image->height - roi->yOffset;
        *width = roi->width < w ? roi->width : w;
        *height = roi->height < h ? roi->height : h;
    } else {
        *width = image->width;
        *height = image->height;
    }
}

static int workingChannels(const VekImage* image)
{
    // A channel of interest wins over the alpha channel: one channel is worked on, however many
    // the image has.
    if (image->roi && image->roi->coi != 0) return 1;
    // alphaChannel is used as a yes or no here, and any non-zero value takes off one channel. Four
    // channels with alphaChannel 4 give 3.
    return image->nChannels - (image->alphaChannel != 0 ? 1 : 0);
}

// Starts from the smaller extent of the two images and then lets each mask shrink it. Images of
// 100 x 80 and 90 x 90 give 90 x 80, and a mask of 50 x 100 on either brings that to 50 x 80.
int statCommonArea(VekImage* a, VekImage* b, int* width, int* height, int* channels)
{
    int wa, ha, wb, hb;
    workingArea(a, &wa, &ha);
    workingArea(b, &wb, &hb);
    *width = wa < wb ? wa : wb;
    *height = ha < hb ? ha : hb;
    const VekImage* masks[2] = {a->maskROI, b->maskROI};
    for (const VekImage* mask : masks) {
        if (!mask) continue;
        int wm, hm;
        // The mask goes through the same cut as an image, so its own ROI limits the result too.
        workingArea(mask, &wm, &hm);
        if (wm < *width) *width = wm;
        if (hm < *height) *height = hm;
    }
    int ca = workingChannels(a), cb = workingChannels(b);
    // The size is already written at this point, so a caller that gets 0 still has a valid width
    // and height.
    if (ca != cb) return 0;
    *channels = ca;
    return 1;
}

// widthStep counts bytes, so the shift divides by the element size: 640 bytes are 640 elements at
// 8 bits, 320 at 16 and 160 at 32.
int statWidthStepElems(VekImage* image, int* step)
{
    switch (image->depth) {
    case VEK_DEPTH_8U:
    case VEK_DEPTH_8S:
        *step = image->widthStep;
        break;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S:
        *step = image->widthStep >> 1;
        break;
    case VEK_DEPTH_32S:
    case VEK_DEPTH_32F:
        *step = image->widthStep >> 2;
        break;
    // The return value is 1 here as well, so it does not tell that *step was left alone. A caller
    // that may pass such a depth has to set *step beforehand.
    default:
        break;
    }
    return 1;
}

// width and height are only read, though they come as pointers, and they must be set before the
// call.
VekImage* statCombineMasks(VekImage* a, VekImage* b, int* width, int* height)
{
    // The mask that is present, or a's when both are, also lends the new mask its data order,
    // origin and alignment.
    const VekImage* first = a->maskROI ? a->maskROI : b->maskROI;
    if (!first) return NULL;
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", first->dataOrder,
                                          first->origin, first->align, *width, *height, NULL,
                                          NULL, NULL, NULL);
    if (!mask) return NULL;
    vekAllocateImage(mask, 1, 0);
    // The header exists by now although its data does not, so it has to be freed before returning
    // NULL.
    if (!mask->imageData) {
        vekDeallocate(mask, VEK_IMAGE_ALL);
        return NULL;
    }
    /* The library's status is the caller's to read. */
    if (a->maskROI && b->maskROI)
        vekAnd(a->maskROI, b->maskROI, mask);
    else
        vekCopy(first, mask);
    return mask;
}
