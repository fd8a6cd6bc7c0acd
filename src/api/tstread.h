/*
 * tstread.h - parameter reads, read commands, navigation and definitions.
 */
#ifndef TSTREAD_H
#define TSTREAD_H

#include <stdint.h>

/* Read-source state; the driver sets it back to -2 before every test. */
void tstSetReadState(int state);
int tstGetReadState(void);
int tstGetNavStatus(void);

int tstApplyDefines(void);
void tstEndDefines(void);

#endif
