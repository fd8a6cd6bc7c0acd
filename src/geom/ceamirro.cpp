/*
 * ceamirro.cpp - the tiling and mask Algorithm test of vekMirror: 55
 * layouts (the integer depths and 32f, plane and pixel order, with and
 * without ROI, fixed small sizes, a 1u layout whose ROIs pass beyond their
 * images and an alpha-channel layout) in 14 scenarios: plain images, a
 * tiled source, a tiled destination, both tiled, in place on a plain and
 * on a tiled image, and masks on the source, the destination or both.
 * Each layout is mirrored about both axes in turn and compared with the
 * reference mirror (mirrorref.h), with the library's own plain result, or
 * with the image the mirror must give back.
 *
 * The current layout carries over from one layout to the next: layout 52
 * of the first scenario leaves one channel for the layouts of "nC"
 * channels and alignment 4 for the rest of the run.
 */
#include "tst.h"
#include "tstreg.h"
#include "mirparams.h"
#include "imgbasic.h"
#include "mirrorref.h"
#include "fltrandom.h"
#include "cm_tile.h"

#include <string.h>

#define CEA_OUT (TW_RUN | TW_CON | TW_SUM)
#define CEA_SCENARIOS 14
#define CEA_LAYOUTS 55

/* The current layout. */
typedef struct {
    int depth, order, useRoi, channels, coi, alpha, align;
    int width[2], height[2];
    int xOff[2], yOff[2], w[2], h[2];
} CeaLayout;

/* The images of one comparison; absent ones are null. */
typedef struct {
    VekImage *S, *D, *R, *S2, *D2, *MS, *MD, *TS, *TD, *P;
} CeaImages;

static const int ceaGroupDepths[6] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                      VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};
static const char* const ceaGroupNames[6] = {"8U", "8S", "16U", "16S", "32S", "32F"};

static const char* const ceaScenarioLines[CEA_SCENARIOS][2] = {
    {"SRCimage  & DSTimage are not tiled\n", "srcImage->maskROI==NULL;  dstImage->maskROI==NULL\n"},
    {"srcImage is tiled, dstImage is not tiled\n", "srcImage->maskROI==NULL;  dstImage->maskROI==NULL\n"},
    {"srcImage is not tiled, dstImage is tiled\n", "srcImage->maskROI==NULL;  dstImage->maskROI==NULL\n"},
    {"srcImage & dstImage are tiled\n", "srcImage->maskROI==NULL;  dstImage->maskROI==NULL\n"},
    {"srcImage is not tiled, in_place\n", "srcImage->maskROI==NULL \n"},
    {"srcImage is tiled, in_place;\n", 0},
    {"srcImage  & dstImage are not tiled\n", "srcImage->maskROI!=NULL;  dstImage->maskROI==NULL\n"},
    {"srcImage  & dstImage are not tiled\n", "srcImage->maskROI== NULL;  dstImage->maskROI!=NULL\n"},
    {"srcImage is tiled, dstImage is not tiled\n", "srcImage->maskROI != NULL;  dstImage->maskROI==NULL\n"},
    {"srcImage is tiled, dstImage is not tiled\n", "srcImage->maskROI == NULL;  dstImage->maskROI!=NULL\n"},
    {"srcImage is not tiled, dstImage is tiled\n", "srcImage->maskROI != NULL;  dstImage->maskROI==NULL\n"},
    {"srcImage is not tiled, dstImage is tiled\n", "srcImage->maskROI == NULL;  dstImage->maskROI != NULL\n"},
    {"srcImage is not tiled, dstImage is not tiled\n", "srcImage->maskROI != NULL;  dstImage->maskROI != NULL\n"},
    {"srcImage is tiled, dstImage is tiled\n", "srcImage->maskROI != NULL;  dstImage->maskROI != NULL\n"},
};

/* Set by the layout walk: alignment 4 and one "nC" channel once layout 52
   of the first scenario has run. */
static int ceaNC;
/* The typed channel count, which ceaNC leaves for one layout. */
static int ceaTypedChannels;
static int ceaAlign;

/* Drawn (b when a >= b; otherwise a draw of the generator modulo b,
   repeated until it is at least a): up to 5 channels, sides up to 100, ROI
   offsets up to 20 and ROI sides up to 90; tiles of 16 x 16. */
static const MirDrawRules ceaTiledRules = {fltRandomInRange, 5, 100, 20, 90, "B", 1};

static void ceaParamSizes(CeaLayout* l, const MirParams* p)
{
    for (int i = 0; i < 2; ++i) {
        l->width[i] = p->width[i];
        l->height[i] = p->height[i];
    }
}

