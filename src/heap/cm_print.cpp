/*
 * cm_print.cpp - parameter printers.
 */
#include "cm_print.h"
#include "cm_misc.h"
#include "tstcore.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* Smallest normal float: below it a value prints as zero. */
#define SMALLEST_NORMAL 1.1754944e-38

/* A temporary string of size characters holding the formatted text, cut
   when longer. */
static const char* temp(int size, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Returns NULL when no temporary string is to be had. The code counts on tvekTempString(size)
// providing size characters plus the terminator. Arguments that are temporary strings themselves
// are read after the new one has been obtained, so the store must keep several alive at once.
static const char* temp(int size, const char* format, ...)
{
    char* text = tvekTempString(size);
    if (!text) return NULL;
    va_list args;
    va_start(args, format);
    vsnprintf(text, (size_t)size + 1, format, args);
    va_end(args);
    return text;
}

// Turns NULL into an empty string, since a nested printer may return NULL and printf's %s must not
// get it.
static const char* orNull(const char* text)
{
    return text ? text : "";
}

/* ---- Numbers and sizes ---- */

const char* tvekTextInt(int v) { return temp(32, "%d", v); }
const char* tvekTextInt2(int v) { return temp(32, "%d", v); }

const char* tvekTextValue(double v)
{
    double a = fabs(v);
    const char* format;
    if (a < SMALLEST_NORMAL)
        format = "%.1f";
    else if (a >= 0.01 && a < 0.1)
        format = "%.4f";
    else if (a >= 0.1 && a < 1)
        format = "%.3f";
    else if (a >= 1 && a < 10)
        format = "%.2f";
    else if (a >= 10 && a < 100)
        format = "%.1f";
    else if (a >= 100 && a < 10000)
        format = "%.0f";
    else
        format = "%.2e";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return temp(32, format, v);
#pragma GCC diagnostic pop
}

// Up to six characters are right-aligned in seven columns, longer text gets one blank in front.
// Either way the result starts with a blank, so values printed in a row stay apart: 5 gives three
// blanks and 5.00.
const char* tvekTextValue7(double v)
{
    const char* text = orNull(tvekTextValue(v));
    if (strlen(text) <= 6) return temp(32, "%7s", text);
    return temp(32, " %s", text);
}

const char* tvekTextReal3g(double v) { return temp(64, "%.3g", v); }
const char* tvekTextSize(int w, int h) { return temp(32, "%dx%d", w, h); }
// The underscore is part of the text: 1 and 2 give 1/2_.
const char* tvekTextFraction(int a, int b) { return temp(32, "%d/%d_", a, b); }

/* ---- Image layout ---- */

static const char* depthName(int depth)
{
    // Returns literals and uses no temporary string, so the result is not NULL and may go straight
    // to %s.
    switch (depth) {
    case VEK_DEPTH_1U:  return "1u";
    case VEK_DEPTH_8U:  return "8u";
    case VEK_DEPTH_16U: return "16u";
    case VEK_DEPTH_8S:  return "8s";
    case VEK_DEPTH_16S: return "16s";
    case VEK_DEPTH_32S: return "32s";
    case VEK_DEPTH_32F: return "32f";
    default:            return "???";
    }
}

const char* tvekTextDepth(int depth) { return temp(8, "%s", depthName(depth)); }

const char* tvekTextToDepth(int depth)
{
    // Depth 0 stands for no change of depth and adds nothing to a line; 16s gives ->16s.
    if (depth == 0) return "";
    return temp(8, "->%s", depthName(depth));
}

const char* tvekTextDepthMacro(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return "VEK_DEPTH_1U";
    case VEK_DEPTH_8U: return "VEK_DEPTH_8U";
    case VEK_DEPTH_8S: return "VEK_DEPTH_8S";
    case VEK_DEPTH_16U: return "VEK_DEPTH_16U";
    case VEK_DEPTH_16S: return "VEK_DEPTH_16S";
    case VEK_DEPTH_32S: return "VEK_DEPTH_32S";
    }
    return "";
}

static const char* orderName(int order)
{
    return order == 0 ? "Pixel" : order == 1 ? "Plane" : "?????";
}

static const char* originName(int origin)
{
    return origin == 0 ? "tl" : origin == 1 ? "bl" : "??";
}

const char* tvekTextDataOrder(int order) { return temp(8, "%s", orderName(order)); }
const char* tvekTextOrigin(int origin) { return temp(8, "%s", originName(origin)); }
// Eight characters leave room for three digits after the word, as in align32.
const char* tvekTextAlign(int align) { return temp(8, "align%d", align); }

// The order is channels, width, height, with an A in front when there is an alpha channel:
// A4x640x480.
const char* tvekTextSizeAlpha(const VekImage* image)
{
    if (!image) return "null";
    return temp(64, "%s%dx%dx%d", image->alphaChannel ? "A" : "", image->nChannels,
                image->width, image->height);
}

/* At most four characters of a header field that need not end in '\0'. */
static void fieldText(char dst[5], const char field[4])
{
    int n = 0;
    // The count is tested before the character, so a field filled with four characters is not read
    // past its end. dst needs five characters for the terminator.
    while (n < 4 && field[n]) {
        dst[n] = field[n];
        ++n;
    }
    dst[n] = '\0';
}

