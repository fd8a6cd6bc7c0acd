/*
 * plfpu.h - the x87 control and status words and the SSE control and
 * status register (MXCSR).
 */
#ifndef PLFPU_H
#define PLFPU_H

unsigned platFpuGetControl(void);
void platFpuSetControl(unsigned control);
unsigned platFpuGetStatus(void);
/* Clears the x87 exception flags (fnclex). */
void platFpuClearFlags(void);
unsigned platMxcsrGet(void);
void platMxcsrSet(unsigned value);

#endif
