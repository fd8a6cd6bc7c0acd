/*
 * tst.h - everything a test file needs of the test system.
 */
#ifndef TST_H
#define TST_H

#include "vek.h"
#include "tstcore.h"
#include "tstmem.h"
#include "tststr.h"
#include "tstclock.h"
#include "tstread.h"
#include "tstini.h"
#include "tstcsv.h"

#endif
