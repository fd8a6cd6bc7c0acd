/*
 * tstmem.h - allocators that report exhausted memory as framework errors,
 * and guarded blocks.
 */
#ifndef TSTMEM_H
#define TSTMEM_H

#include <stdint.h>

/* Guard settings: 1 <= count <= 16, else nothing changes. */
void guardSetParams(int pattern, int count);
/* n elements of size s, zeroed, between guard words; NULL (and error -104)
   on failure. */
void* guardcAlloc(int n, int s, const char* file, int line);
/* 0 sound (also NULL), -1 a low guard broken, 1 a high guard broken; each
   break is reported as error -116. */
int guardCheck(void* block, const char* file, int line);
/* NULL when freed; a corrupted block is reported and returned, not freed. */
void* guardFree(void* block, const char* file, int line);
/* Bytes of guarded blocks not yet freed, less base. */
int guardAllocatedSince(int base);

void* tstmAlloc(int bytes, const char* file, int line);
/* On failure the old block stays valid and NULL is returned. */
void* tstreAlloc(void* block, int bytes, const char* file, int line);
/* Frees a non-NULL block; returns NULL (p = tstFree(p)). */
void* tstFree(void* block);

/* Zeroed arrays of n elements; free with tstFree. */
float* tstsbAllocate(int n);
double* tstdbAllocate(int n);
int16_t* tstwbAllocate(int n);
int* tstibAllocate(int n);
int32_t* tstlbAllocate(int n);

#endif
