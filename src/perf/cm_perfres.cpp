/*
 * cm_perfres.cpp - timing results: the units of work of one call, the
 * console table (legend, description block, one line per case), the rows
 * of the performance file and the verdict of a timing test.
 *
 * Lines are built in std::string, so no parameter text or long image
 * summary can overrun a buffer.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_pixel.h"
#include "cm_print.h"
#include "tst.h"
#include "tstcsv.h"

#include <float.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

// The attribute sits on a separate declaration, because GCC does not take it after the declarator
// of a definition. It makes the compiler check each call's arguments against the format, as for
// printf.
static std::string perfresFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

static std::string perfresFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The first vsnprintf only measures and uses up args, so the second pass needs its own copy,
    // taken before that call. A length of zero or an encoding error (negative n) gives an empty
    // string.
    va_list again;
    va_copy(again, args);
    int n = vsnprintf(NULL, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? (size_t)n : 0, '\0');
    // The size n + 1 leaves room for the terminator, which lands on the string's own closing null,
    // so the text still has length n.
    if (n > 0) vsnprintf(&text[0], (size_t)n + 1, format, again);
    va_end(again);
    return text;
}

// Right-aligns text so that it ends at the given column. Text that is already longer comes back
// whole, never cut, so callers that need it to fit must check the length themselves.
static std::string perfresPadLeft(const std::string& text, int column)
{
    int blanks = column - (int)text.size();
    return std::string(blanks > 0 ? (size_t)blanks : 0, ' ') + text;
}

static std::string perfresPadRight(const std::string& text, int width)
{
    int blanks = width - (int)text.size();
    return text + std::string(blanks > 0 ? (size_t)blanks : 0, ' ');
}

/* Kernel points of n kernels, and of an x and a y kernel. */
template <typename K>
static double perfresKernelPoints(const K* const* kernels, int n)
{
    // A null array gives 0 points, but each of the n entries must be a valid kernel. The product
    // is taken in double, so large kernels cannot overflow an int.
    double points = 0;
    for (int i = 0; kernels && i < n; i++) points += (double)kernels[i]->nCols * kernels[i]->nRows;
    return points;
}

// Either kernel may be null and then counts as 0, which makes the work units 0 too. An x kernel of
// 5 columns with a y kernel of 3 rows gives 15.
template <typename K>
static double perfresSepPoints(const K* x, const K* y)
{
    return (x ? x->nCols : 0) * (double)(y ? y->nRows : 0);
}

// The meaning of p1 and p2 depends on name and unit: addresses of two doubles, an iteration count,
// kernel pointers, a kernel array with its count, or two plain integers. They are cast without a
// check, so the caller must pass the kind that belongs to the name and unit.
double tvekWorkUnits(const char* name, const char* unit, const VekImage* image, intptr_t p1,
                     intptr_t p2)
{
    int channels = 0, height = 0, width = 0;
    tvekCommonRoi(&channels, &height, &width, 1, image);
    int coi = image && image->roi && image->roi->coi != 0;
    // The alpha channel is not counted as work unless a single channel is selected: a 4-channel
    // image with alpha counts 3.
    if (image && image->alphaChannel != 0 && !coi && channels > 1) channels -= 1;
    double units = (double)width * height * channels;

    // Scales the count to one channel more. With 100x100 pixels and 3 counted channels, 30000
    // units become 40000. The test on channels prevents a division by zero.
    if (strcmp(name, "vekAlphaComposite") == 0 && p1 != 0 && channels > 0)
        units = units / channels * (channels + 1);
    // Each factor is capped at 1 separately, so enlarging adds no units: factors 0.5 and 2.0 halve
    // the count.
    if ((strcmp(name, "vekDecimate") == 0 || strcmp(name, "vekResize") == 0) && p1 && p2) {
        double fx = *(const double*)p1, fy = *(const double*)p2;
        units *= (fx > 1.0 ? 1.0 : fx) * (fy > 1.0 ? 1.0 : fy);
    }
    if (strcmp(unit, "px*ch*itr") == 0) units *= (double)p1;
    // Functions not named here pass two integers whose product is the number of points: 3 and 5
    // multiply the units by 15.
    if (strcmp(unit, "px*ch*kp") == 0) {
        if (strcmp(name, "vekConvolve2D") == 0)
            units *= perfresKernelPoints((const VekConvKernel* const*)p1, (int)p2);
        else if (strcmp(name, "vekConvolve2DFP") == 0)
            units *= perfresKernelPoints((const VekConvKernelFP* const*)p1, (int)p2);
        else if (strcmp(name, "vekConvolveSep2D") == 0)
            units *= perfresSepPoints((const VekConvKernel*)p1, (const VekConvKernel*)p2);
        else if (strcmp(name, "vekConvolveSep2DFP") == 0)
            units *= perfresSepPoints((const VekConvKernelFP*)p1, (const VekConvKernelFP*)p2);
        else
            units *= (double)p1 * (double)p2;
    }
    return units;
}