static void modelText(char dst[5], const char colorModel[4], const char channelSeq[4])
{
    // For RGB and BGR images the channel sequence says more than the model, so model RGB with
    // sequence BGR gives BGR. Comparing three characters also accepts RGBA and works on fields
    // without a terminator.
    if (strncmp(colorModel, "RGB", 3) == 0 || strncmp(colorModel, "BGR", 3) == 0)
        fieldText(dst, channelSeq);
    else
        fieldText(dst, colorModel);
}

const char* tvekTextColorModel(const char colorModel[4], const char channelSeq[4])
{
    char text[5];
    modelText(text, colorModel, channelSeq);
    return temp(8, "%s", text);
}

const char* tvekTextChannels(const VekImage* image)
{
    if (!image) return "null";
    // With a channel count the text is like C3, or AC4 with alpha; a count of 0 falls back to the
    // colour model.
    if (image->nChannels != 0)
        return temp(32, "%sC%d", image->alphaChannel ? "A" : "", image->nChannels);
    char text[5];
    modelText(text, image->colorModel, image->channelSeq);
    return temp(32, "%s", text);
}

const char* tvekTextImageSize(const VekImage* image)
{
    if (!image) return "null";
    return temp(64, "%dx%d", image->width, image->height);
}

// The coi comes first, then the offsets and the size: coi 1 at x 10, y 20 with 30 columns and 40
// rows gives 1(10 20)->30x40.
const char* tvekTextRoi(const VekROI* roi)
{
    if (!roi) return "null";
    return temp(128, "%d(%d %d)->%dx%d", roi->coi, roi->xOffset, roi->yOffset,
                roi->width, roi->height);
}

const char* tvekTextRoiShort(const VekROI* roi)
{
    if (!roi) return "null";
    return temp(128, "(%d %d)->%dx%d", roi->xOffset, roi->yOffset, roi->width,
                roi->height);
}

// The mask's ROI follows its size without a coi: 640x480 (10 20)->30x40.
const char* tvekTextMask(const VekImage* mask)
{
    if (!mask) return "null";
    return temp(128, "%s%s%s", orNull(tvekTextImageSize(mask)), mask->roi ? " " : "",
                mask->roi ? orNull(tvekTextRoiShort(mask->roi)) : "");
}

// The style also decides about missing tiles: null for a positive style, an empty text otherwise.
// Styles other than 1 and 2 print the bare size.
const char* tvekTextTileSize(const VekTileInfo* tiles, int style)
{
    if (!tiles) return style > 0 ? "null" : "";
    if (style == 1) return temp(64, "[%dx%d]", tiles->width, tiles->height);
    if (style == 2) return temp(64, "tiles[%dx%d]", tiles->width, tiles->height);
    return temp(64, "%dx%d", tiles->width, tiles->height);
}

// Sides 0 to 3 are top, bottom, left and right, the order in which tvekTextBorder labels them. A
// constant border is shown by its value, the other modes by their word.
const char* tvekTextBorderSide(const VekImage* image, int side)
{
    if (!image) return "null";
    // Must precede the switch, as side indexes arrays with four entries.
    if (side < 0 || side > 3) return "????";
    switch (image->BorderMode[side]) {
    case VEK_BORDER_CONSTANT:  return temp(32, "%d", image->BorderConst[side]);
    case VEK_BORDER_REPLICATE: return "replicate";
    case VEK_BORDER_REFLECT:   return "reflect";
    case VEK_BORDER_WRAP:      return "wrap";
    default:                   return "????";
    }
}

int tvekBorderUniform(const VekImage* image)
{
    if (!image) return 0;
    int mode = image->BorderMode[0];
    for (int side = 1; side < 4; ++side) {
        if (image->BorderMode[side] != mode) return 0;
        // The constants matter in constant mode alone: four replicate sides with different
        // BorderConst values still count as uniform.
        if (mode == VEK_BORDER_CONSTANT && image->BorderConst[side] != image->BorderConst[0])
            return 0;
    }
    return 1;
}

// A uniform border is printed as one side; otherwise the four sides follow with their labels.
const char* tvekTextBorder(const VekImage* image)
{
    if (!image) return "null";
    if (tvekBorderUniform(image)) return tvekTextBorderSide(image, 0);
    return temp(128, "top=%s bottom=%s left=%s right=%s",
                orNull(tvekTextBorderSide(image, 0)), orNull(tvekTextBorderSide(image, 1)),
                orNull(tvekTextBorderSide(image, 2)), orNull(tvekTextBorderSide(image, 3)));
}

