/*
 * tstpriv.h - what the framework's own files share and test code does not
 * use: the result-message list, the glyphs of the boxes, the start and end
 * hooks of the run.
 */
#ifndef TSTPRIV_H
#define TSTPRIV_H

#include <stdio.h>
#include <time.h>

/* A node of the result-message list. */
typedef struct _TstMessage {
    struct _TstMessage* next;
    char* text;
} TstMessage;

/* The messages oldest first, for the result box; the list is reversed
   once when it is still in collecting order and then marked printed. NULL
   when there are none. */
TstMessage* tstMessagesForBox(void);
/* Frees the result message after the box printed it. */
void tstDropResultMessage(void);

/* The UTF-8 form of a code-page-437 character (128..255), or NULL. */
const char* tstCp437Glyph(int c);
/* Writes text to the console through the counting writer and the pager. */
void tstConsoleWrite(const char* text);

/* The performance file's header time, for its footer; 0 without header. */
extern time_t tstCsvStartTime;

/* The .sum stream takes the listing's place while a result box prints. */
FILE* tstSwapListing(FILE* stream);

#endif
