/*
 * wtfixed.h - the fixed wavelets libvek makes: the table of types with
 * their orders and additional orders, which the wavelet tests' enumerator
 * walks and which a typed wavelet is read against, by the wavelet tests'
 * manual mode and by the wavelet demonstration alike.
 */
#ifndef WTFIXED_H
#define WTFIXED_H

/* Rows: type, par1 first, par1 last, par2 first, par2 last, par2 step. */
#define WT_FIXED_ROWS 13
extern const int wtFixedTable[WT_FIXED_ROWS][6];

/* The wavelet class of type (1: biorthogonal, with an additional order). */
int wtFixedClassOf(int type);
/* 0 for the types that take no order (par1 and par2 are not used). */
int wtFixedHasOrder(int type);
/* The orders par1 of the table's wavelets of type, in its rule. */
void wtFixedOrders(int type, int* low, int* high, char* rule, int ruleSize);
/* The table's row of the wavelet of type and order par1, or NULL. */
const int* wtFixedRowOf(int type, int par1);
/* 1 when row's wavelet takes the additional order par2; its rule in rule. */
int wtFixedPar2Fits(const int* row, int par1, int par2, char* rule, int ruleSize);
/* 1 when the library makes the wavelet of this type and these orders (the
   table; a type without orders takes any); otherwise 0, with the rule in
   rule. */
int wtFixedKnown(int type, int par1, int par2, char* rule, int ruleSize);

#endif