static void ceaParamRois(CeaLayout* l, const MirParams* p)
{
    for (int i = 0; i < 2; ++i) {
        l->xOff[i] = p->xOff[i];
        l->yOff[i] = p->yOff[i];
        l->w[i] = p->w[i];
        l->h[i] = p->h[i];
    }
}

static void ceaSizes(CeaLayout* l, int ws, int hs, int wd, int hd)
{
    l->width[0] = ws;
    l->height[0] = hs;
    l->width[1] = wd;
    l->height[1] = hd;
}

/* Makes layout n of scenario s current and writes its line. */
static void ceaSetLayout(CeaLayout* l, const MirParams* p, int n, int s)
{
    if (n == 0) {
        l->alpha = 0;
        ceaParamSizes(l, p);
    }
    if (n == 4) ceaParamRois(l, p);
    if (n < 48) {
        int k = n % 8;
        l->depth = ceaGroupDepths[n / 8];
        l->order = k < 2 || k == 4 || k == 5 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
        l->useRoi = k >= 4;
        l->channels = k % 2 ? 3 : ceaNC;
        l->coi = k % 2 ? 0 : p->coi;
        l->align = ceaAlign;
        tstWrite(CEA_OUT, "  %s%10s     %-3s      %d",
                 l->order == VEK_DATA_ORDER_PLANE ? "PLANE" : "PIXEL", ceaGroupNames[n / 8],
                 l->useRoi ? "Yes" : "No", l->channels);
        return;
    }
    l->coi = 0;
    l->alpha = 0;
    l->channels = 1;
    l->order = VEK_DATA_ORDER_PLANE;
    l->depth = VEK_DEPTH_1U;
    switch (n) {
    case 48:
    case 49:
        l->useRoi = n == 49;
        tstWrite(CEA_OUT, n == 48 ? "  PLANE        1U     No       1" : "  PLANE        1U     Yes      1");
        break;
    case 50:
        ceaSizes(l, 6, 5, 9, 12);
        l->depth = VEK_DEPTH_8U;
        l->order = VEK_DATA_ORDER_PIXEL;
        l->useRoi = 0;
        tstWrite(CEA_OUT, " SrcImage: w=6, h=5; DstImage: w=9, h=12;\n");
        tstWrite(CEA_OUT, "  PIXEL        8U     No       %d", 1);
        break;
    case 51:
        ceaSizes(l, 6, 5, 9, 12);
        l->useRoi = 0;
        tstWrite(CEA_OUT, "  PLANE        1U     No       1");
        break;
    case 52:
        ceaSizes(l, 58, 13, 15, 51);
        l->xOff[0] = 7, l->yOff[0] = 10, l->w[0] = 39, l->h[0] = 12;
        l->xOff[1] = 6, l->yOff[1] = 9, l->w[1] = 77, l->h[1] = 84;
        l->useRoi = 1;
        if (s == 1) {
            ceaAlign = VEK_ALIGN_DWORD;
            ceaNC = 1;
        }
        tstWrite(CEA_OUT, "  PLANE        1U    Yes       %d", 1);
        break;
    default:
        ceaParamSizes(l, p);
        ceaParamRois(l, p);
        l->depth = VEK_DEPTH_8U;
        l->order = n == 53 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
        l->useRoi = 1;
        l->channels = 3;
        l->coi = 3;
        l->alpha = 3;
        tstWrite(CEA_OUT, n == 53 ? "  PLANE        8U     Yes      %d" : "  PIXEL        8U     Yes      %d", 3);
        break;
    }
    l->align = ceaAlign;
}

static VekImage* ceaCreate(const CeaLayout* l, int k)
{
    return vekCreateImageHeader(l->channels, l->alpha, l->depth, "TEST", "test", l->order,
                                VEK_ORIGIN_TL, l->align, l->width[k], l->height[k], 0, 0, 0, 0);
}

/* Zero-filled data; 0 when the image has none afterwards. */
static int ceaAllocate(VekImage* img)
{
    if (img->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(img, 1, 0.0f);
    else
        vekAllocateImage(img, 1, 0);
    return img->imageData != 0;
}

static int ceaSetRoi(VekImage* img, const CeaLayout* l, int k)
{
    img->roi = vekCreateROI(l->coi, l->xOff[k], l->yOff[k], l->w[k], l->h[k]);
    return img->roi != 0;
}

/* A zero-filled one-channel 1u mask of the image's size, order, origin
   and alignment; null when its header or data could not be made (*stage 1
   or 2). */
static VekImage* ceaCreateMask(const VekImage* forImage, int* stage)
{
    VekImage* m = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", forImage->dataOrder,
                                       forImage->origin, forImage->align, forImage->width,
                                       forImage->height, 0, 0, 0, 0);
    *stage = 1;
    if (!m) return 0;
    vekAllocateImage(m, 1, 0);
    *stage = 2;
    if (!m->imageData) {
        vekDeallocate(m, VEK_IMAGE_ALL);
        return 0;
    }
    return m;
}

