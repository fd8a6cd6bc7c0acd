/*
 * tststr.cpp - text and range utilities.
 */
#include "tststr.h"
#include "tstcore.h"
#include "tstmem.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

// Copies, joins, trims and splits C strings, and steps through integer ranges. Most text functions
// take NULL input as "". StringSplit and StringBracket write to caller buffers whose sizes they
// are never told, so each must hold its piece and a terminator. Range state lives in the caller's
// TstRange, which tstRangeInit must have accepted before tstRangeNext is used.
char* StringDup(const char* text)
{
    const char* source = text ? text : "";
    size_t length = strlen(source);
    char* copy = (char*)tstmAlloc((int)length + 1, __FILE__, __LINE__);
    if (!copy) {
        tstPrintf("No Memory, StringDup(%s)\n", source);
        return NULL;
    }
    memcpy(copy, source, length + 1);
    return copy;
}

char* reStringDup(char* old, const char* text)
{
    // old goes first, so text must not point into it, and old is gone even when the copy fails.
    tstFree(old);
    char* copy = StringDup(text);
    if (!copy) tstPrintf("No Memory, reStringDup(%s)\n", text ? text : "");
    return copy;
}

char* StringCat(char* heap, const char* text)
{
    const char* head = heap ? heap : "";
    const char* tail = text ? text : "";
    size_t headLength = strlen(head);
    size_t tailLength = strlen(tail);
    // On failure the old block is still valid and still the caller's, so keep the old pointer
    // until the result is checked.
    char* grown = (char*)realloc(heap, headLength + tailLength + 1);
    if (!grown) {
        tstPrintf("?StringCat-No Memory for \"%s%s\"\n", head, tail);
        return NULL;
    }
    if (!heap) grown[0] = '\0';
    memcpy(grown + headLength, tail, tailLength + 1);
    return grown;
}

int StringCopy(char* dst, const char* src, int size)
{
    if (!dst || size <= 0) return 0;
    const char* source = src ? src : "";
    int length = 0;
    // One place is kept for the terminator: "hello" with size 4 stores "hel" and returns 3.
    while (length < size - 1 && source[length]) {
        dst[length] = source[length];
        length++;
    }
    dst[length] = '\0';
    return length;
}

int StringTrim(char* text)
{
    if (!text) return 0;
    size_t length = strlen(text);
    size_t start = 0;
    while (start < length && text[start] == ' ') start++;
    while (length > start && text[length - 1] == ' ') length--;
    // Source and target overlap, hence memmove. "  ab " has start 2 and length 4, so two
    // characters move to the front.
    memmove(text, text + start, length - start);
    text[length - start] = '\0';
    return (int)(length - start);
}

int StringSplit(const char* text, const char* separators, int count, ...)
{
    if (count <= 0) return 0;
    std::vector<char*> outputs((size_t)count);
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; i++) outputs[i] = va_arg(args, char*);
    va_end(args);

    /* A copy, because an output may be the text itself. */
    std::string source = text ? text : "";
    std::vector<std::string> pieces((size_t)count);
    const char* sep = separators ? separators : "";
    char current = sep[0];
    size_t position = 0;
    int met = 0;
    for (int i = 0; i < count; i++) {
        if (i == count - 1) {
            pieces[i] = source.substr(position);
            break;
        }
        // "a,b;c" with separators ",;" and three outputs gives "a", "b", "c" and returns 2. With
        // no separators the first output takes everything.
        size_t end = current ? source.find(current, position) : std::string::npos;
        if (end == std::string::npos) {
            pieces[i] = source.substr(position);
            // The rest is used up, so later outputs become "".
            position = source.size();
            continue;
        }
        pieces[i] = source.substr(position, end - position);
        position = end + 1;
        met++;
        if (sep[0] && sep[1]) current = *++sep;
    }
    // Outputs are written only after all splitting is done. A NULL output drops its piece.
    for (int i = 0; i < count; i++)
        if (outputs[i]) memcpy(outputs[i], pieces[i].c_str(), pieces[i].size() + 1);
    return met;
}

int StringBracket(const char* src, int open, int close, char* before,
                  char* inside, char* after)
{
    if (!src || !before || !inside || !after) return -1;
    std::string b, in, a;
    const char* p = src;
    while (*p && *p != (char)open) b += *p++;
    int depth = 0;
    while (*p) {
        char c = *p++;
        // Testing close before the append and open after it drops the outer brackets but keeps
        // nested ones: "f(a(b)c)d" gives "f", "a(b)c", "d".
        if (c == (char)close) depth--;
        if (depth > 0) in += c;
        if (c == (char)open) depth++;
        if (depth == 0) break;
    }
    a = p;
    memcpy(before, b.c_str(), b.size() + 1);
    memcpy(inside, in.c_str(), in.size() + 1);
    memcpy(after, a.c_str(), a.size() + 1);
    return depth;
}

int tstRangeInit(int from, int to, int step, int kind, TstRange* range)
{
    if (!range) return 0;
    if (kind == 0 && ((to > from && step < 0) || (to < from && step > 0))) return 0;
    // Multiplying by -1 could swap between two values forever. The next check bars the same for
    // division, and division by zero.
    if (kind == 1 && step == -1) return 0;
    if (kind == 2 && (step == -1 || step == 0)) return 0;
    range->from = from;
    range->to = to;
    range->step = step;
    range->kind = kind;
    range->current = from;
    range->started = 0;
    return 1;
}

int tstRangeNext(TstRange* range, int* value)
{
    if (!range) return 0;
    if (!range->started) {
        range->started = 1;
        if (value) *value = range->current;
        return 1;
    }
    // The wider type lets a sum or product pass the int range and still be caught by the bounds
    // check.
    long long next = range->current;
    switch (range->kind) {
    case 0: next = (long long)range->current + range->step; break;
    case 1: next = (long long)range->current * range->step; break;
    case 2: next = range->current / range->step; break;
    default: break;
    }
    // A step that changes nothing, such as adding 0 or multiplying by 1, ends the range.
    if (next == range->current) return 0;
    long long low = range->from < range->to ? range->from : range->to;
    long long high = range->from < range->to ? range->to : range->from;
    // current stays as it was, so further calls return 0 too. From 1 to 10 adding 4 gives 1, 5, 9,
    // then 13 ends it.
    if (next < low || next > high) return 0;
    range->current = (int)next;
    if (value) *value = range->current;
    return 1;
}
