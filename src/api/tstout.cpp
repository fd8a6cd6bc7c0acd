/*
 * tstout.cpp - output channels: the counted console with its
 * "--More-- " pager, the listing echo, the result message and the test's
 * result-message list, console input, value texts and printers.
 */
#include "tstcore.h"
#include "tstpriv.h"
#include "plcon.h"
#include "plexc.h"

#include <errno.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

// Sends formatted text to the console, the listing and the list of result messages, and reads
// console input. The writers format into a fixed buffer, then pass it to tstConsoleWrite, which
// counts lines for the pager, and to listWrite. Result messages are collected newest first and
// turned round once when they are fetched for printing. Write errors of output files are looked
// for at flush and close, and go to stderr once per open file. Console input first flushes the
// files, then takes the text of key B if there is one.
FILE* tstListFile = NULL;
FILE* tstSumFile = NULL;

static int pageLength = 24;
// Starts at 1, so with 24 lines per page the prompt comes after the 24th line feed, when the count
// reaches 25.
static int lineCount = 1;

static char* resultMessage = NULL;

static TstMessage* messageList = NULL;
/* 1 collecting (newest first), -1 printed (oldest first), 0 empty. */
static int messageState = 0;

/* Code page 437, characters 128 to 255, as UTF-8. */
static const char* const cp437[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\xC2\xA0",
};

const char* tstCp437Glyph(int c)
{
    // The mask turns a negative char into its byte value: -128 becomes 128, index 0 of the table.
    // Below 128 the result is NULL and the caller prints the byte itself.
    c &= 0xFF;
    return c >= 128 ? cp437[c - 128] : NULL;
}

/* ---- Console and pager ---- */

static void pager(void)
{
    if (pageLength == 0 || lineCount <= pageLength) return;
    tstFlush();
    // Written directly to the console, since tstConsoleWrite would enter the pager again. The
    // prompt therefore never reaches the listing.
    platConWrite("--More-- ", 9);
    platConFlush();
    char reply[80];
    if (!platConReadLine(reply, sizeof reply)) {
        /* No person at the end of the input: go on. */
        platConWrite("\n", 1);
        // Without this reset the prompt would return after the very next character.
        lineCount = 1;
        return;
    }
    // Ends the process at once with exit code 0.
    if (strcmp(reply, "!q") == 0) platExitNow(0);
    lineCount = 1;
}

void tstConsoleWrite(const char* text)
{
    for (const char* p = text; *p; p++) {
        platConWrite(p, 1);
        if (*p == '\n') {
            /* Every line goes out at once: a run killed by a time limit
               still shows the last test it started. */
            platConFlush();
            lineCount++;
        }
        // Checked after each character, so a long text stops in the middle, as soon as its page is
        // full.
        pager();
    }
}

static void listWrite(const char* text)
{
    if (tstListFile) fputs(text, tstListFile);
}

// Returns the earlier stream so that the caller can restore it, and closes nothing. NULL switches
// the listing off.
FILE* tstSwapListing(FILE* stream)
{
    FILE* old = tstListFile;
    tstListFile = stream;
    return old;
}

void tstSetPageLength(int lines)
{
    pageLength = lines < 0 ? 0 : lines;
    lineCount = 1;
}

int tstGetPageLength(void) { return pageLength; }
void tstSetLineCount(int count) { lineCount = count; }
int tstGetLineCount(void) { return lineCount; }

/* ---- Writers ---- */

static int formatText(char* buffer, const char* format, va_list args)
{
    // Returns the length the text needed, even if it was cut, or a negative value on error, which
    // leaves an empty text here.
    int length = vsnprintf(buffer, TST_TEXT_SIZE, format, args);
    if (length < 0) {
        buffer[0] = '\0';
        return 0;
    }
    /* Longer output is cut at the buffer's end. */
    return length < TST_TEXT_SIZE ? length : TST_TEXT_SIZE - 1;
}

static void addMessage(const char* text)
{
    // A list already turned to oldest first has been fetched for printing, so a new message starts
    // a fresh list.
    if (messageState == -1) tstClearResultMessages();
    TstMessage* node = (TstMessage*)malloc(sizeof(TstMessage));
    if (!node) return;
    node->text = strdup(text);
    if (!node->text) {
        free(node);
        return;
    }
    node->next = messageList;
    messageList = node;
    messageState = 1;
}