static int ceaFromSupport(const CeaImages* im, VekImage* const* slot)
{
    return slot == &im->TS || slot == &im->TD || slot == &im->P;
}

/* Releases one image once; the masks MS and MD are released only through
   their own slots, whatever image wears them. */
static void ceaFree(CeaImages* im, VekImage** slot)
{
    VekImage* img = *slot;
    if (!img) return;
    if (slot != &im->MS && slot != &im->MD && img->maskROI
        && (img->maskROI == im->MS || img->maskROI == im->MD))
        img->maskROI = 0;
    if (ceaFromSupport(im, slot))
        tvekDeleteImage(img);
    else
        vekDeallocate(img, VEK_IMAGE_ALL);
    *slot = 0;
}

static void ceaFreeAll(CeaImages* im)
{
    VekImage** order[] = {&im->P, &im->TS, &im->TD, &im->S, &im->D, &im->R,
                          &im->S2, &im->D2, &im->MS, &im->MD};
    for (unsigned i = 0; i < sizeof order / sizeof order[0]; ++i) ceaFree(im, order[i]);
}

/* Puts mask m on a tiled copy in place of the copy of it that came with
   the copy. */
static void ceaWearMask(VekImage* tiled, VekImage* m)
{
    if (tiled->maskROI && tiled->maskROI != m) tvekDeleteImage(tiled->maskROI);
    tiled->maskROI = m;
}

/* Returns the message of an image that could not be made, or null. */
static const char* ceaMakeImages(CeaImages* im, const CeaLayout* l, int s)
{
    int maskStage;
    int both = s == 13 || s == 14;
    int usesS2 = s == 7 || s == 9 || s == 11 || both;
    int usesD2 = s == 8 || s == 10 || s == 12;
    for (int k = 0; k < (both ? 1 : 2); ++k)
        if (!mirImageFits(ceaTiledRules.suffix, k, l->width[k], l->height[k], l->channels,
                          ceaTypedChannels, l->depth, l->order, l->align))
            return "";
    im->S = ceaCreate(l, 0);
    im->D = ceaCreate(l, both ? 0 : 1);
    im->R = ceaCreate(l, both || s == 5 || s == 6 ? 0 : 1);
    if (!im->S || !im->D || !im->R) return "\nNot enough memory for image header...\n";
    if (!ceaAllocate(im->S) || !ceaAllocate(im->D) || !ceaAllocate(im->R))
        return "\nNot enough memory for image data...\n";
    if (l->useRoi) {
        if (!ceaSetRoi(im->S, l, 0) || !ceaSetRoi(im->D, l, 1)
            || !ceaSetRoi(im->R, l, s == 5 || s == 6 ? 0 : 1))
            return "\nNot enough memory for image roi...\n";
    }
    if (usesS2) {
        im->S2 = ceaCreate(l, 0);
        if (!im->S2) return "\nNot enough memory for src->maskROI image header...\n";
        if (!ceaAllocate(im->S2)) return "\nNot enough memory for srcImage->maskROI imageData...\n";
        im->MS = ceaCreateMask(im->S, &maskStage);
        if (!im->MS)
            return maskStage == 1 ? "\nNot enough memory for src->maskROI image header...\n"
                                  : "\nNot enough memory for src->maskROI image data...\n";
    }
    if (usesD2 || both) {
        if (usesD2) {
            im->D2 = ceaCreate(l, 1);
            if (!im->D2) return "\nNot enough memory for dst->maskROI image header...\n";
            if (!ceaAllocate(im->D2))
                return "\nNot enough memory for dstImage->maskROI image data...\n";
        }
        im->MD = ceaCreateMask(both ? im->S : im->D, &maskStage);
        if (!im->MD) {
            if (both)
                return maskStage == 1 ? "\nNot enough memory for src->maskROI image header...\n"
                                      : "\nNot enough memory for src->maskROI image data...\n";
            return maskStage == 1 ? "\nNot enough memory for dst->maskROI image header...\n"
                                  : "\nNot enough memory for dst->maskROI image data...\n";
        }
    }
    return 0;
}