// Written while the run-wide settings are read, not for each test. tvekWorkUnits compares the last
// two unit names as strings, so the spellings must stay the same in both places.
void tvekTimingLegend(void)
{
    std::string rule(77, '=');
    tstWrite(TW_RUN | TW_CON | TW_LST,
             "%s\n                   P E R F O R M A N C E   U N I T S\ncl        - clock\n"
             "us        - 1.e-6 sec\npx*ch     - num pixels * num channels\n"
             "px*ch*kp  - num pixels * num channels * num kernel points\n"
             "px*ch*itr - num pixels * num channels * num iterations\n%s\n",
             rule.c_str(), rule.c_str());
}

// The order must match the arguments of tstWriteCsv in tvekTimingCsvRow, which fills these fifteen
// columns by position.
static const char* const perfresColumns[15] = {
    "Function", "Depth", "Channels", "IPRS", "align", "roiSize/length", "Parm1", "Parm2",
    "Parm3", "MaskROI", "TileInfo", "Comment", "Time(ms)", "Clocks", "per..."};

void tvekTimingCsvHeader(void)
{
    if (tstGetKey('a')) return;
    const char* const* c = perfresColumns;
    tstWriteCsv(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11],
                c[12], c[13], c[14], (const char*)NULL);
}

void tvekTimingTableHead(const char* arguments, const char* unit, const char* unit2)
{
    // The same key adds the loops and accuracy values in tvekTimingTableLine, so titles and values
    // gain their extra columns together.
    int debug = tstGetKey('d') != NULL;
    std::string title1 = perfresFormat("cl/(%s)", unit ? unit : "");
    // The column is at least as wide as the word "Perform" (7), plus one blank. For "px*ch" the
    // title "cl/(px*ch)" has 10 characters, so the width is 11.
    int width1 = (int)(title1.size() < 7 ? 7 : title1.size()) + 1;
    std::string title2, perform2;
    if (unit2) {
        title2 = perfresFormat("cl/(%s)", unit2);
        int width2 = (int)(title2.size() < 7 ? 7 : title2.size()) + 1;
        title2 = perfresPadRight(title2, width2);
        perform2 = perfresPadRight("Perform", width2);
    }
    std::string values = perfresFormat("TABLE VALUES:%s funcTime %s%s",
                                       debug ? "  Loops   Accur" : "",
                                       perfresPadRight("Perform", width1).c_str(),
                                       perform2.c_str());
    std::string units = perfresFormat("TABLE UNITS:%s    sec    %s%s",
                                      debug ? "            % " : "",
                                      perfresPadRight(title1, width1).c_str(), title2.c_str());
    std::string rule(77, '-');
    // The titles are aligned to 77 and end in at least one padding blank, so their visible text
    // ends no later than column 76, where the values of tvekTimingTableLine end.
    tstWrite(TW_RUN | TW_CON | TW_LST,
             "%s\n                    T A B L E   D E S C R I P T I O N\n"
             "ARGUMENTS: nTest{Image description} %s\n%s\n%s\n%s\n",
             rule.c_str(), arguments ? arguments : "", perfresPadLeft(values, 77).c_str(),
             perfresPadLeft(units, 77).c_str(), rule.c_str());
}

void tvekTimingTableLine(const perfResult* result, const char* name, const VekImage* image,
                         const char* text, double units, double units2)
{
    (void)name;
    int offset = tvekTimingCacheLineOffset();
    std::string head = perfresFormat("%d.{%s} %s", tvekGetDataSet(),
                                     image ? tvekTextImage(image, TVEK_PREFIX_NONE) : "null",
                                     text ? text : "");
    if (image && image->imageData && offset >= 0)
        head += perfresFormat(" cacheLineOffset=%d", offset);

    // A missing result, or a time of zero as perfRun leaves it for an unmeasurably short call,
    // counts as not timed.
    int timed = result && !(result->seconds < DBL_MIN);
    // In check mode a result without a time is passed over silently, while a null result is still
    // reported as an error, which also goes to the summary.
    if (result && !timed && tvekTimingCheckMode()) return;
    if (!timed) {
        tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM, "%s has Errors\n", head.c_str());
        return;
    }
    std::string prefix;
    if (tstGetKey('d')) prefix = perfresFormat("%d %4.1f ", result->loops, result->spread * 100);
    // Zero units print as 0 instead of dividing by zero, and zero units2 leaves the second column
    // out.
    std::string values = perfresFormat("%s %.2e%s%s", prefix.c_str(), result->seconds,
                                       tvekTextValue7(units != 0 ? result->clocks / units : 0),
                                       units2 != 0 ? tvekTextValue7(result->clocks / units2) : "");

    // At least three blanks must separate head and values on one line. A head of 50 and values of
    // 23 characters just fit in 76; with 24 the values move to a line of their own.
    if (head.size() + values.size() + 3 > 76) {
        tstWrite(TW_RUN | TW_CON | TW_LST, "%s\n%s\n", head.c_str(),
                 perfresPadLeft(values, 76).c_str());
    } else {
        tstWrite(TW_RUN | TW_CON | TW_LST, "%s%s\n", head.c_str(),
                 perfresPadLeft(values, 76 - (int)head.size()).c_str());
    }
}

