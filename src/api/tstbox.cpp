/*
 * tstbox.cpp - the header and result boxes of a test. The box
 * characters are code-page-437 glyphs written as UTF-8; widths count
 * glyphs, not bytes.
 */
#include "tstcore.h"
#include "tstpriv.h"

#include <string.h>
#include <time.h>

// Draws the framed boxes that introduce a test and report its result. tstPrintResult is the path
// for results: it applies the 'R' option, redirects output to the summary file if one is open,
// then prints the fields, the messages and the bottom rule. tstPrintTestBox draws both kinds of
// box, but closes only the header box itself, because messages may still follow the fields of a
// result. Every field line is laid out to fill the same inside width as the rules, so a changed
// label or format width must be balanced within its line.
#define BOX_INSIDE 77

// Code-page-437 codes: SL is the single-line frame of the header, DL the double-line frame of the
// result. RULE_LEFT and RULE_RIGHT join a single rule to double sides.
enum {
    SL_TOP_LEFT = 218, SL_TOP_RIGHT = 191, SL_RULE = 196, SL_SIDE = 179,
    SL_BOTTOM_LEFT = 192, SL_BOTTOM_RIGHT = 217,
    DL_TOP_LEFT = 201, DL_TOP_RIGHT = 187, DL_RULE = 205, DL_SIDE = 186,
    DL_BOTTOM_LEFT = 200, DL_BOTTOM_RIGHT = 188,
    RULE_LEFT = 199, RULE_RIGHT = 182
};

void tstPutRepeat(int c, int count)
{
    for (int i = 0; i < count; i++) tstPutc(c);
}

static void ruleLine(int left, int fill, int right)
{
    tstPutc(left);
    tstPutRepeat(fill, BOX_INSIDE);
    tstPutc(right);
    tstPutc('\n');
}

// Rounds to whole seconds and treats negative spans as zero: 3725.4 gives "01:02:05". Hours stop
// at 99 while minutes and seconds run on. The text lives in one static buffer, so the next call
// overwrites it.
const char* tstElapsedText(double seconds)
{
    static char text[32];
    long total = (long)(seconds + 0.5);
    if (total < 0) total = 0;
    long hours = total / 3600;
    if (hours > 99) hours = 99;
    snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hours, (total / 60) % 60,
             total % 60);
    return text;
}

// Passing NULL to a %s conversion is undefined, so an unset field prints as blanks.
static const char* fieldText(const char* text)
{
    return text ? text : "";
}

void tstPrintTestBox(TstTest* test, int header)
{
    const char* side = tstCp437Glyph(header ? SL_SIDE : DL_SIDE);
    if (header) ruleLine(SL_TOP_LEFT, SL_RULE, SL_TOP_RIGHT);
    else ruleLine(DL_TOP_LEFT, DL_RULE, DL_TOP_RIGHT);

    // The label takes 14 columns and the padded field 63, together the 77 of BOX_INSIDE.
    tstPrintf("%s<f>unction  : %-63s%s\n", side, fieldText(test->funcName), side);
    tstPrintf("%s<t>est      : %-63s%s\n", side, fieldText(test->testName), side);
    if (header) {
        tstPrintf("%s<c>lass     : %-63s%s\n", side, fieldText(test->testClass),
                  side);
    } else {
        time_t now = time(NULL);
        // The test's and the run's elapsed times need two print calls, because both texts come
        // from the same static buffer.
        tstPrintf("%s<c>lass     : %-43s  %s/", side, fieldText(test->testClass),
                  tstElapsedText(difftime(now, tstTestStartTime)));
        tstPrintf("%s %s\n", tstElapsedText(difftime(now, tstRunStartTime)), side);
    }
    tstPrintf("%s<T>est body : %-44s line: %-12d%s\n", side,
              fieldText(test->bodyName), test->testLine, side);
    tstPrintf("%s<S>ource    : %-63s%s\n", side, fieldText(test->testFile), side);

    if (header) {
        ruleLine(SL_BOTTOM_LEFT, SL_RULE, SL_BOTTOM_RIGHT);
        return;
    }
    const char* message = tstGetResultMessage();
    tstPrintf("%s<R>esult    : %-55s", side, message ? message : " ");
    // Dropped only after printing, since message is read until then.
    tstDropResultMessage();
    switch (test->result) {
    // Each label is padded to seven columns, so the right border stays in place whatever the
    // result.
    case TST_OK:      tstPrintf("     OK"); break;
    case TST_FAIL:    tstPrintf("   FAIL"); break;
    case TST_WARNING: tstPrintf("WARNING"); break;
    case TST_UNDEF:   tstPrintf("       "); break;
    default:          tstPrintf("%-7d", test->result); break;
    }
    tstPrintf(" %s\n", side);
}

/* The number of glyphs of a UTF-8 text. */
static int glyphCount(const char* text, size_t length)
{
    int count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character
    // counts as one column.
    for (size_t i = 0; i < length; i++)
        if (((unsigned char)text[i] & 0xC0) != 0x80) count++;
    return count;
}

/* The messages framed line by line: a message that does not end in a line
   break leaves its line open for the next one. */
static void printMessages(TstMessage* messages)
{
    ruleLine(RULE_LEFT, SL_RULE, RULE_RIGHT);
    const char* side = tstCp437Glyph(DL_SIDE);
    bool lineOpen = false;
    int column = 0;
    for (TstMessage* m = messages; m; m = m->next) {
        char text[TST_TEXT_SIZE];
        strncpy(text, m->text, TST_TEXT_SIZE - 1);
        text[TST_TEXT_SIZE - 1] = '\0';
        const char* piece = text;
        while (*piece) {
            const char* end = strchr(piece, '\n');
            size_t length = end ? (size_t)(end - piece) : strlen(piece);
            // The border is written only when a line begins. After "ab" without a break, a
            // following "cd\n" continues the same line, and column reaches 4 before 73 blanks are
            // added.
            if (!lineOpen) {
                tstPrintf("%s", side);
                lineOpen = true;
                column = 0;
            }
            tstPrintf("%.*s", (int)length, piece);
            column += glyphCount(piece, length);
            if (!end) break;
            if (column < BOX_INSIDE) tstPutRepeat(' ', BOX_INSIDE - column);
            tstPrintf("%s\n", side);
            lineOpen = false;
            piece = end + 1;
        }
    }
    /* The last message's open line is closed so that the box stays whole. */
    if (lineOpen) {
        if (column < BOX_INSIDE) tstPutRepeat(' ', BOX_INSIDE - column);
        tstPrintf("%s\n", side);
    }
}

void tstPrintResult(TstTest* test)
{
    const char* filter = tstGetKey('R');
    if (filter) {
        // The names are searched as substrings, so one value can select several results. With a
        // filter set, TST_UNDEF and other codes are not shown.
        bool show = (strstr(filter, "OK") && test->result == TST_OK) ||
                    (strstr(filter, "WARN") && test->result == TST_WARNING) ||
                    (strstr(filter, "FAIL") && test->result == TST_FAIL);
        if (!show) {
            tstFlush();
            return;
        }
    }
    // Swapping in NULL serves to learn the current listing, which is put back once the box is
    // complete.
    FILE* listing = tstSwapListing(NULL);
    tstSwapListing(tstSumFile ? tstSumFile : listing);

    tstPrintTestBox(test, 0);
    TstMessage* messages = tstMessagesForBox();
    if (messages) printMessages(messages);
    ruleLine(DL_BOTTOM_LEFT, DL_RULE, DL_BOTTOM_RIGHT);

    tstSwapListing(listing);
    tstFlush();
}