/* Random data in img under a random disc mask that it then wears. */
static void ceaMasked(VekImage* img, VekImage* mask)
{
    fillImageRandom(img);
    fltRandomDiscMask(mask);
    img->maskROI = mask;
}

/* ceaMasked, then img copied into copy, which takes the layout's ROI k
   first when the layout has ROIs; 0 with *message set when that ROI could
   not be made. */
static int ceaMaskedCopy(VekImage* img, VekImage* mask, VekImage* copy, const CeaLayout* l, int k,
                         const char** message)
{
    ceaMasked(img, mask);
    if (l->useRoi && !ceaSetRoi(copy, l, k)) {
        *message = "\nNot enough memory for image roi...\n";
        return 0;
    }
    vekCopy(img, copy);
    return 1;
}

#define CEA_TILED(out, from, k)                                                          \
    do {                                                                                 \
        (out) = tvekCreateTiledImage((from), tvekCheckedCallBack, p->tileW[k], p->tileH[k]); \
        if (!(out)) { *message = tiledFail; return -1; }                                 \
    } while (0)
#define CEA_PLAIN(out, from)                                                             \
    do {                                                                                 \
        (out) = tvekCreateNonTiledImage(from);                                           \
        if (!(out)) { *message = "\nNot enough memory for image header...\n"; return -1; } \
    } while (0)

/* The steps of scenario s about one axis; the difference count, or -1 with
   *message set when a copy could not be made. */
static int ceaRunScenario(CeaImages* im, const MirParams* p, const CeaLayout* l, int s, int axis,
                          const char** message)
{
    const char* tiledFail = s <= 6 ? "\nNot enough memory for image header...\n"
                                   : "\nNot enough memory for image tile-image header...\n";
    switch (s) {
    case 1:
        fillImageRandom(im->S);
        mirrorReference(im->S, im->R, axis);
        vekMirror(im->S, im->D, axis);
        return countDifferentValues(im->D, im->R);
    case 2:
        fillImageRandom(im->S);
        mirrorReference(im->S, im->R, axis);
        CEA_TILED(im->TS, im->S, 0);
        vekMirror(im->TS, im->D, axis);
        return countDifferentValues(im->D, im->R);
    case 3:
        fillImageRandom(im->S);
        mirrorReference(im->S, im->R, axis);
        CEA_TILED(im->TD, im->D, 1);
        ceaFree(im, &im->D);
        vekMirror(im->S, im->TD, axis);
        CEA_PLAIN(im->P, im->TD);
        return countDifferentValues(im->P, im->R);
    case 4:
        fillImageRandom(im->S);
        mirrorReference(im->S, im->R, axis);
        CEA_TILED(im->TS, im->S, 0);
        ceaFree(im, &im->S);
        CEA_TILED(im->TD, im->D, 1);
        ceaFree(im, &im->D);
        vekMirror(im->TS, im->TD, axis);
        CEA_PLAIN(im->P, im->TD);
        ceaFree(im, &im->TD);
        ceaFree(im, &im->TS);
        return countDifferentValues(im->P, im->R);
    case 5:
        fillImageRandom(im->S);
        mirrorReference(im->S, im->R, axis);
        ceaFree(im, &im->D);
        vekMirror(im->S, im->S, axis);
        return countDifferentValues(im->S, im->R);
    case 6:
        fillImageRandom(im->S);
        mirrorReference(im->S, im->R, axis);
        ceaFree(im, &im->D);
        CEA_TILED(im->TS, im->S, 0);
        ceaFree(im, &im->S);
        vekMirror(im->TS, im->TS, axis);
        CEA_PLAIN(im->P, im->TS);
        return countDifferentValues(im->P, im->R);
    case 7:
        if (!ceaMaskedCopy(im->S, im->MS, im->S2, l, 0, message)) return -1;
        mirrorReference(im->S2, im->R, axis);
        vekMirror(im->S, im->D, axis);
        return countDifferentValues(im->D, im->R);
    case 8:
    case 10:
        if (s == 10) ceaFree(im, &im->S);
        if (!ceaMaskedCopy(im->D, im->MD, im->D2, l, 1, message)) return -1;
        vekDeallocate(im->D, VEK_IMAGE_DATA);
        if (!ceaAllocate(im->D)) {
            *message = "\nNot enough memory for image data...\n";
            return -1;
        }
        mirrorReference(im->D2, im->R, axis);
        if (s == 8) {
            vekMirror(im->R, im->D, axis);
        } else {
            CEA_TILED(im->TS, im->R, 0);
            ceaFree(im, &im->R);
            vekMirror(im->TS, im->D, axis);
        }
        return countDifferentValues(im->D, im->D2);
    case 9:
        ceaMasked(im->S, im->MS);
        vekMirror(im->S, im->R, axis);
        CEA_TILED(im->TS, im->S, 0);
        ceaWearMask(im->TS, im->MS);
        vekMirror(im->TS, im->D, axis);
        return countDifferentValues(im->D, im->R);
    case 11:
        ceaFree(im, &im->S2);
        ceaFree(im, &im->R);
        ceaMasked(im->S, im->MS);
        CEA_TILED(im->TD, im->D, 1);
        vekMirror(im->S, im->TD, axis);
        vekMirror(im->S, im->D, axis);
        ceaFree(im, &im->S);
        CEA_PLAIN(im->P, im->TD);
        return countDifferentValues(im->P, im->D);
    case 12:
        ceaFree(im, &im->R);
        if (!ceaMaskedCopy(im->D, im->MD, im->D2, l, 1, message)) return -1;
        ceaFree(im, &im->D);
        mirrorReference(im->D2, im->S, axis);
        CEA_TILED(im->TD, im->D2, 1);
        vekMirror(im->S, im->TD, axis);
        ceaFree(im, &im->S);
        CEA_PLAIN(im->P, im->TD);
        return countDifferentValues(im->P, im->D2);
    case 13:
    case 14:
        ceaMaskedCopy(im->S, im->MS, im->S2, l, 0, message);  /* no ROIs here */
        mirrorReference(im->S2, im->R, axis);
        if (s == 13) {
            vekMirror(im->MS, im->MD, axis);
            im->D->maskROI = im->MD;
            vekMirror(im->S, im->D, axis);
            return countDifferentValues(im->D, im->R);
        }
        ceaFree(im, &im->S2);
        vekMirror(im->MS, im->MD, axis);
        im->D->maskROI = im->MD;
        CEA_TILED(im->TS, im->S, 0);
        CEA_TILED(im->TD, im->D, 1);
        ceaFree(im, &im->S);
        ceaFree(im, &im->D);
        ceaWearMask(im->TS, im->MS);
        ceaWearMask(im->TD, im->MD);
        vekMirror(im->TS, im->TD, axis);
        ceaFree(im, &im->TS);
        CEA_PLAIN(im->P, im->TD);
        return countDifferentValues(im->P, im->R);
    }
    return -1;
}

