/*
 * cm_cmp.cpp - image comparison with its error report, the raw data
 * listing, and random numbers in a range.
 */
#include "cm_cmp.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tstrand.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

/* ---- Comparison ---- */

/* Where an element index of a row lies in the image. */
struct RowGeometry {
    // Counts channel values, not pixels, in pixel order. An image 4 wide, 2 high with 3 channels
    // has 12 elements in 2 rows; in plane order it has 4 elements in 6 rows.
    int elements;      /* per row */
    int rows;
    // Set to 1 for 1u, whose index is already the column.
    int channels;      /* elements per pixel in a row (pixel order) */
    int planeOrder;
    // Height of one plane, kept at 1 or more because placePoint divides by it.
    int height;
};

// Zeroing also empties the text, so a report without a failure prints blank positions.
static void emptyPoint(tvekErrorPoint* p, int depth)
{
    memset(p, 0, sizeof *p);
    p->depth = depth;
}

/* Places a point that tvekCompareRow filled (index and differences) at its
   column, row and channel of the image. */
static void placePoint(tvekErrorPoint* p, const RowGeometry& g, int row)
{
    // Columns and rows count from 0, channels from 1. In pixel order with 3 channels, index 7 is x
    // = 7 / 3 = 2 and c = 7 % 3 + 1 = 2. In plane order with height 10, row 23 is y = 3 of the
    // third plane, so c = 3.
    int index = p->index;
    if (g.planeOrder) {
        p->x = index;
        p->y = row % g.height;
        p->c = row / g.height + 1;
    } else {
        p->x = index / g.channels;
        p->y = row;
        p->c = index % g.channels + 1;
    }
    snprintf(p->text, sizeof p->text, "[x=%d,y=%d,c=%d]", p->x, p->y, p->c);
}

// Builds a point that knows its row index alone, shown as "[7]", which is what callers of
// tvekCompareRow get. For images placePoint later replaces the text and coordinates but needs the
// index kept here.
static void rowPoint(tvekErrorPoint* p, int depth, int index, double absDiff, double relDiff)
{
    emptyPoint(p, depth);
    p->index = index;
    p->absDiff = absDiff;
    p->relDiff = relDiff;
    p->x = index;
    snprintf(p->text, sizeof p->text, "[%d]", index);
}

// Guards compareData: readElement returns 0 for a depth it does not know, which would make two
// unreadable images look equal.
static bool knownDepth(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: case VEK_DEPTH_8S: case VEK_DEPTH_16U:
    case VEK_DEPTH_16S: case VEK_DEPTH_32S: case VEK_DEPTH_32F:
        return true;
    default:
        return false;
    }
}

// A double holds every value of these depths exactly, so one comparison loop serves them all. The
// memcpy reads stay valid when a row does not start on a multiple of the element size. 1u is not
// read here; compareBitRow handles it.
static double readElement(const char* row, int depth, int i)
{
    switch (depth) {
    case VEK_DEPTH_8U: return (unsigned char)row[i];
    case VEK_DEPTH_8S: return (signed char)row[i];
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, row + 2 * i, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; memcpy(&v, row + 2 * i, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; memcpy(&v, row + 4 * i, 4); return v; }
    case VEK_DEPTH_32F: { float v; memcpy(&v, row + 4 * i, 4); return v; }
    default: return 0;
    }
}

/* 1u rows: bits most significant first; every differing bit is a
   difference of 1. */