// Builds the line in steps in one temporary string: layout, colour model, ROI and tiles first,
// then the border if its display is switched on, then the mask. The prefix goes in front of a
// non-uniform border and of the mask; NULL means a single blank.
const char* tvekTextImage(const VekImage* image, const char* prefix)
{
    if (!image) return "null";
    // The nested printers below take temporary strings while this one is being filled, so it has
    // to outlive those calls.
    char* text = tvekTempString(1024);
    if (!text) return NULL;
    // 1024 characters plus the terminator.
    const size_t size = 1025;

    char model[5] = "";
    // An image without a colour model leaves model empty, and the format then drops the separating
    // blank too.
    if (image->colorModel[0]) modelText(model, image->colorModel, image->channelSeq);
    char tiles[64] = "";
    if (image->tileInfo)
        snprintf(tiles, sizeof tiles, " [%dx%d]", image->tileInfo->width,
                 image->tileInfo->height);
    snprintf(text, size, "%s %s %s %s %s%s%s%s%s%s", depthName(image->depth),
             orNull(tvekTextSizeAlpha(image)), orderName(image->dataOrder),
             orNull(tvekTextAlign(image->align)), originName(image->origin),
             model[0] ? " " : "", model, image->roi ? " " : "",
             image->roi ? orNull(tvekTextRoi(image->roi)) : "", tiles);

    // Compares addresses and not characters, so a caller has to pass TVEK_PREFIX_NONE itself. The
    // test comes before prefix is used as a text.
    bool shortForm = prefix == TVEK_PREFIX_NONE;
    const char* lead = shortForm ? "" : prefix ? prefix : " ";
    // snprintf returns the length the full text would have had. strlen gives what was really
    // stored, so size - used stays at least 1 even after a cut.
    size_t used = strlen(text);
    if (tvekGetShowBorder()) {
        if (tvekBorderUniform(image))
            snprintf(text + used, size - used, " border=%s",
                     orNull(tvekTextBorderSide(image, 0)));
        else
            snprintf(text + used, size - used, "%sborder: %s", lead,
                     orNull(tvekTextBorder(image)));
        // Measured again so that the mask part goes behind the border and does not overwrite it.
        used = strlen(text);
    }
    if (image->maskROI) {
        // The short form just mentions that a mask exists; the long form adds its size and ROI.
        if (shortForm)
            snprintf(text + used, size - used, " mask");
        else
            snprintf(text + used, size - used, "%smask: %s", lead,
                     orNull(tvekTextMask(image->maskROI)));
    }
    return text;
}

/* ---- Transforms, filters, geometry ---- */

struct FlagWord {
    // The words are joined without a separator, so a modifier carries its own plus sign.
    unsigned bit;
    const char* word;
};

// The order of the table, not of the bits, decides the order of the words, and bits without an
// entry are dropped. With fftWords, 0x5 gives Forward+NoScale. Appending relies on tvekTempString
// handing out an empty string.
static const char* flagWords(unsigned flags, const FlagWord* words, int count)
{
    char* text = tvekTempString(128);
    if (!text) return NULL;
    // strncat writes its terminator beyond the given count, so the bound of 128 less the current
    // length fills the 128 characters and leaves room for it.
    for (int i = 0; i < count; ++i)
        if (flags & words[i].bit) strncat(text, words[i].word, 128 - strlen(text));
    return text;
}

static const FlagWord fftWords[] = {
    {0x1, "Forward"}, {0x2, "Inverse"}, {0x4, "+NoScale"},
    {0x10, "+UseInt"}, {0x20, "+UseFloat"}, {0x80, "+Free"},
};

// The tables cannot be shared, as the same bits differ in meaning: 0x10 is +UseInpBuf here and
// +UseInt above, and +Free is 0x8 here but 0x80 there.
static const FlagWord dctWords[] = {
    {0x1, "Forward"}, {0x2, "Inverse"}, {0x8, "+Free"}, {0x10, "+UseInpBuf"},
};

const char* tvekTextFftFlags(unsigned flags)
{
    return flagWords(flags, fftWords, sizeof fftWords / sizeof fftWords[0]);
}

// The depth part vanishes for dstDepth 0; flags 0x1 with a 16s destination give Forward->16s.
const char* tvekTextFftFlagsTo(unsigned flags, int dstDepth)
{
    return temp(128, "%s%s", orNull(tvekTextFftFlags(flags)), orNull(tvekTextToDepth(dstDepth)));
}

const char* tvekTextDctFlags(unsigned flags)
{
    return flagWords(flags, dctWords, sizeof dctWords / sizeof dctWords[0]);
}

const char* tvekTextDctFlagsTo(unsigned flags, int dstDepth)
{
    return temp(128, "%s%s", orNull(tvekTextDctFlags(flags)), orNull(tvekTextToDepth(dstDepth)));
}

const char* tvekTextFixedFilter(int index)
{
    static const char* const names[] = {
        "prewitt_3x3_v", "prewitt_3x3_h", "sobel_3x3_v",  "sobel_3x3_h",
        "laplacian_3x3", "laplacian_5x5", "gaussian_3x3", "gaussian_5x5",
        "hipass_3x3",    "hipass_5x5",    "sharpen_3x3",
    };
    // 10 is the last index of names; a longer table needs this limit raised as well.
    if (index < 0 || index > 10) return "???";
    return temp(32, "%s", names[index]);
}

const char* tvekTextCombineMode(int mode)
{
    static const char* const names[] = {"sum", "sumsq", "sumsqroot", "max", "min"};
    // The index is checked against the five names before it is used; kernelList appends this word
    // for sets of several kernels.
    return temp(32, "%s", mode >= 0 && mode <= 4 ? names[mode] : "??");
}

/* ---- Kernels ---- */

template <class K>
static const K* kernelAt(K* const* kernels, int i)
{
    // Accepts a missing array as if its entries were NULL, which spares the callers a test. It
    // does not know the array's length, so i must lie inside it.
    return kernels ? kernels[i] : NULL;
}

template <class K>
static const char* kernelSize(const char* funcName, K* const* kernels, const char* twoD,
                              const char* separable)
{
    // The function name decides how the array is read; a name that is neither of the two given
    // gives an empty text.
    if (!funcName) return "";
    const K* first = kernelAt(kernels, 0);
    if (strcmp(funcName, twoD) == 0)
        return temp(1024, "%dx%d", first ? first->nCols : 0, first ? first->nRows : 0);
    // A separable filter takes its width from the first kernel and its height from the second:
    // nCols 5 and nRows 3 give 5x3. A missing kernel counts as 0. The array must have two entries
    // here.
    if (strcmp(funcName, separable) == 0) {
        const K* second = kernelAt(kernels, 1);
        return temp(1024, "%dx%d", first ? first->nCols : 0, second ? second->nRows : 0);
    }
    return "";
}