#undef CEA_TILED
#undef CEA_PLAIN

static int Algorithm_Mirror(void)
{
    if (!tstRegisterTest("vekMirror", "Algorithm test of vekMirror()", "Algorithm",
                         Algorithm_Mirror, "Algorithm_Mirror", __FILE__, __LINE__))
        return TST_UNDEF;
    MirParams p;
    memset(&p, 0, sizeof p);
    if (!mirReadParams(&p, &ceaTiledRules)) return TST_UNDEF;
    mirWriteParams(&p, 1);
    int pass = 1;
    ceaNC = ceaTypedChannels = p.nChan;
    ceaAlign = p.alignFlag ? VEK_ALIGN_DWORD : VEK_ALIGN_QWORD;
    CeaLayout l;
    memset(&l, 0, sizeof l);

    for (int s = 1; s <= CEA_SCENARIOS; ++s) {
        tstWrite(CEA_OUT, "\n            TEST##  %3d\n", s);
        for (int i = 0; i < 2; ++i)
            if (ceaScenarioLines[s - 1][i]) tstWrite(CEA_OUT, "%s", ceaScenarioLines[s - 1][i]);
        for (int n = 0; n < CEA_LAYOUTS; ++n) {
            ceaSetLayout(&l, &p, n, s);
            for (int a = 0; a < 3; ++a) {
                if (s == 13 || s == 14) l.useRoi = 0;
                CeaImages im;
                memset(&im, 0, sizeof im);
                const char* message = ceaMakeImages(&im, &l, s);
                int count = -1;
                if (!message) count = ceaRunScenario(&im, &p, &l, s, mirAxes[a], &message);
                ceaFreeAll(&im);
                if (message) {
                    tstWrite(CEA_OUT, "%s", message);
                    return TST_UNDEF;
                }
                if (count != 0) pass = 0;
                tstWrite(CEA_OUT, "%s", count == 0 ? mirOkWords[a] : mirFailWords[a]);
            }
        }
    }
    if (pass) return tstSetResult(TST_OK, "Test was successful");
    return tstSetResult(TST_FAIL, "Test found some errors");
}

void tstRegCeamirro(void)
{
    Algorithm_Mirror();
}