static int compareBitRow(const unsigned char* a, const unsigned char* b, int count,
                         tvekErrorPoint* max, tvekErrorPoint* first, tvekErrorPoint* last)
{
    int firstIndex = -1, lastIndex = -1;
    // Rounded up to take in a partly used last byte: 10 bits need 2 bytes.
    int bytes = (count + 7) / 8;
    for (int k = 0; k < bytes; ++k) {
        if (a[k] == b[k]) continue;
        for (int bit = 0; bit < 8; ++bit) {
            int i = 8 * k + bit;
            // Padding bits after the row's end are not compared. With count 10 the second byte
            // contributes bits 8 and 9, and whatever its other six hold is ignored.
            if (i >= count) break;
            int mask = 0x80 >> bit;
            if ((a[k] & mask) == (b[k] & mask)) continue;
            if (firstIndex < 0) firstIndex = i;
            lastIndex = i;
        }
    }
    if (firstIndex < 0) return 1;
    rowPoint(first, VEK_DEPTH_1U, firstIndex, 1, 1);
    rowPoint(last, VEK_DEPTH_1U, lastIndex, 1, 1);
    // Every difference is 1, so the first one serves as the largest.
    rowPoint(max, VEK_DEPTH_1U, firstIndex, 1, 1);
    return 0;
}

/* The row comparison of both the images and tvekCompareRow. Images keep
   multiplying by their scale even when it is 0 (a 32f image whose norm is
   infinite); for tvekCompareRow a scale of 0 means the differences
   themselves. */
static int compareRowScaled(const void* rowA, const void* rowB, int count, int depth,
                            tvekErrorPoint* max, tvekErrorPoint* first, tvekErrorPoint* last,
                            double tolerance, double scale, bool zeroIsAbsolute)
{
    // Tolerance and scale play no part for 1u: a single differing bit fails the row.
    if (depth == VEK_DEPTH_1U)
        return compareBitRow((const unsigned char*)rowA, (const unsigned char*)rowB, count, max,
                             first, last);
    const char* a = (const char*)rowA;
    const char* b = (const char*)rowB;
    bool failed = false;
    bool haveLargest = false;
    int largest = 0;
    double largestAbs = 0, largestRel = 0;
    for (int i = 0; i < count; ++i) {
        double va = readElement(a, depth, i);
        double vb = readElement(b, depth, i);
        /* Equal values (infinities included) do not differ; a NaN on
           either side is a difference of NaN, which no tolerance passes. */
        double diff = va == vb ? 0.0 : fabs(va - vb);
        // For 8u images the scale is 1/255, so 200 against 190 gives 10 / 255 = 0.039. With a
        // scale of 0 in an image, a finite difference becomes 0 and passes, while an infinite one
        // becomes NaN and fails.
        double rel = scale == 0 && zeroIsAbsolute ? diff : diff * scale;
        // Written as a negated <= because comparisons with NaN are false; rel > tolerance would
        // let a NaN pass.
        if (!(rel <= tolerance)) {
            if (!failed) rowPoint(first, depth, i, diff, rel);
            // Overwritten at each failure, so it ends as the last one. In a row that passes, none
            // of the caller's three points is written.
            rowPoint(last, depth, i, diff, rel);
            failed = true;
        }
        // The first NaN outranks every number and then stays, since neither half of this test can
        // be true again once largestRel is NaN.
        bool larger = rel > largestRel || (isnan(rel) && !isnan(largestRel));
        if (!haveLargest || larger) {
            haveLargest = true;
            largest = i;
            largestAbs = diff;
            largestRel = rel;
        }
    }
    if (!failed) return 1;
    rowPoint(max, depth, largest, largestAbs, largestRel);
    return 0;
}

int tvekCompareRow(const void* rowA, const void* rowB, int count, int depth,
                   tvekErrorPoint* max, tvekErrorPoint* first, tvekErrorPoint* last,
                   double tolerance, double scale)
{
    return compareRowScaled(rowA, rowB, count, depth, max, first, last, tolerance, scale, true);
}

// Turns a difference into a fraction of the depth's largest positive value: 51 in 8u is 0.2.
// Signed depths can pass 1, as -128 against 127 gives 255 / 127. The 1.0 for 32f is a starting
// value that compareData replaces by a scale from the expected data.
static double depthScale(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:  return 1.0 / 255;
    case VEK_DEPTH_16U: return 1.0 / 65535;
    case VEK_DEPTH_8S:  return 1.0 / 127;
    case VEK_DEPTH_16S: return 1.0 / 32767;
    case VEK_DEPTH_32S: return 1.0 / 2147483647.0;
    default:            return 1.0;
    }
}

