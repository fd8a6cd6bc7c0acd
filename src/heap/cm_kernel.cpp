/*
 * cm_kernel.cpp - integer and floating-point convolution kernels from
 * kernel definitions, the named kernels, and copies and deletion of kernel
 * arrays.
 */
#include "cm_kernel.h"
#include "cm_misc.h"
#include "tstcore.h"
#include "tstmem.h"

#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#define KERNEL_SOURCE "cm_in"
#define KERNEL_ALLOC_SOURCE "../src/heap/cm_in"

/* Words of a definition, and of a kernel count or name. */
#define DEFINITION_SEPARATORS " ,;:=/"
/* Words of a kernel part; a small x after a digit separates too. */
#define PART_SEPARATORS " ,;:=/"
/* A name or filter name may hold blanks. */
#define NAME_SEPARATORS ",;:=/"

static const char* const kernelHelp =
    "Definition of VEK Conv Kernel.\n"
    "  <nKernels> : <defKernel1> / <defKernel2> / ...\n"
    "      KEY WORDS:\n"
    "r   - nRows        c   - nCols\n"
    "ax  - anchorX      ay  - anchorY\n"
    "nsh - nShiftR      v   - values";

/* ---- Words ------------------------------------------------------------------ */

/* The words are taken without the ring of temporary strings: a part may
   hold more words than the ring has slots, and the part's own text may be
   a temporary string. */
typedef struct {
    const char* text;     /* start of the whole text */
    const char* pos;
    bool digitX;          /* a small x after a digit separates ("5x3") */
} WordReader;

static void initReader(WordReader* r, const char* text, bool digitX)
{
    r->text = text ? text : "";
    r->pos = r->text;
    r->digitX = digitX;
}

static bool isSeparator(const WordReader* r, const char* p, const char* separators)
{
    if (*p == '\0') return false;
    if (strchr(separators, *p)) return true;
    return r->digitX && *p == 'x' && p > r->text && isdigit((unsigned char)p[-1]);
}

/* The next word in small letters; false at the end of the text. The
   separators after the word are passed too. */
static bool nextWord(WordReader* r, const char* separators, std::string* word)
{
    const char* p = r->pos;
    while (isSeparator(r, p, separators)) ++p;
    word->clear();
    while (*p && !isSeparator(r, p, separators))
        word->push_back((char)tolower((unsigned char)*p++));
    while (isSeparator(r, p, separators)) ++p;
    r->pos = p;
    return !word->empty();
}

int tvekIsNumber(const char* word)
{
    if (!word) return 0;
    for (const char* p = word; *p; ++p)
        if (!strchr(" -+0123456789", *p)) return 0;
    return 1;
}

/* ---- Named kernels ---------------------------------------------------------- */

int tvekNamedKernelIndex(const char* name)
{
    static const char* const names[] = {"gaussian", "laplacian", "prewitt_h", "prewitt_v"};
    if (!name) return TVEK_FILTER_NONE;
    for (int i = 0; i < 4; ++i)
        if (strcmp(name, names[i]) == 0) return i;
    return TVEK_FILTER_NONE;
}

void tvekKernelCentre(int n, int* half, int* other)
{
    *half = n / 2;
    *other = n % 2 ? *half : *half - 1;
}

/* Squared distance of (x, y) from the kernel's centre relative to the
   centre's own squared distance from the corner (0, 0). */
static double relativeDistance(int x, int y, int cx, int cy)
{
    double r2 = (double)cx * cx + (double)cy * cy;
    return ((double)(x - cx) * (x - cx) + (double)(y - cy) * (y - cy)) / r2;
}

static void gaussianValues(int nCols, int nRows, float* values, int* shift)
{
    int cx = nCols / 2, cy = nRows / 2;
    int n = nCols * nRows;
    std::vector<double> v(n);
    double sum = 0;
    for (int y = 0; y < nRows; ++y)
        for (int x = 0; x < nCols; ++x) {
            v[y * nCols + x] = 127.0 * exp(-2.0 * relativeDistance(x, y, cx, cy));
            sum += v[y * nCols + x];
        }
    /* The largest power of two below the sum, but never below 64. */
    double p = 128;
    int sh = 7;
    while (p < sum) {
        p *= 2;
        ++sh;
    }
    p /= 2;
    --sh;
    for (int i = 0; i < n; ++i) values[i] = (float)(p != 0 ? p * v[i] / sum : v[i]);
    *shift = sh;
}