int tstWrite(int flags, const char* format, ...)
{
    // At least one mode bit within 0xE000 must also be set in one of the three run flags. A call
    // without such a bit writes nothing and returns 0 before any formatting.
    if ((flags & 0xE000 & (tstRunFlag | tstRerunFlag | tstDebugFlag)) == 0)
        return 0;
    char buffer[TST_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    int length = formatText(buffer, format, args);
    va_end(args);
    // The targets are independent, so one call can reach all three.
    if (flags & TW_CON) tstConsoleWrite(buffer);
    if (flags & TW_LST) listWrite(buffer);
    if (flags & TW_SUM) addMessage(buffer);
    return length;
}

int tstPrintf(const char* format, ...)
{
    char buffer[TST_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    int length = formatText(buffer, format, args);
    va_end(args);
    tstConsoleWrite(buffer);
    listWrite(buffer);
    return length;
}

void tstPrintLine(const char* text)
{
    tstPrintf("%s\n", text ? text : "");
}

void tstPutc(int c)
{
    // The two-byte text serves characters below 128. Others are written as UTF-8, so 0x80 comes
    // out as "Ç".
    char single[2] = {(char)c, '\0'};
    const char* glyph = tstCp437Glyph(c);
    const char* text = glyph ? glyph : single;
    listWrite(text);
    tstConsoleWrite(text);
}

int tstFprintf(FILE* stream, const char* format, ...)
{
    char buffer[TST_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    int length = formatText(buffer, format, args);
    va_end(args);
    // Both standard streams go through the console, so their lines count for the pager, and are
    // copied to the listing. Other streams are written directly, and NULL gets nothing.
    if (stream == stdout || stream == stderr) {
        tstConsoleWrite(buffer);
        listWrite(buffer);
    } else if (stream) {
        fputs(buffer, stream);
    }
    return length;
}

/* ---- Write failures of the output files ---- */

/* Open output files whose failure has been reported: once per file. */
static std::vector<FILE*> failedFiles;

/* The file's role and name, for the message. */
static void describeFile(FILE* file, const char** role, const char** name)
{
    // Built at every call because the streams and names change. If one stream serves as both
    // summary and listing, the first match calls it the summary file.
    const struct {
        FILE* file;
        const char* role;
        const char* name;
    } files[] = {
        {tstSumFile, "summary file", tstSumFileName},
        {tstListFile, "listing", tstListFileName},
        {tstCsvFile, "performance file", tstCsvFileName},
        {tstSummaryCsvFile, "test table", tstSummaryCsvFileName},
    };
    *role = "output file";
    *name = "";
    for (const auto& f : files)
        if (f.file == file) {
            *role = f.role;
            *name = f.name ? f.name : "";
            return;
        }
}

static void printFailure(FILE* file, int error)
{
    const char *role, *name;
    describeFile(file, &role, &name);
    fflush(stdout);
    // Goes straight to stderr, because tstPrintf would write to the listing, possibly the very
    // file that failed.
    fprintf(stderr, "?-e-TST-Output: cannot write the %s %s: %s\n", role, name,
            error ? strerror(error) : "write error");
    fflush(stderr);
}

/* A mistyped folder would otherwise cost the run its file without a word. */
void tstReportOpenFailure(const char* role, const char* name, int error)
{
    fflush(stdout);
    fprintf(stderr, "?-e-TST-Output: cannot open the %s %s: %s\n", role, name ? name : "",
            error ? strerror(error) : "open error");
    fflush(stderr);
}

static void reportFailure(FILE* file, int error)
{
    // tstFlush checks the files again and again, so a failure that lasts would otherwise be
    // reported at each call.
    for (FILE* f : failedFiles)
        if (f == file) return;
    failedFiles.push_back(file);
    printFailure(file, error);
}

int tstCheckOutput(FILE* file)
{
    if (!file) return 0;
    errno = 0;
    // Written text may wait in the stream's buffer, so fflush brings out a failure now, while
    // ferror remembers one from an earlier write.
    if (fflush(file) == 0 && !ferror(file)) return 0;
    int error = errno;
    if (!error) {
        /* an earlier write failed: try the rest again to learn why */
        clearerr(file);
        errno = 0;
        if (fflush(file) != 0) error = errno;
    }
    reportFailure(file, error);
    return 1;
}

int tstCloseOutput(FILE* file)
{
    if (!file) return 0;
    int failed = tstCheckOutput(file);
    // fclose releases the stream, and a later fopen may return the same address. A leftover entry
    // would silence that new file's first failure.
    for (size_t i = 0; i < failedFiles.size(); i++)
        if (failedFiles[i] == file) failedFiles.erase(failedFiles.begin() + i);
    const char *role, *name;
    // Looked up before fclose, while the stream pointer can still be compared.
    describeFile(file, &role, &name);
    errno = 0;
    // A failure to close is reported only if the check above found none. The caller must still
    // reset its own variable for the stream.
    if (fclose(file) != 0 && !failed) {
        int error = errno;
        fflush(stdout);
        fprintf(stderr, "?-e-TST-Output: cannot close the %s %s: %s\n", role, name,
                strerror(error));
        fflush(stderr);
        failed = 1;
    }
    return failed;
}

void tstFlush(void)
{
    tstCheckOutput(tstListFile);
    // Summary and listing may share one stream, which is then checked once.
    if (tstSumFile != tstListFile) tstCheckOutput(tstSumFile);
    fflush(stderr);
    fflush(stdout);
}

// The buffer must hold TST_TEXT_SIZE characters. NULL means the console input has ended.
char* tstReadLine(char* buffer)
{
    tstFlush();
    const char* batch = tstGetKey('B');
    // With key B set, every call returns that same text and the console is not read. A bare -B
    // yields an empty line.
    if (batch) {
        size_t length = strlen(batch);
        if (length > TST_TEXT_SIZE - 1) length = TST_TEXT_SIZE - 1;
        memcpy(buffer, batch, length);
        buffer[length] = '\0';
        // The echo below goes to stdout directly and bypasses tstConsoleWrite, so its line is
        // counted here.
        lineCount++;
        pager();
        fputs(buffer, stdout);
        fputs("\n", stdout);
    } else if (!platConReadLine(buffer, TST_TEXT_SIZE)) {
        return NULL;
    }
    if (tstListFile) fprintf(tstListFile, "%s\n", buffer);
    return buffer;
}

/* ---- Result message and result-message list ---- */

int tstSetResult(int result, const char* format, ...)
{
    // The old message goes first, so the arguments must not point into it. A NULL format just
    // leaves no message, and the result is passed back for use in a return statement.
    free(resultMessage);
    resultMessage = NULL;
    if (format) {
        /* A longer message is cut, not a reason to end the run. */
        char buffer[TST_TEXT_SIZE];
        va_list args;
        va_start(args, format);
        formatText(buffer, format, args);
        va_end(args);
        resultMessage = strdup(buffer);
    }
    return result;
}

const char* tstGetResultMessage(void)
{
    // The pointer is valid until the next tstSetResult or tstDropResultMessage.
    return resultMessage;
}

void tstDropResultMessage(void)
{
    free(resultMessage);
    resultMessage = NULL;
}

// Adds to the same list as tstWrite with TW_SUM, but without a mode test or any output.
void tstAddResultMessage(const char* format, ...)
{
    char buffer[TST_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    formatText(buffer, format, args);
    va_end(args);
    addMessage(buffer);
}

void tstClearResultMessages(void)
{
    while (messageList) {
        TstMessage* next = messageList->next;
        free(messageList->text);
        free(messageList);
        messageList = next;
    }
    messageState = 0;
}

TstMessage* tstMessagesForBox(void)
{
    // Messages A, B, C are held as C, B, A and come out as A, B, C. State -1 keeps a second call
    // from reversing them again. The list still belongs to this module, so callers must not free
    // it.
    if (messageState == 1) {
        TstMessage* reversed = NULL;
        while (messageList) {
            TstMessage* next = messageList->next;
            messageList->next = reversed;
            reversed = messageList;
            messageList = next;
        }
        messageList = reversed;
        messageState = -1;
    }
    return messageList;
}

/* ---- Value texts and printers ---- */

static char* nextValueBuffer(void)
{
    static char buffers[9][64];
    static int next = 0;
    char* buffer = buffers[next];
    // Nine buffers are used in turn, so one printf can take up to nine value texts. The tenth call
    // overwrites the first.
    next = (next + 1) % 9;
    return buffer;
}

const char* tstFloatToText(float value)
{
    char* buffer = nextValueBuffer();
    snprintf(buffer, 64, "%e", (double)value);
    return buffer;
}

const char* tstDoubleToText(double value)
{
    char* buffer = nextValueBuffer();
    snprintf(buffer, 64, "%e", value);
    return buffer;
}

const char* tstShortToText(short value)
{
    char* buffer = nextValueBuffer();
    snprintf(buffer, 64, "%hd", value);
    return buffer;
}

const char* tstLongToText(int32_t value)
{
    char* buffer = nextValueBuffer();
    snprintf(buffer, 64, "%ld", (long)value);
    return buffer;
}

void tstPrintFloatValue(const char* prefix, const char* name, float value)
{
    // Eight digits after the point make nine significant ones, enough to read the same float back.
    // The double printers use 17 digits for the same purpose.
    tstPrintf("%s%s=(%+.8e)\n", prefix, name, (double)value);
}

void tstPrintDoubleValue(const char* prefix, const char* name, double value)
{
    tstPrintf("%s%s=(%+.17e)\n", prefix, name, value);
}

void tstPrintFloatArray(const char* prefix, const char* name,
                        const float* values, int count)
{
    // A NULL array or a count of 0 or less prints nothing. Otherwise each element has its own
    // line, such as x[0]=(+1.00000000e+00).
    if (!values) return;
    for (int i = 0; i < count; i++)
        tstPrintf("%s%s[%d]=(%+.8e)\n", prefix, name, i, (double)values[i]);
}

void tstPrintDoubleArray(const char* prefix, const char* name,
                         const double* values, int count)
{
    if (!values) return;
    for (int i = 0; i < count; i++)
        tstPrintf("%s%s[%d]=(%+.17e)\n", prefix, name, i, values[i]);
}