const char* tvekTextKernelSize(const char* funcName, VekConvKernel* const* kernels)
{
    return kernelSize(funcName, kernels, "vekConvolve2D", "vekConvolveSep2D");
}

// Shares kernelSize with the integer version; the function names it matches differ.
const char* tvekTextKernelSizeFP(const char* funcName, VekConvKernelFP* const* kernels)
{
    return kernelSize(funcName, kernels, "vekConvolve2DFP", "vekConvolveSep2DFP");
}

// This pair of overloads lets the kernelList template serve both kernel types: the float version
// reports no shift without touching a shift field.
static int shifted(const VekConvKernel* k) { return k->nShiftR != 0; }
static int shifted(const VekConvKernelFP*) { return 0; }

/* "n/wxh/wxh... mode" for a 2-D set; shift marks only where kernels have
   shifts. */
template <class K>
static const char* kernelList(K* const* kernels, int n, int combineMode)
{
    // Two kernels, 3x3 with a shift and 5x5, combined with mode 0, give 2/3x3sh/5x5 sum.
    char* text = tvekTempString(1024);
    if (!text) return NULL;
    size_t used = snprintf(text, 1025, "%d", n);
    // On a cut, snprintf's result pushes used to 1024 or beyond. The loop must stop then, or 1025
    // - used could wrap to a huge size, as used is unsigned.
    for (int i = 0; i < n && used < 1024; ++i) {
        const K* k = kernelAt(kernels, i);
        if (k)
            used += snprintf(text + used, 1025 - used, "/%dx%d%s", k->nCols, k->nRows,
                             shifted(k) ? "sh" : "");
        else
            used += snprintf(text + used, 1025 - used, "/null");
    }
    // The combine mode has a meaning for several kernels, so a single one is listed without it.
    if (n > 1 && used < 1024)
        snprintf(text + used, 1025 - used, " %s", orNull(tvekTextCombineMode(combineMode)));
    return text;
}

// A separable pair is read from entries 0 and 1 whatever n says, and combineMode is not used for
// it. Lengths 5 with a shift and 3 without give 5sh/3.
const char* tvekTextKernels(const char* funcName, VekConvKernel* const* kernels, int n,
                            int combineMode)
{
    if (!funcName) return "";
    if (strcmp(funcName, "vekConvolve2D") == 0) return kernelList(kernels, n, combineMode);
    if (strcmp(funcName, "vekConvolveSep2D") == 0) {
        const VekConvKernel* x = kernelAt(kernels, 0);
        const VekConvKernel* y = kernelAt(kernels, 1);
        char xs[32] = "null", ys[32] = "null";
        if (x) snprintf(xs, sizeof xs, "%d%s", x->nCols, shifted(x) ? "sh" : "");
        if (y) snprintf(ys, sizeof ys, "%d%s", y->nRows, shifted(y) ? "sh" : "");
        return temp(1024, "%s/%s", xs, ys);
    }
    return "";
}

const char* tvekTextKernelsFP(const char* funcName, VekConvKernelFP* const* kernels, int n,
                              int combineMode)
{
    if (!funcName) return "";
    if (strcmp(funcName, "vekConvolve2DFP") == 0) return kernelList(kernels, n, combineMode);
    // Float pairs are joined with x where the integer version uses a slash, and have no shift
    // marks: 5x3.
    if (strcmp(funcName, "vekConvolveSep2DFP") == 0) {
        const VekConvKernelFP* x = kernelAt(kernels, 0);
        const VekConvKernelFP* y = kernelAt(kernels, 1);
        char xs[32] = "null", ys[32] = "null";
        if (x) snprintf(xs, sizeof xs, "%d", x->nCols);
        if (y) snprintf(ys, sizeof ys, "%d", y->nRows);
        return temp(1024, "%sx%s", xs, ys);
    }
    return "";
}

#define KERNEL_FLAGS (TW_RUN | TW_CON | TW_LST)

// The two overloads give listValues its column format: three digits for integers, exponent form
// for floats.
static void listValue(const VekConvKernel* k, int i) { tstWrite(KERNEL_FLAGS, " %3d", k->values[i]); }
static void listValue(const VekConvKernelFP* k, int i) { tstWrite(KERNEL_FLAGS, " %11.2e", k->values[i]); }

template <class K>
static void listValues(const K* k)
{
    // A kernel that is NULL or has no values adds no rows; its heading has already been written by
    // the caller.
    if (!k || !k->values) return;
    for (int r = 0; r < k->nRows; ++r) {
        tstWrite(KERNEL_FLAGS, "        ");
        // Values are stored row by row: with nCols 3, row 1 and column 2 is entry 5.
        for (int c = 0; c < k->nCols; ++c) listValue(k, r * k->nCols + c);
        tstWrite(KERNEL_FLAGS, "\n");
    }
}