/* One pass of the Laplacian search: the difference of a narrow and a wide
   exponential at the spread s, rounded, and the sum of the values. */
static double laplacianPass(int nCols, int nRows, double s, float* values)
{
    int cx = nCols / 2, cy = nRows / 2;
    double sum = 0;
    for (int y = 0; y < nRows; ++y)
        for (int x = 0; x < nCols; ++x) {
            double d = relativeDistance(x, y, cx, cy);
            double v = trunc(128.0 * exp(-(s + 2.8) * d) - 64.0 * exp(-(2.8 - s) * d) + 0.5);
            values[y * nCols + x] = (float)v;
            sum += v;
        }
    return sum;
}

/* The spread s is searched until the integer values sum to 0: up while
   the sum is positive, down while it is negative, the step halved at each
   turn. Some sizes (2 x 2, 4 x 4, 3 x 5, 13 x 13, ...) have no spread that
   gives exactly 0, because symmetric values change together; there the
   step shrinks until it no longer moves s. The search then takes the
   values of the smallest sum it met and puts the rest into the centre
   value, so every such kernel still sums to 0. */
static void laplacianValues(int nCols, int nRows, float* values)
{
    int n = nCols * nRows;
    std::vector<float> best;
    double bestSum = 0;
    double s = 2.0, step = 1.0;
    bool up = true;
    for (;;) {
        double sum = laplacianPass(nCols, nRows, s, values);
        if (sum == 0) return;
        if (best.empty() || fabs(sum) < fabs(bestSum)) {
            best.assign(values, values + n);
            bestSum = sum;
        }
        double next;
        if (sum > 0) {
            if (!up) step /= 2;
            next = s + step;
            up = true;
        } else {
            if (up) step /= 2;
            next = s - step;
            up = false;
        }
        if (next == s) break;
        s = next;
    }
    memcpy(values, best.data(), n * sizeof(float));
    values[(nRows / 2) * nCols + nCols / 2] -= (float)bestSum;
}

/* Rows (horizontal) or columns (vertical) outward from the middle: the
   middle one or two 0, then +1 on the far side and -1 on the near side,
   or the other way round for the vertical kernel. */
static void prewittValues(int nCols, int nRows, float* values, bool horizontal)
{
    int half, other;
    tvekKernelCentre(horizontal ? nRows : nCols, &half, &other);
    float plus = horizontal ? 1.0f : -1.0f;
    bool first = true;
    for (; other >= 0; ++half, --other, first = false) {
        float hv = first ? 0.0f : plus;
        float ov = first ? 0.0f : -plus;
        if (horizontal) {
            for (int x = 0; x < nCols; ++x) {
                values[half * nCols + x] = hv;
                values[other * nCols + x] = ov;
            }
        } else {
            for (int y = 0; y < nRows; ++y) {
                values[y * nCols + half] = hv;
                values[y * nCols + other] = ov;
            }
        }
    }
}

void tvekNamedKernelValues(int filter, int nCols, int nRows, float* values, int* shift)
{
    *shift = 0;
    if (nCols < 1 || nRows < 1 || !values) return;
    switch (filter) {
    case TVEK_FILTER_GAUSSIAN:
        if (nCols == 1 && nRows == 1)
            values[0] = 1.0f;
        else
            gaussianValues(nCols, nRows, values, shift);
        break;
    case TVEK_FILTER_PREWITT_H:
        prewittValues(nCols, nRows, values, true);
        break;
    case TVEK_FILTER_PREWITT_V:
        prewittValues(nCols, nRows, values, false);
        break;
    default:
        if (nCols == 1 && nRows == 1)
            values[0] = 1.0f;
        else
            laplacianValues(nCols, nRows, values);
        break;
    }
}

