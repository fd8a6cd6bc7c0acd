/*
 * tstsumm.cpp - result tables and the test-presence table.
 */
#include "tstcsv.h"

void tstWriteSummaryCsv(FILE* stream)
{
    (void)stream;
}
