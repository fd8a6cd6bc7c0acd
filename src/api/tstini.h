/*
 * tstini.h - the parameters file.
 */
#ifndef TSTINI_H
#define TSTINI_H

/* The parameters file's name (default: base + ".ini"; option -i). */
extern char* tstIniFileName;
void tstFreeIni(void);

#endif
