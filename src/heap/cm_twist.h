/*
 * cm_twist.h - colour twists of the library from twist definitions.
 *
 * A definition holds "d" and sixteen integers (a 3 x 4 matrix row by row,
 * then four more), "sv" and the scaling value, and at most one other word,
 * the twist's name; the words are separated by blanks, commas, semicolons,
 * colons, equals signs or slashes: "d=1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,0,sv=0".
 * Errors are reported through tvekError (-115 a bad definition, -105 when
 * the library refuses the twist, -104 when it has no memory for it) and
 * give NULL.
 */
#ifndef CM_TWIST_H
#define CM_TWIST_H

#include "vek.h"

/* What separates the words of a definition. */
#define TVEK_TWIST_SEPARATORS " ,;:=/"

VekColorTwist* tvekCreateColorTwist(const char* definition);
/* Hands the twist (NULL too) to the library; returns NULL. */
VekColorTwist* tvekDeleteColorTwist(VekColorTwist* twist);
/* The next 16 words at *cursor as integers into data: 1, or 0 after a
   report when a word is missing or no number. Words after the sixteenth
   stay at *cursor. */
int setTwistData(const char** cursor, int data[16]);
/* The next word at *cursor (a temporary string), emptied unless it is "d"
   or "sv"; NULL at the end of the text. */
char* tvekTwistKeyword(const char** cursor);

#endif
