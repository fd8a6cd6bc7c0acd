void tstRegCeamirro(void) {}
