/*
 * tstini.cpp - the parameters file.
 */
#include "tstini.h"

#include <stdlib.h>

char* tstIniFileName = NULL;

void tstFreeIni(void)
{
}
