/*
 * main.cpp - vektest_badargs: the bad-argument tests that vektest's main
 * does not register, in a program of their own with vektest's command
 * line, so that our end-to-end runs can judge the library with them.
 */
#include "tstcore.h"
#include "tstreg.h"

int main(int argc, char** argv)
{
    tstRegCjbtwist();
    tstRegCjbgetm();
    tstMain(argc, argv);
    return 0;
}
