/*
 * plcon.cpp - the console over the C standard streams.
 */
#include "plcon.h"

#include <stdio.h>
#include <string.h>

void platConWrite(const char* text, size_t length)
{
    fwrite(text, 1, length, stdout);
}

void platConFlush(void)
{
    fflush(stdout);
}

char* platConReadLine(char* buffer, int size)
{
    if (!fgets(buffer, size, stdin)) return NULL;
    size_t length = strlen(buffer);
    if (length > 0 && buffer[length - 1] == '\n') {
        buffer[--length] = '\0';
    } else {
        /* A line longer than the buffer: drop its rest. */
        int c;
        while ((c = getchar()) != EOF && c != '\n') {}
    }
    if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = '\0';
    return buffer;
}
