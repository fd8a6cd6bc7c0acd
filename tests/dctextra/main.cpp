/*
 * main.cpp - vektest_dct: the DCT bodies that the DCT file holds but does
 * not register (the relative-accuracy tables and the timing table), in a
 * program of their own with vektest's command line, so that our
 * end-to-end runs can drive them.
 */
#include "tstcore.h"
#include "tstreg.h"

int main(int argc, char** argv)
{
    tstRegCs_dctExtra();
    tstMain(argc, argv);
    return 0;
}
