/*
 * cnvdrive.cpp - the convolution case driver: kernel rows, the inner loops
 * of kernel count, combine method and border configuration, their
 * tolerances, the per-call report of a non-silent run and the distortion
 * of each combine method.
 */
#include "cnvdrive.h"
#include "fltprint.h"
#include "fltref.h"
#include "tst.h"

// Runs the rows of a kernel table through the filter frame and reports the worst deviations.
// cnvDriver builds two kernels per row, puts them in a CnvRun and gives fltFrameGrid the
// callbacks, which share that CnvRun through ctx. setupCase decodes the variant number and stores
// nKernels and method there, so it has to run before the callbacks that call, compute the
// reference, print or measure. measured collects maxima in an array owned by cnvDriver, which
// spans the rows and is printed at the end.
#define CNV_OUT (TW_RUN | TW_CON | TW_SUM)

namespace {

const char* const kMethodNames[5] = {"VEK_SUM", "VEK_SUMSQ", "VEK_SUMSQROOT", "VEK_MAX",
                                     "VEK_MIN"};
// Relative tolerances in the order of kMethodNames. The method number from variantOf indexes both
// arrays, so all three must stay in step.
const double kMethodTol[5] = {0.001, 0.01, 0.1, 0.001, 0.001};

/* Border configurations: top, bottom, left, right. */
const int kBorders[4][4] = {
    {VEK_BORDER_CONSTANT, VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT, VEK_BORDER_WRAP},
    {VEK_BORDER_WRAP, VEK_BORDER_CONSTANT, VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT},
    {VEK_BORDER_REFLECT, VEK_BORDER_WRAP, VEK_BORDER_CONSTANT, VEK_BORDER_REPLICATE},
    {VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT, VEK_BORDER_WRAP, VEK_BORDER_CONSTANT},
};

/* One row's run: its two kernels, the current variant, the distortions
   (0 one kernel, 1 + method two kernels: absolute, relative percent). */
struct CnvRun {
    int depth;
    bool fp;
    const CnvKernelRow* row;
    const CnvParams* p;
    // Only one pair is filled, k for the integer depths or kf for 32f; the other stays NULL from
    // cnvDriver's zero initialisation.
    VekConvKernel* k[2];
    VekConvKernelFP* kf[2];
    int nKernels, method;
    double* dist;
};

void variantOf(const CnvRun* r, int v, int* nKernels, int* method, int* border)
{
    // The border index runs fastest. With borderCount 4, v = 9 gives combo 2 and border 1: two
    // kernels with method 1, VEK_SUMSQ. Values 0 to 3 give one kernel.
    const int combo = v / r->p->borderCount;
    *border = v % r->p->borderCount;
    *nKernels = combo == 0 ? 1 : 2;
    *method = combo == 0 ? VEK_SUM : combo - 1;
}

void setupCase(int variant, FltCaseSetup* s, void* ctx)
{
    CnvRun* r = (CnvRun*)ctx;
    int border;
    variantOf(r, variant, &r->nKernels, &r->method, &border);
    for (int i = 0; i < 4; i++) {
        // Over the four configurations each side meets each of the four modes once; with
        // borderCount 1 only the first configuration is used.
        s->borderMode[i] = kBorders[border][i];
        s->borderConst[i] = kBorders[border][i] == VEK_BORDER_CONSTANT ? 27 : 0;
    }
    if (r->fp) {
        double t = 0.0;
        // The float tolerance grows with the number of products summed. A 3 x 3 row gives 0.00009
        // for one kernel and 0.00018 for two, which makes relThreshold 9 and 18.
        for (int i = 0; i < r->nKernels; i++) t += 0.00001 * r->row->nCols * r->row->nRows;
        s->absTol = 1.0;
        s->relThreshold = 100000.0 * t;
        s->relTol = t;
    } else {
        // One unit for each kernel in use. A single kernel has method VEK_SUM, so its relTol is
        // 0.001.
        s->absTol = r->nKernels == 1 ? 1.0 : 2.0;
        s->relThreshold = 10000.0;
        s->relTol = kMethodTol[r->method];
    }
    s->srcRoiKeepsOne = r->p->bigKernel;
}

int callCase(const VekImage* src, VekImage* dst, void* ctx)
{
    const CnvRun* r = (const CnvRun*)ctx;
    if (r->fp)
        vekConvolve2DFP(src, dst, (VekConvKernelFP**)r->kf, r->nKernels, r->method);
    else
        vekConvolve2D(src, dst, (VekConvKernel**)r->k, r->nKernels, r->method);
    return 0;
}

void referenceCase(const VekImage* src, VekImage* dst, int depth, void* ctx)
{
    const CnvRun* r = (const CnvRun*)ctx;
    VekConvKernel* const* k = r->k;
    // A depth outside this list leaves dst as it was, so a new depth needs its own case.
    switch (depth) {
    case VEK_DEPTH_1U: fltConvolveRef1U(src, dst, k, r->nKernels, r->method); break;
    case VEK_DEPTH_8U: fltConvolveRef8U(src, dst, k, r->nKernels, r->method); break;
    case VEK_DEPTH_8S: fltConvolveRef8S(src, dst, k, r->nKernels, r->method); break;
    case VEK_DEPTH_16U: fltConvolveRef16U(src, dst, k, r->nKernels, r->method); break;
    case VEK_DEPTH_16S: fltConvolveRef16S(src, dst, k, r->nKernels, r->method); break;
    case VEK_DEPTH_32S: fltConvolveRef32S(src, dst, k, r->nKernels, r->method); break;
    case VEK_DEPTH_32F: fltConvolveRef32F(src, dst, r->kf, r->nKernels, r->method); break;
    }
}

void printKernels(void* ctx)
{
    const CnvRun* r = (const CnvRun*)ctx;
    // Both kernels come from the same row, so the first one and the count are handed over.
    if (r->fp)
        fltPrintKernelFP(r->kf[0], r->nKernels);
    else
        fltPrintKernel(r->k[0], r->nKernels);
    if (r->nKernels == 2) tstWrite(CNV_OUT, "CombineMethod %s\n", kMethodNames[r->method]);
}

void reportImage(const char* tag, const VekImage* img, bool borders)
{
    tstWrite(CNV_OUT, " %sSize=(%d,%d) dataOrder=%d alphaChannel=%d\n", tag, img->width,
             img->height, img->dataOrder, img->alphaChannel);
    if (img->roi)
        tstWrite(CNV_OUT, " %s->roi: roiOffset=(x%d,y%d) roiSize=(w%d,h%d) coi=%d \n", tag,
                 img->roi->xOffset, img->roi->yOffset, img->roi->width, img->roi->height,
                 img->roi->coi);
    else
        tstWrite(CNV_OUT, " %s->roi==NULL \n", tag);
    if (img->maskROI) {
        const VekImage* m = img->maskROI;
        tstWrite(CNV_OUT, " %s->maskROI: maskROISize=(w%d,h%d) \n", tag, m->width, m->height);
        if (m->roi)
            tstWrite(CNV_OUT,
                     borders ? " %s->maskROI->roi: roiOffset=(x%d,y%d) roiSize=(w%d,h%d)  coi=%d\n"
                             : " %s->maskROI->roi: roiOffset=(x%d,y%d) roiSize=(w%d,h%d) coi=%d\n",
                     tag, m->roi->xOffset, m->roi->yOffset, m->roi->width, m->roi->height,
                     m->roi->coi);
        else
            tstWrite(CNV_OUT, " %s->maskROI->roi==NULL \n", tag);
    } else {
        tstWrite(CNV_OUT, " %s->maskROI==NULL \n", tag);
    }
    if (img->tileInfo)
        tstWrite(CNV_OUT, " %s->tileInfo: tileInfoSize=(w%d,h%d) \n", tag, img->tileInfo->width,
                 img->tileInfo->height);
    else
        tstWrite(CNV_OUT, " %s->tileInfo==NULL \n", tag);
    if (borders)
        tstWrite(CNV_OUT,
                 " %s->BorderMode: Top-%d Bottom-%d Left-%d Right-%d\n      BorderConst:    %d  %d  %d  %d\n",
                 tag, img->BorderMode[VEK_SIDE_TOP_INDEX], img->BorderMode[VEK_SIDE_BOTTOM_INDEX],
                 img->BorderMode[VEK_SIDE_LEFT_INDEX], img->BorderMode[VEK_SIDE_RIGHT_INDEX],
                 img->BorderConst[VEK_SIDE_TOP_INDEX], img->BorderConst[VEK_SIDE_BOTTOM_INDEX],
                 img->BorderConst[VEK_SIDE_LEFT_INDEX], img->BorderConst[VEK_SIDE_RIGHT_INDEX]);
}

void afterCall(const VekImage* src, const VekImage* dst, int count, void* ctx)
{
    const CnvRun* r = (const CnvRun*)ctx;
    if (r->p->silence != 0) return;
    tstWrite(CNV_OUT, "************************** call %d\n", count);
    tstWrite(CNV_OUT, " Func(src,dst,nKernel=%d,combMet=%d)\n", r->nKernels, r->method);
    tstWrite(CNV_OUT, "**********\n");
    reportImage("src", src, true);
    tstWrite(CNV_OUT, "**********\n");
    reportImage("dst", dst, false);
    tstWrite(CNV_OUT, "**********\n");
    tstWrite(CNV_OUT, " nameKer=%s kerSize=(%d,%d) \n", r->row->name, r->row->nRows,
             r->row->nCols);
    if (r->fp)
        fltPrintKernelFP(r->kf[0], r->nKernels);
    else
        fltPrintKernel(r->k[0], r->nKernels);
}

void measured(double maxAbs, double maxRel, void* ctx)
{
    const CnvRun* r = (const CnvRun*)ctx;
    // Two doubles per slot, slot 0 for one kernel and 1 to 5 for the methods. VEK_MAX, method 3,
    // lands on dist[8] and dist[9], which cnvDriver reads as 2 + 2 * 3 and 3 + 2 * 3.
    double* d = r->dist + 2 * (r->nKernels == 1 ? 0 : 1 + r->method);
    if (maxAbs > d[0]) d[0] = maxAbs;
    if (maxRel > d[1]) d[1] = maxRel;
}

bool makeKernels(CnvRun* r)
{
    const CnvKernelRow* row = r->row;
    // Both kernels are made at once to serve all variants of the row. After a failure one of them
    // may exist, so the caller still has to call deleteKernels.
    for (int i = 0; i < 2; i++) {
        if (r->fp)
            r->kf[i] = vekCreateConvKernelFP(row->nCols, row->nRows, row->anchorX, row->anchorY,
                                             row->valuesFP);
        else
            r->k[i] = vekCreateConvKernel(row->nCols, row->nRows, row->anchorX, row->anchorY,
                                          row->values, row->nShiftR);
    }
    return r->fp ? r->kf[0] && r->kf[1] : r->k[0] && r->k[1];
}

// Copes with a half-built pair: NULL entries are skipped, and clearing the pointers keeps a
// repeated call from freeing anything twice.
void deleteKernels(CnvRun* r)
{
    for (int i = 0; i < 2; i++) {
        if (r->k[i]) vekDeleteConvKernel(r->k[i]);
        if (r->kf[i]) vekDeleteConvKernelFP(r->kf[i]);
        r->k[i] = NULL;
        r->kf[i] = NULL;
    }
}

}  // namespace

