/*
 * tstread.cpp - parameter reads and read commands.
 */
#include "tstread.h"
#include "tstcore.h"

static int tstReadState = -2;

void tstSetReadState(int state) { tstReadState = state; }
int tstGetReadState(void) { return tstReadState; }
int tstGetNavStatus(void) { return tstNavStatus; }

int tstApplyDefines(void) { return 1; }
void tstEndDefines(void) {}