/* ---- Parts ------------------------------------------------------------------ */

static float* allocFloats(int64_t count, int line)
{
    /* count may be the product of two sides of up to INT_MAX each. */
    if (count > INT_MAX / (int64_t)sizeof(float))
        return (float*)tstmAlloc(-1, KERNEL_ALLOC_SOURCE, line);
    return (float*)tstmAlloc((int)(count * (int64_t)sizeof(float)), KERNEL_ALLOC_SOURCE, line);
}

/* Where a part's reading stopped: the word it could not take, or the
   values given before the size; empty while it reads. */
typedef struct {
    std::string badWord;
    bool valuesFirst;
} PartFault;

static bool badKernelWord(PartFault* fault, const std::string& word)
{
    fault->badWord = word;
    return false;
}

/* The number after keyword, within lo..hi. Gives false when the part ends
   or the number breaks its rule. */
static bool readNumber(WordReader* r, const std::string& keyword, int lo, int hi, int* value,
                       PartFault* fault)
{
    std::string word;
    if (!nextWord(r, PART_SEPARATORS, &word)) return badKernelWord(fault, keyword);
    int v = atoi(word.c_str());
    if (v < lo || v > hi) return badKernelWord(fault, word);
    *value = v;
    return true;
}

/* After "ncols" or "anchorx": one number, or the paired keyword and two
   numbers; all above 0. */
static bool readOneOrPair(WordReader* r, const std::string& keyword, const char* pairWord,
                          int* first, int* second, PartFault* fault)
{
    const char* save = r->pos;
    std::string word;
    if (nextWord(r, PART_SEPARATORS, &word) && word == pairWord)
        return readNumber(r, word, 1, INT_MAX, first, fault) &&
               readNumber(r, word, 1, INT_MAX, second, fault);
    r->pos = save;
    return readNumber(r, keyword, 1, INT_MAX, first, fault);
}

/* What a part says, values aside. */
typedef struct {
    int cols, rows, ax, ay, shift, filter, eightBit;
} PartShape;

/* Reads part into *shape and, where values is not NULL, its values as
   given (NULL when it gives none; tstmAlloc, the caller frees them). A
   shape alone allocates nothing, whatever the size. false (values freed)
   where fault says why, or for memory (fault empty). */