// The row step is left out on purpose of the comparison's design: compareData walks each image by
// its own, so differing padding does no harm.
static bool sameHeader(const VekImage* a, const VekImage* b)
{
    return a->depth == b->depth && a->dataOrder == b->dataOrder && a->width == b->width &&
           a->height == b->height && a->nChannels == b->nChannels;
}

/* true when b's value wins over a's (larger, or a NaN over a number). */
static bool moreThan(double b, double a)
{
    return b > a || (isnan(b) && !isnan(a));
}

// Returns 1 when the images agree, 0 when they differ or the depth is unknown, 2 when the 1u
// differences all lie near the given edge, and -1 when the norm could not be computed. The
// report's points are filled just for 0 from a real difference; the caller has emptied them
// beforehand.
static int compareData(const VekImage* result, const VekImage* expected, double tolerance,
                       int edgeColumn, int edgeRow, tvekErrorReport* report)
{
    int depth = result->depth;
    RowGeometry g;
    g.planeOrder = result->dataOrder == VEK_DATA_ORDER_PLANE;
    g.height = result->height > 0 ? result->height : 1;
    g.channels = result->nChannels > 0 ? result->nChannels : 1;
    // Tested before the plane order, so a 1u image is walked as one plane of width bits whatever
    // its data order says.
    if (depth == VEK_DEPTH_1U) {
        g.elements = result->width;
        g.rows = result->height;
        g.channels = 1;
        g.planeOrder = 0;
    } else if (g.planeOrder) {
        g.elements = result->width;
        g.rows = result->nChannels * result->height;
    } else {
        g.elements = result->width * result->nChannels;
        g.rows = result->height;
    }
    if (!knownDepth(depth)) return 0;

    double scale = depthScale(depth);
    bool rowScale = false;
    if (depth == VEK_DEPTH_32F) {
        // Cleared before, so an older error is not taken for vekNorm's, and after a failure, so
        // that error does not reach later checks. A status the caller had pending is lost for 32f
        // images.
        vekSetErrStatus(0);
        double norm = vekNorm(expected, NULL, VEK_NORM_C);
        if (vekGetErrStatus() != 0) {
            vekSetErrStatus(0);
            return -1;
        }
        // Dividing by a norm of 0 would give an infinite scale, and 0 times infinity is NaN, so
        // even equal elements would fail. Each row then finds its own scale below.
        if (norm < FLT_MIN)
            rowScale = true;
        else
            scale = 1.0 / norm;
    }

    int outcome = 1;
    bool reported = false;
    for (int row = 0; row < g.rows; ++row) {
        // Widened before multiplying, since row times step can pass the int range in a large
        // image.
        const char* a = result->imageData + (intptr_t)row * result->widthStep;
        const char* b = expected->imageData + (intptr_t)row * expected->widthStep;
        // Filled by compareRowScaled when the row fails, so nothing may read them before the check
        // below.
        tvekErrorPoint first, last, largest;
        double s = scale;
        if (rowScale) {
            double most = 0;
            for (int i = 0; i < g.elements; ++i) {
                double v = fabs(readElement(b, depth, i));
                if (v > most) most = v;
            }
            // Uses the row's largest expected magnitude; a row of nearly nothing but zeros falls
            // back to 1.0, which makes the tolerance absolute. NaN elements never win v > most and
            // so do not disturb the scale.
            s = most > FLT_MIN ? 1.0 / most : 1.0;
        }
        if (compareRowScaled(a, b, g.elements, depth, &largest, &first, &last, tolerance, s,
                             false))
            continue;

        // A 1u row is forgiven when it lies within one row of edgeRow, or when its whole span of
        // differences lies within one column of edgeColumn. With edgeColumn 16, differences from
        // 15 to 17 are forgiven, but 15 to 20 are not. A negative edge turns its test off.
        if (depth == VEK_DEPTH_1U) {
            bool nearRow = edgeRow >= 0 && row >= edgeRow - 1 && row <= edgeRow + 1;
            bool nearColumn = edgeColumn >= 0 && first.index >= edgeColumn - 1 &&
                              last.index <= edgeColumn + 1;
            if (nearRow || nearColumn) {
                // Only a clean outcome is lowered to 2; a real failure found earlier stays 0, and
                // one found later overwrites the 2.
                if (outcome == 1) outcome = 2;
                continue;
            }
        }

        placePoint(&first, g, row);
        placePoint(&last, g, row);
        placePoint(&largest, g, row);
        // The first failing row supplies all five points, so the comparisons below have real
        // positions to start from.
        if (!reported) {
            report->leftError = report->topError = first;
            report->rightError = report->bottomError = last;
            report->maxError = largest;
            reported = true;
            outcome = 0;
            continue;
        }
        // Strict comparisons keep the earliest point on a tie. The rows must be compared for top
        // and bottom too, as y starts again with each plane: with height 10, row 10 is y = 0 and
        // lies above row 9.
        if (first.x < report->leftError.x) report->leftError = first;
        if (last.x > report->rightError.x) report->rightError = last;
        if (first.y < report->topError.y) report->topError = first;
        if (last.y > report->bottomError.y) report->bottomError = last;
        // Rows compete by absolute difference, although each row chose its own largest by the
        // scaled one; with a scale per row the two orders can differ.
        if (moreThan(largest.absDiff, report->maxError.absDiff)) report->maxError = largest;
    }
    return outcome;
}

