/*
 * tstrand.cpp - the suite's random generator: x = x * 214013 + 2531011,
 * giving bits 16..30 of x.
 */
#include "tstrand.h"

#include <stdint.h>

static uint32_t randState = 1;

void tstSrand(unsigned seed)
{
    randState = seed;
}

int tstRand(void)
{
    randState = randState * 214013u + 2531011u;
    return (int)((randState >> 16) & 0x7FFF);
}