static bool readPart(const char* part, PartShape* shape, float** values, PartFault* fault)
{
    PartShape sh = {1, 1, -1, -1, 0, TVEK_FILTER_NONE, 0};
    float* v = NULL;
    int64_t entries = -1;
    fault->badWord.clear();
    fault->valuesFirst = false;

    WordReader r;
    initReader(&r, part, true);
    std::string word;
    bool ok = true;
    while (ok && nextWord(&r, PART_SEPARATORS, &word)) {
        if (word == "n") {
            ok = readNumber(&r, word, 1, INT_MAX, &sh.cols, fault) &&
                 readNumber(&r, word, 1, INT_MAX, &sh.rows, fault);
        } else if (word == "ncols") {
            ok = readOneOrPair(&r, word, "nrows", &sh.cols, &sh.rows, fault);
        } else if (word == "c" || word == "nc") {
            ok = readNumber(&r, word, 1, INT_MAX, &sh.cols, fault);
        } else if (word == "r" || word.compare(0, 2, "nr") == 0) {
            ok = readNumber(&r, word, 1, INT_MAX, &sh.rows, fault);
        } else if (word == "a") {
            ok = readNumber(&r, word, INT_MIN, INT_MAX, &sh.ax, fault) &&
                 readNumber(&r, word, INT_MIN, INT_MAX, &sh.ay, fault);
        } else if (word == "anchorx") {
            ok = readOneOrPair(&r, word, "anchory", &sh.ax, &sh.ay, fault);
        } else if (word == "ax") {
            ok = readNumber(&r, word, INT_MIN, INT_MAX, &sh.ax, fault);
        } else if (word == "ay" || word == "anchory") {
            ok = readNumber(&r, word, INT_MIN, INT_MAX, &sh.ay, fault);
        } else if (word == "nsh" || word == "nshiftr") {
            ok = readNumber(&r, word, -32, 32, &sh.shift, fault);
        } else if (word == "v" || word == "values") {
            entries = (int64_t)sh.cols * sh.rows;
            if (values) {
                tstFree(v);
                v = allocFloats(entries, 1261);
                if (!v) return false;
            }
            /* A short list repeats its last number; the word that ends it
               is read again as a keyword. */
            float last = 0;
            for (int64_t i = 0; i < entries; ++i) {
                const char* save = r.pos;
                std::string number;
                if (!nextWord(&r, PART_SEPARATORS, &number) || !tvekIsNumber(number.c_str())) {
                    r.pos = save;
                    if (v) for (; i < entries; ++i) v[i] = last;
                    break;
                }
                last = (float)atof(number.c_str());
                if (v) v[i] = last;
            }
        } else if (word == "nk" || word == "nkernels") {
            nextWord(&r, PART_SEPARATORS, &word);
        } else if (word == "name") {
            nextWord(&r, NAME_SEPARATORS, &word);
        } else if (word == "char") {
            sh.eightBit = 1;
        } else if (word == "filter") {
            if (nextWord(&r, NAME_SEPARATORS, &word)) sh.filter = tvekNamedKernelIndex(word.c_str());
        } else if (sh.filter == TVEK_FILTER_NONE) {
            sh.filter = tvekNamedKernelIndex(word.c_str());
        }
    }
    /* Values count for nothing beside a named filter. */
    if (ok && entries >= 0 && sh.filter == TVEK_FILTER_NONE &&
        (int64_t)sh.cols * sh.rows != entries) {
        fault->valuesFirst = true;
        ok = false;
    }
    if (!ok || sh.filter != TVEK_FILTER_NONE) v = (float*)tstFree(v);
    if (!ok) return false;
    if (sh.ax == -1) sh.ax = sh.cols / 2;
    if (sh.ay == -1) sh.ay = sh.rows / 2;
    *shape = sh;
    if (values) *values = v;
    return true;
}

int tvekKernelPartShape(const char* part, int* nCols, int* nRows, int* anchorX, int* anchorY,
                        char* badWord, int badWordSize)
{
    PartShape sh;
    PartFault fault;
    if (badWordSize > 0) badWord[0] = '\0';
    if (!readPart(part, &sh, NULL, &fault)) {
        if (badWordSize > 0)
            snprintf(badWord, (size_t)badWordSize, "%s",
                     fault.valuesFirst ? "values before the size" : fault.badWord.c_str());
        return 0;
    }
    *nCols = sh.cols;
    *nRows = sh.rows;
    *anchorX = sh.ax;
    *anchorY = sh.ay;
    return 1;
}

float* createConvParms(const char* part, int* nRows, int* nCols, int* anchorX,
                       int* anchorY, int* nShiftR, int* eightBit)
{
    PartShape sh;
    PartFault fault;
    float* values = NULL;
    if (!readPart(part, &sh, &values, &fault)) {
        if (fault.valuesFirst) {
            tvekError(TST_ERR_SYNTAX, "createConvParms", "Definition of values before kernel size.",
                      KERNEL_SOURCE, 1324);
        } else if (!fault.badWord.empty()) {
            char message[320];
            snprintf(message, sizeof message, "Bad lexem in kernel definition: %.256s.",
                     fault.badWord.c_str());
            tvekError(TST_ERR_SYNTAX, "createConvParms", message, KERNEL_SOURCE, 1324);
        }
        return NULL;
    }
    if (!values) {
        values = allocFloats((int64_t)sh.cols * sh.rows, 1307);
        if (!values) return NULL;
        int filterShift = 0;
        tvekNamedKernelValues(sh.filter, sh.cols, sh.rows, values, &filterShift);
        if (sh.filter != TVEK_FILTER_NONE) sh.shift = filterShift;
    }
    *nRows = sh.rows;
    *nCols = sh.cols;
    *anchorX = sh.ax;
    *anchorY = sh.ay;
    *nShiftR = sh.shift;
    if (eightBit) *eightBit = sh.eightBit;
    return values;
}

