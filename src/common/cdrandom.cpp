/*
 * cdrandom.cpp - the morphology tests' random integer in a range; the rule
 * is the filter tests' (fltrandom.h), whose draw it makes.
 */
#include "cdrandom.h"
#include "fltrandom.h"

int cdRandomInRange(int a, int b)
{
    return fltRandomInRange(a, b);
}
