/*
 * wtfixed.cpp - the fixed wavelets' table and its rules (see wtfixed.h).
 */
#include "wtfixed.h"

#include <limits.h>
#include <stddef.h>
#include <stdio.h>

// Holds the table of fixed wavelets and answers whether a type with its orders is in it.
// wtFixedKnown makes the whole check: the type's range, then par1 through the table's rows, then
// par2 for class 1 only. Each rule text is written before the test it explains, so after a refusal
// the buffer holds the rule that was broken.
const int wtFixedTable[WT_FIXED_ROWS][6] = {
    {0, 0, 0, 0, 0, 1}, {1, 1, 10, 0, 0, 1}, {2, 1, 7, 0, 0, 1}, {3, 1, 5, 0, 0, 1},
    {4, 0, 0, 0, 0, 1}, {5, 1, 1, 1, 5, 2},  {5, 2, 2, 2, 8, 2}, {5, 3, 3, 1, 9, 2},
    {6, 1, 1, 1, 5, 2}, {6, 2, 2, 2, 8, 2},  {6, 3, 3, 1, 9, 2}, {7, 0, 0, 0, 0, 1},
    {8, 0, 0, 0, 0, 1},
};

static const int wtFixedClasses[10] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 3};

int wtFixedClassOf(int type) { return type >= 0 && type <= 9 ? wtFixedClasses[type] : 3; }

int wtFixedHasOrder(int type)
{
    return !(type == 0 || type == 4 || type == 7 || type == 8 || type == 9);
}

// A type without rows leaves INT_MAX and INT_MIN in low and high.
void wtFixedOrders(int type, int* low, int* high, char* rule, int ruleSize)
{
    *low = INT_MAX;
    *high = INT_MIN;
    for (const int* r : wtFixedTable)
        if (r[0] == type) {
            if (r[1] < *low) *low = r[1];
            if (r[2] > *high) *high = r[2];
        }
    snprintf(rule, (size_t)ruleSize, "the wavelet of type %d has the orders %d to %d", type, *low,
             *high);
}

const int* wtFixedRowOf(int type, int par1)
{
    const int* row = NULL;
    for (const int* r : wtFixedTable)
        if (r[0] == type && r[1] <= par1 && par1 <= r[2]) row = r;
    // The par1 ranges of one type do not overlap, so at most one row matches.
    return row;
}

int wtFixedPar2Fits(const int* row, int par1, int par2, char* rule, int ruleSize)
{
    snprintf(rule, (size_t)ruleSize,
             "the wavelet of type %d and order %d has the additional orders %d to %d in steps of "
             "%d", row[0], par1, row[3], row[4], row[5]);
    // Type 5 with order 2 has the row 2 to 8 in steps of 2: 6 fits, since (6 - 2) % 2 is 0, but 5
    // does not.
    return par2 >= row[3] && par2 <= row[4] && (par2 - row[3]) % row[5] == 0;
}

int wtFixedKnown(int type, int par1, int par2, char* rule, int ruleSize)
{
    if (type < 0 || type > 8) {
        snprintf(rule, (size_t)ruleSize, "the wavelet types are 0 to 8");
        return 0;
    }
    if (!wtFixedHasOrder(type)) return 1;
    int low, high;
    wtFixedOrders(type, &low, &high, rule, ruleSize);
    const int* row = wtFixedRowOf(type, par1);
    if (!row) return 0;
    return wtFixedClassOf(type) != 1 || wtFixedPar2Fits(row, par1, par2, rule, ruleSize);
}