/* Truncation toward zero, limited to the int range. */
static int toInt(float v)
{
    if (!(v > (float)INT_MIN)) return v != v ? 0 : INT_MIN;
    if (v >= 2147483648.0f) return INT_MAX;
    return (int)v;
}

VekConvKernel* createConvKernel(const char* part)
{
    int rows, cols, ax, ay, shift, eightBit;
    float* values = createConvParms(part, &rows, &cols, &ax, &ay, &shift, &eightBit);
    if (!values) return NULL;

    int n = cols * rows;
    int* ints = (int*)tstmAlloc((int64_t)n * 4 > INT_MAX ? -1 : n * 4, KERNEL_ALLOC_SOURCE, 1345);
    char* bytes = (char*)tstmAlloc(n, KERNEL_ALLOC_SOURCE, 1346);
    if (!ints || !bytes) {
        tvekError(TST_ERR_NOMEM, "createConvKernel", "Bad data or no memory", KERNEL_SOURCE, 1349);
        tstFree(values);
        tstFree(ints);
        tstFree(bytes);
        return NULL;
    }
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        ints[i] = toInt(values[i]);
        bytes[i] = (char)(ints[i] & 0xFF);
        total += ints[i];
    }
    /* A negative shift asks for the one that scales the sum to about 1. */
    if (shift < 0) shift = total > 1 ? (int)(log((double)total) / log(2.0) + 0.5) : 0;

    VekConvKernel* kernel =
        eightBit ? vekCreateConvKernelChar(cols, rows, ax, ay, bytes, shift)
                 : vekCreateConvKernel(cols, rows, ax, ay, ints, shift);
    if (!kernel)
        tvekError(TST_ERR_INTERNAL, "createConvKernel", "Bad data or no memory", KERNEL_SOURCE, 1366);
    tstFree(values);
    tstFree(ints);
    tstFree(bytes);
    return kernel;
}

VekConvKernelFP* createConvKernelFP(const char* part)
{
    int rows, cols, ax, ay, shift;
    float* values = createConvParms(part, &rows, &cols, &ax, &ay, &shift, NULL);
    if (!values) return NULL;

    int n = cols * rows;
    double norm = 0;
    if (shift < 0)
        for (int i = 0; i < n; ++i) norm += values[i];
    else
        norm = ldexp(1.0, shift);
    if (norm > 0) {
        double scale = 1.0 / norm;
        for (int i = 0; i < n; ++i) values[i] = (float)(values[i] * scale);
    }
    VekConvKernelFP* kernel = vekCreateConvKernelFP(cols, rows, ax, ay, values);
    if (!kernel)
        tvekError(TST_ERR_INTERNAL, "createConvKernelFP", "Bad data or no memory", KERNEL_SOURCE,
                  1458);
    tstFree(values);
    return kernel;
}

VekConvKernel* copyConvKernel(const VekConvKernel* kernel)
{
    if (!kernel) return NULL;
    VekConvKernel* copy = vekCreateConvKernel(kernel->nCols, kernel->nRows, kernel->anchorX,
                                              kernel->anchorY, kernel->values, kernel->nShiftR);
    if (!copy) tvekError(TST_ERR_NOMEM, "copyConvKernel", "No memory", KERNEL_SOURCE, 1383);
    return copy;
}

VekConvKernelFP* copyConvKernelFP(const VekConvKernelFP* kernel)
{
    if (!kernel) return NULL;
    VekConvKernelFP* copy = vekCreateConvKernelFP(kernel->nCols, kernel->nRows, kernel->anchorX,
                                                  kernel->anchorY, kernel->values);
    if (!copy) tvekError(TST_ERR_NOMEM, "copyConvKernelFP", "No memory", KERNEL_SOURCE, 1471);
    return copy;
}

/* ---- Kernel arrays ---------------------------------------------------------- */

/* The kernel count of a definition for funcName, or 0 after reporting a
   bad count. */
