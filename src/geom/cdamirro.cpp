/*
 * cdamirro.cpp - the plain-layout Algorithm test of vekMirror: random data
 * in 22 layouts of plain images (1u, 8u, 8s, 16u, 16s, 32s; plane and pixel
 * order; with and without ROI), each mirrored about both axes in turn by
 * the library and by the reference mirror (mirrorref.h) and compared.
 *
 * The parameters are drawn at random (the default) or read; the operator
 * defaults put 666 x 666 ROIs on images of 571 x 493 and 486 x 532, so the
 * ROIs pass beyond the images and the comparison covers the common part.
 */
#include "tst.h"
#include "tstreg.h"
#include "mirparams.h"
#include "imgbasic.h"
#include "mirrorref.h"
#include "cdrandom.h"

#define MIR_LAYOUTS 22

typedef struct {
    int order;
    int depth;
    int useRoi;
    int oneChannel;   /* 1u: one channel, coi 1 with a ROI */
} MirLayout;

#define PL VEK_DATA_ORDER_PLANE
#define PX VEK_DATA_ORDER_PIXEL
static const MirLayout mirLayouts[MIR_LAYOUTS] = {
    {PL, VEK_DEPTH_1U, 0, 1},  {PL, VEK_DEPTH_1U, 1, 1},
    {PL, VEK_DEPTH_8U, 0, 0},  {PX, VEK_DEPTH_8U, 0, 0},
    {PL, VEK_DEPTH_8U, 1, 0},  {PX, VEK_DEPTH_8U, 1, 0},
    {PL, VEK_DEPTH_8S, 0, 0},  {PX, VEK_DEPTH_8S, 0, 0},
    {PL, VEK_DEPTH_8S, 1, 0},  {PX, VEK_DEPTH_8S, 1, 0},
    {PL, VEK_DEPTH_16U, 0, 0}, {PX, VEK_DEPTH_16U, 0, 0},
    {PL, VEK_DEPTH_16U, 1, 0}, {PX, VEK_DEPTH_16U, 1, 0},
    {PL, VEK_DEPTH_16S, 0, 0}, {PX, VEK_DEPTH_16S, 0, 0},
    {PL, VEK_DEPTH_16S, 1, 0}, {PX, VEK_DEPTH_16S, 1, 0},
    {PL, VEK_DEPTH_32S, 0, 0}, {PX, VEK_DEPTH_32S, 0, 0},
    {PL, VEK_DEPTH_32S, 1, 0}, {PX, VEK_DEPTH_32S, 1, 0},
};
#undef PL
#undef PX

static const char* mirDepthText(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return "1U";
    case VEK_DEPTH_8U: return "8U";
    case VEK_DEPTH_8S: return "8S";
    case VEK_DEPTH_16U: return "16U";
    case VEK_DEPTH_16S: return "16S";
    case VEK_DEPTH_32S: return "32S";
    case VEK_DEPTH_32F: return "32F";
    }
    return "?";
}

/* Drawn: up to 10 channels, sides up to 500, ROI offsets up to 100 and
   ROI sides up to 200. */
static const MirDrawRules mirPlainRules = {cdRandomInRange, 10, 500, 100, 200, "", 0};

static void mirRelease(VekImage** images)
{
    for (int i = 0; i < 3; ++i)
        if (images[i]) vekDeallocate(images[i], VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
}

/* One layout about one axis: 1 no difference, 0 a difference, -1 an image
   that could not be made (its message written). */
static int mirCompare(const MirParams* p, const MirLayout* l, int align, int axis)
{
    int channels = l->oneChannel ? 1 : p->nChan;
    int coi = l->oneChannel ? 1 : p->coi;
    for (int k = 0; k < 2; ++k)
        if (!mirImageFits(mirPlainRules.suffix, k, p->width[k], p->height[k], channels, p->nChan,
                          l->depth, l->order, align))
            return -1;
    VekImage* images[3];
    for (int i = 0; i < 3; ++i) {
        int k = i == 0 ? 0 : 1;
        images[i] = vekCreateImageHeader(channels, 0, l->depth, "TEST", "test", l->order,
                                         VEK_ORIGIN_TL, align, p->width[k], p->height[k], 0, 0,
                                         0, 0);
    }
    if (!images[0] || !images[1] || !images[2]) {
        mirRelease(images);
        tstWrite(MIR_OUT, "\nNot enough memory for image header...\n");
        return -1;
    }
    for (int i = 0; i < 3; ++i) vekAllocateImage(images[i], 1, 0);
    if (!images[0]->imageData || !images[1]->imageData || !images[2]->imageData) {
        mirRelease(images);
        tstWrite(MIR_OUT, "\nNot enough memory for image data...\n");
        return -1;
    }
    if (l->useRoi) {
        for (int i = 0; i < 3; ++i) {
            int k = i == 0 ? 0 : 1;
            images[i]->roi = vekCreateROI(coi, p->xOff[k], p->yOff[k], p->w[k], p->h[k]);
        }
        if (!images[0]->roi || !images[1]->roi || !images[2]->roi) {
            mirRelease(images);
            tstWrite(MIR_OUT, "\nNot enough memory for image roi...\n");
            return -1;
        }
    }
    fillImageRandom(images[0]);
    vekMirror(images[0], images[1], axis);
    mirrorReference(images[0], images[2], axis);
    int n = countDifferentValues(images[1], images[2]);
    mirRelease(images);
    return n == 0;
}

static int Algorithm_Mirror(void)
{
    if (!tstRegisterTest("vekMirror", "Algorithm test of vekMirror()", "Algorithm",
                         Algorithm_Mirror, "Algorithm_Mirror", __FILE__, __LINE__))
        return TST_UNDEF;
    MirParams p;
    if (!mirReadParams(&p, &mirPlainRules)) return TST_UNDEF;
    mirWriteParams(&p, 0);
    tstWrite(MIR_OUT, "dataOrder     depth   ROI  nChannels    flipVert flipHorz flipBoth\n");
    int align = p.alignFlag ? VEK_ALIGN_DWORD : VEK_ALIGN_QWORD;

    int pass = 1;
    for (int i = 0; i < MIR_LAYOUTS; ++i) {
        const MirLayout* l = &mirLayouts[i];
        tstWrite(MIR_OUT, "  %s%10s     %-3s      ", l->order == VEK_DATA_ORDER_PLANE ? "PLANE" : "PIXEL",
                 mirDepthText(l->depth), l->useRoi ? "Yes" : "No");
        if (l->oneChannel)
            tstWrite(MIR_OUT, "1");
        else
            tstWrite(MIR_OUT, "%d", p.nChan);
        for (int a = 0; a < 3; ++a) {
            int same = mirCompare(&p, l, align, mirAxes[a]);
            if (same < 0) return TST_UNDEF;
            if (!same) pass = 0;
            tstWrite(MIR_OUT, "%s", same ? mirOkWords[a] : mirFailWords[a]);
        }
    }
    if (pass) return tstSetResult(TST_OK, "Test was successful");
    return tstSetResult(TST_FAIL, "Test found some errors");
}

void tstRegCdamirro(void)
{
    Algorithm_Mirror();
}