/* The depth, channel or order column of a row: the image's own text, or
   for a call of two differing images the second's followed by the
   third's when they differ. */
static std::string perfresPairText(const char* first, const char* second)
{
    std::string text = first ? first : "";
    if (second && strcmp(text.c_str(), second) != 0) text += second;
    return text;
}

void tvekTimingCsvRow(const perfResult* result, const char* name, const VekImage* image,
                      double units, const char* unit, const char* parm1, const char* parm2,
                      const char* parm3, const VekImage* image2, const VekImage* image3)
{
    // A case without a usable time gets no row at all; only the console table reports it.
    if (!result || result->seconds < DBL_MIN) return;
    if (!image) image = image2;
    if (!image) return;

    int channels = 0, height = 0, width = 0;
    tvekCommonRoi(&channels, &height, &width, 1, image);
    std::string depth = tvekTextDepth(image->depth);
    std::string chans = tvekTextChannels(image);
    std::string iprs;
    if (image->dataOrder == 1) iprs += "P";
    if (image->roi) iprs += "R";
    if (height == 1 && !image->roi) iprs += "S";
    // With two source images the depth and channel columns describe both. If their data orders
    // differ, the order texts replace the letters collected above, while size, align and tiles
    // still come from image.
    if (image2 && image3) {
        depth = perfresPairText(tvekTextDepth(image2->depth), tvekTextDepth(image3->depth));
        chans = perfresPairText(tvekTextChannels(image2), tvekTextChannels(image3));
        if (image2->dataOrder != image3->dataOrder)
            iprs = std::string(tvekTextDataOrder(image2->dataOrder))
                   + tvekTextDataOrder(image3->dataOrder);
    }
    std::string align = perfresFormat("%d", image->align);
    std::string size = height == 1 ? perfresFormat("%d", width)
                                   : perfresFormat("%dx%d", width, height);
    std::string tiles = image->tileInfo ? tvekTextTileSize(image->tileInfo, 0) : "";
    int offset = tvekTimingCacheLineOffset();
    std::string comment;
    if (image->imageData && offset >= 0) comment = perfresFormat("CL offset=%d ", offset);
    comment += perfresFormat("Loops=%d", result->loops);
    // The file holds milliseconds, whereas the console table shows seconds: 0.0025 s is written as
    // 2.5.
    std::string time = tvekTextValue(result->seconds * 1000.0);
    std::string clocks = tvekTextValue(units != 0 ? result->clocks / units : 0.0);

    tstWriteCsv(name, depth.c_str(), chans.c_str(), iprs.c_str(), align.c_str(), size.c_str(),
                parm1 ? parm1 : "", parm2 ? parm2 : "", parm3 ? parm3 : "",
                image->maskROI ? "mask" : "", tiles.c_str(), comment.c_str(), time.c_str(),
                clocks.c_str(), unit ? unit : "", (const char*)NULL);
}

// Check mode comes first and replaces both the status and the message. Otherwise a failure stays a
// failure, and a negative worstSpread, meaning that no spread was recorded, gives TST_UNDEF.
int tvekTimingFinish(int status, double worstSpread)
{
    char message[PERF_MESSAGE_SIZE] = "";
    if (tvekTimingCheckMode()) {
        status = tvekCheckModeVerdict(message, (int)sizeof message);
    } else if (status == TST_FAIL) {
        message[0] = '\0';
    } else if (worstSpread < 0) {
        status = TST_UNDEF;
    } else {
        // Both values are fractions, not per cent. The extra 0.005 allows half a per cent of
        // slack: at an accuracy of 0.05, a spread of 5.4% is still OK and 5.6% is a warning.
        status = worstSpread > perfGetAccuracy() + 0.005 ? TST_WARNING : TST_OK;
        snprintf(message, sizeof message, "Timing Accuracy = %.1f%%", worstSpread * 100.0);
    }
    return tvekFinishTest(status, message);
}