int tvekCompareImagesEx(const VekImage* result, const VekImage* expected,
                        double tolerance, int edgeColumn, int edgeRow,
                        tvekErrorReport* report)
{
    tvekErrorReport local;
    // Stands in for a missing report, so the code below can write without checking.
    if (!report) report = &local;
    int depth = result ? result->depth : 0;
    // Reset before the argument checks, so an early return leaves no points from a previous
    // comparison in the caller's report.
    report->tolerance = tolerance;
    emptyPoint(&report->leftError, depth);
    emptyPoint(&report->rightError, depth);
    emptyPoint(&report->topError, depth);
    emptyPoint(&report->bottomError, depth);
    emptyPoint(&report->maxError, depth);

    if (!result || !expected) {
        tvekError(TST_ERR_BADARG, "tvekCompareImages", "image == NULL", __FILE__, __LINE__);
        return 0;
    }
    /* Rows are read with each image's own step, but only over what both
       headers describe alike; anything else would read past an image. */
    if (!sameHeader(result, expected)) {
        tvekError(TST_ERR_BADARG, "tvekCompareImages",
                  "images differ in depth, order, size or channels", __FILE__, __LINE__);
        return 0;
    }

    // Tiled data is not stored row after row, so it is compared through plain copies. These
    // pointers mark the copies made here, which must be deleted; the caller's images are not.
    VekImage* plainResult = NULL;
    VekImage* plainExpected = NULL;
    if (result->tileInfo) {
        plainResult = tvekCreateNonTiledImage(result);
        if (!plainResult) return 0;
        result = plainResult;
    }
    if (expected->tileInfo) {
        plainExpected = tvekCreateNonTiledImage(expected);
        if (!plainExpected) {
            // The first copy would be lost if the second cannot be made.
            if (plainResult) tvekDeleteImage(plainResult);
            return 0;
        }
        expected = plainExpected;
    }

    int outcome = 0;
    if (result->imageData && expected->imageData)
        outcome = compareData(result, expected, tolerance, edgeColumn, edgeRow, report);
    else
        tvekError(TST_ERR_BADARG, "tvekCompareImages", "imageData == NULL", __FILE__,
                  __LINE__);

    if (plainResult) tvekDeleteImage(plainResult);
    if (plainExpected) tvekDeleteImage(plainExpected);
    return outcome;
}

int tvekCompareImages(const VekImage* result, const VekImage* expected,
                      double tolerance, tvekErrorReport* report)
{
    // The two -1 values switch off both edge allowances, so a 1u difference anywhere fails.
    return tvekCompareImagesEx(result, expected, tolerance, -1, -1, report);
}