// Writes to the test output instead of returning a text, a heading and then the value rows for
// each kernel. n limits the list for vekConvolve2D; the separable case reads entries 0 and 1
// without looking at n. Other function names write nothing.
void tvekListKernels(const char* funcName, VekConvKernel* const* kernels, int n)
{
    if (!funcName) return;
    char fields[128];
    if (strcmp(funcName, "vekConvolve2D") == 0) {
        for (int i = 0; i < n; ++i) {
            const VekConvKernel* k = kernelAt(kernels, i);
            if (k)
                snprintf(fields, sizeof fields, "nCols=%d nRows=%d anchorX=%d anchorY=%d nShiftR=%d",
                         k->nCols, k->nRows, k->anchorX, k->anchorY, k->nShiftR);
            // fields is filled just for a kernel that exists, so the choice of null here keeps
            // stale text of the previous kernel out. Kernels are numbered from 1.
            tstWrite(KERNEL_FLAGS, "kernel %d: %s\n", i + 1, k ? fields : "null");
            listValues(k);
        }
    } else if (strcmp(funcName, "vekConvolveSep2D") == 0) {
        // The x kernel is described by its columns and anchorX, the y kernel by its rows and
        // anchorY. Both share fields, so the x line has to be written before the y text is
        // formatted.
        const VekConvKernel* x = kernelAt(kernels, 0);
        const VekConvKernel* y = kernelAt(kernels, 1);
        if (x)
            snprintf(fields, sizeof fields, "nCols=%d anchorX=%d nShiftR=%d", x->nCols,
                     x->anchorX, x->nShiftR);
        tstWrite(KERNEL_FLAGS, "xKernel: %s\n", x ? fields : "null");
        listValues(x);
        if (y)
            snprintf(fields, sizeof fields, "nRows=%d anchorY=%d nShiftR=%d", y->nRows,
                     y->anchorY, y->nShiftR);
        tstWrite(KERNEL_FLAGS, "yKernel: %s\n", y ? fields : "null");
        listValues(y);
    }
}

// Follows tvekListKernels, without nShiftR, for the float function names.
void tvekListKernelsFP(const char* funcName, VekConvKernelFP* const* kernels, int n)
{
    if (!funcName) return;
    char fields[128];
    if (strcmp(funcName, "vekConvolve2DFP") == 0) {
        for (int i = 0; i < n; ++i) {
            const VekConvKernelFP* k = kernelAt(kernels, i);
            if (k)
                snprintf(fields, sizeof fields, "nCols=%d nRows=%d anchorX=%d anchorY=%d",
                         k->nCols, k->nRows, k->anchorX, k->anchorY);
            tstWrite(KERNEL_FLAGS, "kernel %d: %s\n", i + 1, k ? fields : "null");
            listValues(k);
        }
    } else if (strcmp(funcName, "vekConvolveSep2DFP") == 0) {
        const VekConvKernelFP* x = kernelAt(kernels, 0);
        const VekConvKernelFP* y = kernelAt(kernels, 1);
        if (x) snprintf(fields, sizeof fields, "nCols=%d anchorX=%d", x->nCols, x->anchorX);
        tstWrite(KERNEL_FLAGS, "xKernel: %s\n", x ? fields : "null");
        listValues(x);
        if (y) snprintf(fields, sizeof fields, "nRows=%d anchorY=%d", y->nRows, y->anchorY);
        tstWrite(KERNEL_FLAGS, "yKernel: %s\n", y ? fields : "null");
        listValues(y);
    }
}

/* ---- Geometry ---- */

const char* tvekTextInterpolation(int interpolate)
{
    // Literals for every case, so the printers below pass the result to %s without orNull.
    switch (interpolate) {
    case 0:  return "nn";
    case 1:  return "linear";
    case 2:  return "cubic";
    case 3:  return "super";
    default: return "???";
    }
}

const char* tvekTextWarpFlag(int warpFlag)
{
    return warpFlag == 0 ? "R_to_Q" : warpFlag == 1 ? "Q_to_R" : "???";
}

// Warp flag 0 with interpolation 1 gives R_to_Q linear.
const char* tvekTextWarpInterp(int warpFlag, int interpolate)
{
    return temp(64, "%s %s", tvekTextWarpFlag(warpFlag), tvekTextInterpolation(interpolate));
}

const char* tvekTextAngleInterp(double angle, int interpolate)
{
    return temp(64, "%s %s", orNull(tvekTextReal3g(angle)), tvekTextInterpolation(interpolate));
}

const char* tvekTextZoomFactors(int interpolate, int xDst, int xSrc, int yDst, int ySrc)
{
    // The factors are written as destination over source: xDst 2, xSrc 1, yDst 3, ySrc 2 with
    // interpolation 1 give 2/1x 3/2y linear.
    return temp(128, "%d/%dx %d/%dy %s", xDst, xSrc, yDst, ySrc,
                tvekTextInterpolation(interpolate));
}

const char* tvekTextZoomFactorsSize(int interpolate, int xDst, int xSrc, int yDst,
                                    int ySrc, int w, int h)
{
    return temp(128, "%d/%dx %d/%dy %dx%d %s", xDst, xSrc, yDst, ySrc, w, h,
                tvekTextInterpolation(interpolate));
}

const char* tvekTextMirrorAxis(int axis)
{
    // -1 stands for mirroring about both axes, hence hv.
    switch (axis) {
    case -1: return temp(8, "hv");
    case 0:  return temp(8, "h");
    case 1:  return temp(8, "v");
    default: return "???";
    }
}

const char* tvekTextRotate(double angle, double xShift, double yShift, int interpolate)
{
    return temp(128, "angle=%.1f shift=(%.1f, %.1f) interpolate=%s", angle, xShift,
                yShift, tvekTextInterpolation(interpolate));
}

