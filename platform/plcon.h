/*
 * plcon.h - the console: standard output for writing, standard input for
 * reading lines.
 */
#ifndef PLCON_H
#define PLCON_H

#include <stddef.h>

void platConWrite(const char* text, size_t length);
void platConFlush(void);
/* One line without its line end into buffer (size characters, at least 2),
   the rest of a longer line dropped; NULL at the end of input. */
char* platConReadLine(char* buffer, int size);

#endif