/* ---- Data listing ---- */

#define LIST_FLAGS (TW_RERUN | TW_LST)

// An unknown depth gives 0, which the caller must test before dividing by it.
static int bitsOf(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U:  return 1;
    case VEK_DEPTH_8U:
    case VEK_DEPTH_8S:  return 8;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S: return 16;
    case VEK_DEPTH_32S:
    case VEK_DEPTH_32F: return 32;
    default:            return 0;
    }
}

/* Printed characters of one element, its separator included. */
static int printedWidth(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:  return 4;
    case VEK_DEPTH_8S:  return 5;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S: return 8;
    case VEK_DEPTH_32S:
    case VEK_DEPTH_32F: return 16;
    default:            return 1;
    }
}

/* tstWrite formats at most TST_TEXT_SIZE characters at once. */
static void writeLong(const std::string& text)
{
    // A text of 1300 characters goes out as 512, 512 and 276.
    const size_t chunk = 512;
    for (size_t at = 0; at < text.size(); at += chunk)
        tstWrite(LIST_FLAGS, "%s", text.substr(at, chunk).c_str());
}

static void appendElement(std::string& line, const char* data, int depth, int i)
{
    char text[32];
    switch (depth) {
    case VEK_DEPTH_8U:  snprintf(text, sizeof text, "%3d", (int)readElement(data, depth, i)); break;
    case VEK_DEPTH_8S:  snprintf(text, sizeof text, "%4d", (int)readElement(data, depth, i)); break;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S: snprintf(text, sizeof text, "%7d", (int)readElement(data, depth, i)); break;
    case VEK_DEPTH_32S: snprintf(text, sizeof text, "%15d", (int)readElement(data, depth, i)); break;
    case VEK_DEPTH_32F: snprintf(text, sizeof text, "%15.6e", readElement(data, depth, i)); break;
    default:            snprintf(text, sizeof text, "???"); break;
    }
    line += text;
}