static int kernelArrayCount(const char* funcName, const char* twoDName, const char* definition,
                            const char* reporter, int line)
{
    if (!funcName || strcmp(funcName, twoDName) != 0) return 2;
    int count = tvekKernelCount(definition);
    if (count <= 0) {
        char message[96];
        snprintf(message, sizeof message, "Bad lexem in Kernels definition: nKernels=%d.", count);
        tvekError(TST_ERR_SYNTAX, reporter, message, KERNEL_SOURCE, line);
        return 0;
    }
    return count;
}

static void** allocKernelArray(int count, int line)
{
    int64_t bytes = (int64_t)count * (int64_t)sizeof(void*);
    void** kernels = (void**)tstmAlloc(bytes > INT_MAX ? -1 : (int)bytes, KERNEL_ALLOC_SOURCE, line);
    if (kernels) memset(kernels, 0, (size_t)bytes);
    return kernels;
}

/* Part i of the definition, or false when there are fewer parts. */
static bool nextPart(WordReader* r, int index, std::string* part)
{
    if (nextWord(r, "/", part)) return true;
    /* An empty definition still has its first, empty, part. */
    part->clear();
    return index == 0;
}

VekConvKernel** tvekCreateConvKernel(const char* funcName, const char* definition, int* nKernels)
{
    int count = kernelArrayCount(funcName, "vekConvolve2D", definition, "tvekCreateConvKernel", 1400);
    if (count <= 0) return NULL;
    *nKernels = count;
    VekConvKernel** kernels = (VekConvKernel**)allocKernelArray(count, 1408);
    if (!kernels) return NULL;
    WordReader r;
    initReader(&r, definition, false);
    std::string part;
    for (int i = 0; i < count; ++i)
        kernels[i] = nextPart(&r, i, &part) ? createConvKernel(part.c_str())
                                            : copyConvKernel(kernels[0]);
    return kernels;
}

VekConvKernelFP** tvekCreateConvKernelFP(const char* funcName, const char* definition,
                                         int* nKernels)
{
    int count =
        kernelArrayCount(funcName, "vekConvolve2DFP", definition, "tvekCreateConvKernelFP", 1488);
    if (count <= 0) return NULL;
    *nKernels = count;
    VekConvKernelFP** kernels = (VekConvKernelFP**)allocKernelArray(count, 1497);
    if (!kernels) return NULL;
    WordReader r;
    initReader(&r, definition, false);
    std::string part;
    for (int i = 0; i < count; ++i)
        kernels[i] = nextPart(&r, i, &part) ? createConvKernelFP(part.c_str())
                                            : copyConvKernelFP(kernels[0]);
    return kernels;
}

void tvekDeleteConvKernels(VekConvKernel** kernels, int nKernels)
{
    if (!kernels) return;
    for (int i = 0; i < nKernels; ++i)
        if (kernels[i]) vekDeleteConvKernel(kernels[i]);
    tstFree(kernels);
}

void tvekDeleteConvKernelsFP(VekConvKernelFP** kernels, int nKernels)
{
    if (!kernels) return;
    for (int i = 0; i < nKernels; ++i)
        if (kernels[i]) vekDeleteConvKernelFP(kernels[i]);
    tstFree(kernels);
}

/* ---- Count, name and help --------------------------------------------------- */

int tvekKernelCount(const char* definition)
{
    WordReader r;
    initReader(&r, definition, false);
    std::string word;
    int count = 0;
    while (nextWord(&r, DEFINITION_SEPARATORS, &word))
        if ((word == "nk" || word == "nkernels") && nextWord(&r, DEFINITION_SEPARATORS, &word))
            count = atoi(word.c_str());
    return count;
}

char* tvekKernelName(const char* definition)
{
    WordReader r;
    initReader(&r, definition, false);
    std::string word, name;
    while (nextWord(&r, DEFINITION_SEPARATORS, &word))
        if (word == "name" && nextWord(&r, NAME_SEPARATORS, &word)) name = word.substr(0, 127);
    char* text = tvekTempString(128);
    if (text) {
        memcpy(text, name.c_str(), name.size() + 1);
    }
    return text;
}

const char* tvekKernelDefHelp(void)
{
    return kernelHelp;
}