const char* tvekTextShear(double xShear, double yShear, double xShift, double yShift,
                          int interpolate)
{
    // The shears go through tvekTextValue, which keeps small factors readable: 0.05 prints as
    // 0.0500 where one decimal would give 0.1. The shifts get one decimal.
    return temp(128, "shear=(%s,%s) shift=(%.1f,%.1f) interpolate=%s",
                orNull(tvekTextValue(xShear)), orNull(tvekTextValue(yShear)), xShift,
                yShift, tvekTextInterpolation(interpolate));
}

const char* tvekTextQuad(const double quad[4][2])
{
    // One line per corner, x before y, indented by twelve blanks. The last line has no line break,
    // so the caller ends it.
    return temp(1024,
                "            %8.1f%8.1f\n            %8.1f%8.1f\n"
                "            %8.1f%8.1f\n            %8.1f%8.1f",
                quad[0][0], quad[0][1], quad[1][0], quad[1][1], quad[2][0], quad[2][1],
                quad[3][0], quad[3][1]);
}

const char* tvekTextWarpQuad(const double quad[4][2], int warpFlag, int interpolate)
{
    // The quad is itself a temporary string, placed on the lines below the heading.
    return temp(1024, "interpolate=%s warpFlag=%s quadr:\n%s",
                tvekTextInterpolation(interpolate), tvekTextWarpFlag(warpFlag),
                orNull(tvekTextQuad(quad)));
}

/* rows x cols values, each "%12s" of tvekTextValue, rows joined by "\n". */
static const char* coeffRows(const double* values, int rows, int cols)
{
    // values is a flat array, row after row. With columns of twelve characters, a 2 x 3 matrix
    // takes 36 + 1 + 36 = 73 characters; a value longer than twelve widens its column.
    char* text = tvekTempString(1024);
    if (!text) return NULL;
    size_t used = 0;
    for (int r = 0; r < rows; ++r) {
        if (r > 0) used += snprintf(text + used, 1025 - used, "\n");
        // Testing used before each value keeps 1025 - used from wrapping after a cut.
        for (int c = 0; c < cols && used < 1024; ++c)
            used += snprintf(text + used, 1025 - used, "%12s",
                             orNull(tvekTextValue(values[r * cols + c])));
        // snprintf counts text it could not store, so used is brought back to the end of the
        // buffer. The next row's line break is then written with a valid size.
        if (used > 1024) used = 1024;
    }
    return text;
}

const char* tvekTextAffineCoeffs(const double coeffs[2][3])
{
    // The rows of a two-dimensional array lie one behind the other, so the address of the first
    // element serves as the flat array coeffRows expects.
    return coeffRows(&coeffs[0][0], 2, 3);
}

const char* tvekTextWarpAffine(const double coeffs[2][3], int interpolate)
{
    return temp(1024, "interpolate=%s coeffs:\n%s", tvekTextInterpolation(interpolate),
                orNull(tvekTextAffineCoeffs(coeffs)));
}

const char* tvekTextBilinearCoeffs(const double coeffs[2][4])
{
    return coeffRows(&coeffs[0][0], 2, 4);
}

const char* tvekTextWarpBilinear(const double coeffs[2][4], int warpFlag, int interpolate)
{
    return temp(1024, "interpolate=%s warpFlag=%s coeffs:\n%s",
                tvekTextInterpolation(interpolate), tvekTextWarpFlag(warpFlag),
                orNull(tvekTextBilinearCoeffs(coeffs)));
}

const char* tvekTextPerspectiveCoeffs(const double coeffs[3][3])
{
    return coeffRows(&coeffs[0][0], 3, 3);
}

const char* tvekTextWarpPerspective(const double coeffs[3][3], int warpFlag,
                                    int interpolate)
{
    return temp(1024, "interpolate=%s warpFlag=%s coeffs:\n%s",
                tvekTextInterpolation(interpolate), tvekTextWarpFlag(warpFlag),
                orNull(tvekTextPerspectiveCoeffs(coeffs)));
}

/* ---- Compositing, colour, conversion, statistics ---- */

const char* tvekTextCompositeOp(int op)
{
    static const char* const names[] = {"over", "in", "out", "atop", "xor", "plus"};
    // Out-of-range codes print question marks and do not index the six names.
    return temp(8, "%s", op >= 0 && op <= 5 ? names[op] : "?????");
}

const char* tvekTextAlphaOptions(const char* funcName, int premul, int divide,
                                 const VekImage* alphaB, const VekImage* alphaDst)
{
    char* text = tvekTempString(128);
    if (!text) return NULL;
    // Four entries match the four tests below; a further option needs a larger array.
    const char* words[4];
    int n = 0;
    if (premul) words[n++] = "premul";
    if (divide) words[n++] = "divide";
    // Missing alpha images are worth a word for vekAlphaComposite alone; for other functions
    // alphaB and alphaDst are ignored.
    if (funcName && strcmp(funcName, "vekAlphaComposite") == 0) {
        if (!alphaB) words[n++] = "alphaImageB=NULL";
        if (!alphaDst) words[n++] = "alphaImageDst=NULL";
    }
    // With all four words the text has 49 characters, well within the 128 that strcat does not
    // check for.
    for (int i = 0; i < n; ++i) {
        if (i > 0) strcat(text, " ");
        strcat(text, words[i]);
    }
    return text;
}