int cnvDriver(int depth, const FltGeometry* g, const CnvKernelRow* table, int nRows,
              const CnvParams* p)
{
    if (p->silence == 0) {
        tstWrite(CNV_OUT, " Data-ins: \n");
        tstWrite(CNV_OUT, " srcSize=(w%d,h%d) dstSize=(w%d,h%d) \n", g->srcWidth, g->srcHeight,
                 g->dstWidth, g->dstHeight);
        tstWrite(CNV_OUT, " roiOffset=(x%d,y%d) roiSize=(w%d,h%d) \n", g->roiX, g->roiY,
                 g->roiWidth, g->roiHeight);
    }
    int first = 0, last = nRows - 1;
    if (p->nKernel != 0) {
        // nKernel counts from 1, so 3 selects table[2]. The caller must keep it within nRows, as
        // cnvReadParams does with its tableSize.
        first = last = p->nKernel - 1;
        tstWrite(CNV_OUT, " Testing of %s kernel only\n", table[first].name);
    } else {
        tstWrite(CNV_OUT, " Testing all specified kernels\n");
    }
    // Six pairs, absolute then percent. Declared outside the loop so that the maxima cover all the
    // rows run.
    double dist[12] = {0};
    FltFrameState st;
    fltFrameStart(&st);
    // The first result other than 1 ends the run, and later rows are not tried.
    for (int i = first; i <= last && st.result == 1; i++) {
        CnvRun run = {};
        run.depth = depth;
        run.fp = depth == VEK_DEPTH_32F;
        run.row = &table[i];
        run.p = p;
        run.dist = dist;
        if (!makeKernels(&run)) {
            deleteKernels(&run);
            continue;
        }
        // The 6 is one single-kernel combination plus five methods, matching what variantOf
        // decodes. ops points at the local run, so the kernels are deleted only after fltFrameGrid
        // returns.
        FltFilterOps ops = {table[i].name, callCase, referenceCase, printKernels, &run,
                            6 * p->borderCount, setupCase, afterCall, measured};
        fltFrameGrid(depth, g, &ops, &p->frame, &st);
        deleteKernels(&run);
    }
    if (st.result != 1 && st.successes == 0)
        tstWrite(CNV_OUT, "Function failed on first invocation.\n");
    else
        tstWrite(CNV_OUT, "%d successful invocation of function was done.\n", st.successes);
    tstWrite(CNV_OUT, "Maximum distortion:\n");
    tstWrite(CNV_OUT, "For one kernel: %f (%7.4f %%)\n", dist[0], dist[1]);
    for (int m = 0; m < 5; m++)
        tstWrite(CNV_OUT, "For combine method: %s is %f (%7.4f %%)\n", kMethodNames[m],
                 dist[2 + 2 * m], dist[3 + 2 * m]);
    return st.result;
}
