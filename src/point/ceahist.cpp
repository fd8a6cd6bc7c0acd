#include "tstreg.h"
void tstRegCeahist(void) {}