const char* tvekTextColorConversion(const VekImage* src, const VekImage* dst)
{
    if (!src || !dst) return "null";
    char srcModel[5], dstModel[5];
    modelText(srcModel, src->colorModel, src->channelSeq);
    modelText(dstModel, dst->colorModel, dst->channelSeq);
    // Just what changes is printed: from 8u GRAY to 32f RGB gives -> 32f RGB. The comparison uses
    // the texts from modelText, so two RGB images with different channel sequences count as
    // different.
    bool depthDiffers = src->depth != dst->depth;
    bool modelDiffers = strcmp(srcModel, dstModel) != 0;
    if (!depthDiffers && !modelDiffers) return "";
    return temp(16, "->%s%s%s%s", depthDiffers ? " " : "",
                depthDiffers ? depthName(dst->depth) : "", modelDiffers ? " " : "",
                modelDiffers ? dstModel : "");
}

const char* tvekTextConversion(const VekImage* src, const VekImage* dst)
{
    if (!src || !dst) return "null";
    char text[64];
    // The text starts with the origins, tl->bl, or with a bare arrow when they agree. The depth
    // and data order of the destination are appended when they change, as in -> 16s Plane.
    if (src->origin == dst->origin)
        snprintf(text, sizeof text, "->");
    else
        snprintf(text, sizeof text, "%s->%s", originName(src->origin),
                 originName(dst->origin));
    if (src->depth != dst->depth) {
        // strncat's count leaves out the terminator, hence the 1 taken off the free space.
        strncat(text, " ", sizeof text - strlen(text) - 1);
        strncat(text, depthName(dst->depth), sizeof text - strlen(text) - 1);
    }
    if (src->dataOrder != dst->dataOrder) {
        strncat(text, " ", sizeof text - strlen(text) - 1);
        strncat(text, orderName(dst->dataOrder), sizeof text - strlen(text) - 1);
    }
    // A bare arrow means that nothing was appended and the origins agree, so the operation is a
    // plain copy.
    return temp(64, "%s", strcmp(text, "->") == 0 ? "copy" : text);
}

const char* tvekTextColorTwist(const int twist[17], int offset)
{
    const int* t = twist;
    // Entries 0 to 15 are the 4 x 4 matrix, row by row, and entry 16 is the scaling value. It is
    // printed ahead of the matrix, so the arguments are not in array order.
    return temp(1024,
                "offset=%d  cTwist->scalingValue=%d  cTwist->data:\n"
                "            %4d %4d %4d %4d\n            %4d %4d %4d %4d\n"
                "            %4d %4d %4d %4d\n            %4d %4d %4d %4d",
                offset, t[16], t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9],
                t[10], t[11], t[12], t[13], t[14], t[15]);
}

const char* tvekTextColorTwistFP(const float twist[16])
{
    const float* t = twist;
    // The float matrix has neither an offset nor a scaling value, so 16 entries are enough.
    return temp(1024,
                "twistFP:\n"
                "            %6.3f %6.3f %6.3f %6.3f\n            %6.3f %6.3f %6.3f %6.3f\n"
                "            %6.3f %6.3f %6.3f %6.3f\n            %6.3f %6.3f %6.3f %6.3f",
                t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11],
                t[12], t[13], t[14], t[15]);
}

const char* tvekTextDither(int dither)
{
    const char* name;
    // The codes are single bits, not a running number, so a switch is used and not a table. A
    // combination such as 3 prints a question mark.
    switch (dither) {
    case 1:  name = "none"; break;
    case 2:  name = "fs"; break;
    case 4:  name = "jjh"; break;
    case 8:  name = "stuckey"; break;
    case 16: name = "bayer"; break;
    default: name = "?"; break;
    }
    return temp(16, "%s", name);
}

const char* tvekTextNormType(int normType)
{
    const char* name;
    // The relative norms are the plain codes plus 8: 1, 2 and 4 become 9, 10 and 12.
    switch (normType) {
    case 1:  name = "C"; break;
    case 2:  name = "L1"; break;
    case 4:  name = "L2"; break;
    case 9:  name = "relativeC"; break;
    case 10: name = "relativeL1"; break;
    case 12: name = "relativeL2"; break;
    default: name = "???"; break;
    }
    return temp(16, "%s", name);
}

const char* tvekTextLutMode(int mode)
{
    return temp(16, "%s", mode == 0 ? "lookup" : mode == 1 ? "inter" : "???");
}

const char* tvekTextStretchMode(unsigned mode)
{
    static const char* const names[] = {"exact", "low", "high", "contrast", "smooth"};
    // mode is unsigned, so one comparison guards both ends of the table; a negative number passed
    // in arrives as a huge one.
    return temp(16, "%s", mode <= 4 ? names[mode] : "???");
}

const char* tvekTextCompression(unsigned compression)
{
    switch (compression) {
    case 0:  return "BI_RGB";
    case 1:  return "BI_RLE8";
    case 2:  return "BI_RLE4";
    case 3:  return "BI_BITFIELDS";
    default: return "";
    }
}

const char* tvekTextDib(const BITMAPINFOHEADER* dib)
{
    if (!dib) return "null";
    // An 8-bit DIB of 640x480 with compression 0 and a nonzero biClrUsed gives {bc=8 640x480
    // BI_RGB gray}. The height keeps its sign, so a top-down DIB shows a negative one.
    return temp(1024, "{bc=%d %dx%d %s%s}", dib->biBitCount, (int)dib->biWidth,
                (int)dib->biHeight, tvekTextCompression(dib->biCompression),
                dib->biClrUsed ? " gray" : "");
}