// Writes an optional line of stars over the columns inside the ROI, then one line per stored row,
// with a star in front when the row is inside it. Tiled images are listed from a plain copy, with
// "|" and dashes drawn where the tiles end.
void tvekListImageData(const VekImage* image, const char* name)
{
    if (name)
        tstWrite(LIST_FLAGS, "%s->imageData", name);
    else
        tstWrite(LIST_FLAGS, "imageData");
    if (!image) {
        tstWrite(LIST_FLAGS, " = NULL\n");
        return;
    }

    VekImage* copy = NULL;
    // Taken from the original header before image is pointed at the copy, because the tile borders
    // are drawn from these sizes.
    int tileWidth = 0, tileHeight = 0;
    if (image->tileInfo) {
        tileWidth = image->tileInfo->width;
        tileHeight = image->tileInfo->height;
        copy = tvekCreateNonTiledImage(image);
        if (!copy) {
            tstWrite(LIST_FLAGS, " = NULL\n");
            return;
        }
        image = copy;
    }
    if (!image->imageData) {
        tstWrite(LIST_FLAGS, " = NULL\n");
        return;
    }
    tstWrite(LIST_FLAGS, ":\n");

    int depth = image->depth;
    int bits = bitsOf(depth);
    bool plane = image->dataOrder == VEK_DATA_ORDER_PLANE;
    int nCh = image->nChannels > 0 ? image->nChannels : 1;
    const VekROI* roi = image->roi;

    if (roi) {
        std::string marks;
        int columns = plane || depth == VEK_DEPTH_1U ? image->width : image->width * nCh;
        for (int j = 0; j < columns; ++j) {
            int x = plane || depth == VEK_DEPTH_1U ? j : j / nCh;
            int ch = plane || depth == VEK_DEPTH_1U ? -1 : j % nCh;
            // In pixel order a selected channel narrows the marks: with 3 channels and coi 2, the
            // middle element of each pixel in the ROI is starred. In plane order the channel is a
            // matter of rows and is tested with them below.
            bool in = x >= roi->xOffset && x < roi->xOffset + roi->width &&
                      (ch < 0 || roi->coi == 0 || ch == roi->coi - 1);
            int repeat = printedWidth(depth);
            // Each 1u byte is printed with a character on either side, 10 for 8 bits; the two
            // extra go to its first bit.
            if (depth == VEK_DEPTH_1U && j % 8 == 0) repeat += 2;
            marks.append((size_t)repeat, in ? '*' : ' ');
        }
        marks += "\n";
        writeLong(marks);
    }

    // An image whose order is neither pixel nor plane lists no rows.
    int rows = image->dataOrder == VEK_DATA_ORDER_PIXEL ? image->height
               : plane ? nCh * image->height : 0;
    int height = image->height > 0 ? image->height : 1;
    // Covers the whole row step, so padding is listed too: 12 bytes of 16-bit data give 6
    // elements. The 1 avoids a division by zero for an unknown depth.
    int perRow = bits ? image->widthStep * 8 / bits : 1;
    int perPixel = plane || depth == VEK_DEPTH_1U ? 1 : nCh;
    // A 1u step of 4 bytes is 32 bits and gives a rule of 32 * 10 / 8 = 40 characters.
    int rule = depth == VEK_DEPTH_1U ? perRow * 10 / 8 : perRow * printedWidth(depth);

    for (int r = 0; r < rows; ++r) {
        std::string line;
        int y = r % height;
        if (roi) {
            bool in = y >= roi->yOffset && y < roi->yOffset + roi->height &&
                      (!plane || roi->coi == 0 || r / height == roi->coi - 1);
            line += in ? "*" : " ";
        }
        const char* data = image->imageData + (intptr_t)r * image->widthStep;
        if (depth == VEK_DEPTH_1U) {
            int bytes = image->widthStep;
            for (int k = 0; k < bytes; ++k) {
                line += " ";
                for (int bit = 7; bit >= 0; --bit)
                    line += ((unsigned char)data[k] >> bit) & 1 ? "1" : "0";
                // Tile borders fall between bytes here: a 32 wide tile ends after every fourth
                // byte. The test for 8 comes first because a narrower tile would make the divisor
                // 0.
                bool edge = tileWidth >= 8 && (k + 1) % (tileWidth / 8) == 0;
                line += edge ? "|" : " ";
            }
        } else if (!bits) {
            line += "???";
        } else {
            for (int i = 0; i < perRow; ++i) {
                appendElement(line, data, depth, i);
                // Counted in elements, so a tile 8 pixels wide with 3 channels ends after every
                // 24.
                bool edge = tileWidth > 0 && (i + 1) % (tileWidth * perPixel) == 0;
                line += edge ? "|" : " ";
            }
        }
        line += "\n";
        writeLong(line);
        // Uses the row within the plane, so the tile count starts again with each plane.
        if (tileHeight > 0 && (y + 1) % tileHeight == 0)
            writeLong(std::string((size_t)rule, '-') + "\n");
    }

    if (copy) tvekDeleteImage(copy);
}

/* ---- Random numbers ---- */

static bool seeded = false;

void tvekSeedRandom(unsigned seed)
{
    tstSrand(seed);
    seeded = true;
}

double tvekRandomReal(double a, double b)
{
    // A fixed seed makes unseeded runs repeat the same numbers; an earlier tvekSeedRandom is
    // respected.
    if (!seeded) tvekSeedRandom(123);
    // The added 0.99 lets tvekRandomInt reach b: for 0 to 9, a tstRand value of 32767 gives 9.99,
    // which rounds down to 9. A real result can therefore lie above b by up to 0.99.
    return a + tstRand() * (b - a + 0.99) / 32767;
}

int tvekRandomInt(int a, int b)
{
    // Rounds down rather than towards zero, so negative ranges stay even: -2.3 becomes -3, where a
    // plain cast would give -2.
    return (int)floor(tvekRandomReal(a, b));
}