const char* tvekTextWavelet(unsigned type)
{
    static const char* const names[] = {"haar",      "daublet",     "symmlet",
                                        "coiflet",   "vaidyanathan", "bspline",
                                        "bsplinedual", "linspline", "quadspline",
                                        "user"};
    // User wavelets are type 9, the last name. The two parameter printers below use the same
    // numbers, so the order of the table must not change.
    return type <= 9 ? names[type] : "???";
}

/* withValue: the types that have this parameter; label9 the label of the
   user wavelet, other the label of the rest. */
static const char* waveletPar(int value, unsigned type, int named, bool withValue,
                              const char* label9, const char* other)
{
    // An unknown type is reported before withValue is looked at, as the callers' type lists do not
    // contain it and it would otherwise print as empty.
    if (type > 9) return temp(64, "???");
    if (!withValue) return temp(64, "%s", "");
    // Value 4 prints as par1=4 for type 1 and as len[0]=len[3]=4 for type 9; without named it is
    // the bare 4.
    const char* label = !named ? "" : type == 9 ? label9 : other;
    return temp(64, "%s%d", label, value);
}

const char* tvekTextWaveletPar1(int par1, unsigned type, int named)
{
    // Going by the name table, these are daublet, symmlet, coiflet, bspline, bsplinedual and user;
    // the remaining known types print an empty text.
    bool has = type == 1 || type == 2 || type == 3 || type == 5 || type == 6 || type == 9;
    return waveletPar(par1, type, named, has, "len[0]=len[3]=", "par1=");
}

const char* tvekTextWaveletPar2(int par2, unsigned type, int named)
{
    // Just the two bspline types and the user wavelet have a second parameter.
    bool has = type == 5 || type == 6 || type == 9;
    return waveletPar(par2, type, named, has, "len[1]=len[2]=", "par2=");
}

const char* tvekTextNoise(int noise)
{
    return noise == 0 ? "uniform" : noise == 1 ? "gaussian" : "???";
}

static void tileText(char dst[32], const VekImage* image)
{
    // A missing image and an image without tiles look the same: empty brackets.
    if (image && image->tileInfo)
        snprintf(dst, 32, "[%dx%d]", image->tileInfo->width, image->tileInfo->height);
    else
        snprintf(dst, 32, "[]");
}

const char* tvekTextTilesChange(const VekImage* a, const VekImage* b)
{
    bool tiledA = a && a->tileInfo, tiledB = b && b->tileInfo;
    // Nothing is printed unless at least one side is tiled. From 64x64 tiles to none gives
    // [64x64]->[].
    if (!tiledA && !tiledB) return temp(64, "%s", "");
    char ta[32], tb[32];
    tileText(ta, a);
    tileText(tb, b);
    return temp(64, "%s->%s", ta, tb);
}

const char* tvekTextLayoutChange(const VekImage* a, const VekImage* b)
{
    if (!a || !b) return "null";
    const char* parts[3];
    int n = 0;
    // The values shown are those of a, for the properties in which b differs. With a 8u Plane and
    // b 16s Pixel of the same origin the text is 8u Plane; equal layouts give an empty text.
    if (a->depth != b->depth) parts[n++] = depthName(a->depth);
    if (a->dataOrder != b->dataOrder) parts[n++] = orderName(a->dataOrder);
    if (a->origin != b->origin) parts[n++] = originName(a->origin);
    char* text = tvekTempString(64);
    if (!text) return NULL;
    // At most three short names and two blanks are joined, which fits the 64 characters.
    for (int i = 0; i < n; ++i) {
        if (i > 0) strcat(text, " ");
        strcat(text, parts[i]);
    }
    return text;
}

const char* tvekTextTargetLayout(const void* unused, const VekImage* image)
{
    (void)unused;
    if (!image) return "null";
    // An 8u image in pixel order with 3 channels gives ->8u Pixel 3ch.
    return temp(64, "->%s %s %dch", depthName(image->depth), orderName(image->dataOrder),
                image->nChannels);
}

const char* tvekTextMaskFlags(void)
{
    // Both definitions are tested by their first character, so the getters must return a text,
    // empty when there is no mask. Each word brings its own trailing blank, so further text can
    // follow directly.
    return temp(32, "%s%s", tvekGetSrcMaskDefinition()[0] ? "srcMask " : "",
                tvekGetDstMaskDefinition()[0] ? "dstMask " : "");
}

/* ---- Text utilities ---- */

const char* tvekTextRepeat(char c, int n)
{
    // A negative count is treated as 0, as it would turn into a huge size in memset.
    if (n < 0) n = 0;
    char* text = tvekTempString(n);
    if (!text) return NULL;
    memset(text, c, (size_t)n);
    // memset leaves no terminator, so it is written here, in the place behind the n characters.
    text[n] = '\0';
    return text;
}

const char* tvekTextPadded(const char* s, int width)
{
    if (!s) s = "";
    if (width < 0) width = 0;
    // width is a minimum: shorter text is filled with blanks on the right and longer text is kept
    // whole. The requested size covers both lengths together, so the result is not cut.
    return temp(width + (int)strlen(s) + 4, "%-*s", width, s);
}

const char* tvekTextSpaced(const char* s)
{
    // NULL counts as an empty text, so the result is then a single blank.
    if (!s) s = "";
    return temp((int)strlen(s) + 4, " %s", s);
}
