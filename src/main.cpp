/*
 * main.cpp - the program: registers every test file's tests in their fixed
 * order, then hands the command line to the driver.
 */
#include "tstcore.h"
#include "tstreg.h"

int main(int argc, char** argv)
{
    /* Registration calls, in the fixed order of the 112 calls (see tstreg.h).
       A family that is added puts its call here at its place in that order
       (tstRegCqbcsep2 twice, as calls 44 and 76); the table's calls whose
       files do not exist yet are left out. */
    tstRegCwageom();     /* 1 */
    tstRegCeacrcor();    /* 2 */
    tstRegCeafft2d();    /* 3 */
    tstRegCs_dct();      /* 4 */
    tstRegCmadecim();    /* 5 */
    tstRegCgaalpha();    /* 6 */
    tstRegCgdalpha();    /* 7 */
    tstRegCbadct2d();    /* 8 */
    tstRegCdamirro();    /* 9 */
    tstRegCdamorf();     /* 10 */
    tstRegCdamorft();    /* 11 */
    tstRegCdamorfn();    /* 12 */
    tstRegCjamorf();     /* 13 */
    tstRegCfafft2d();    /* 14 */
    tstRegCfathres();    /* 15 */
    tstRegCdbarith();    /* 16 */
    tstRegCdblogic();    /* 17 */
    tstRegCdbblur();     /* 18 */
    tstRegCdbmorf();     /* 19 */
    tstRegCdbgeom();     /* 20 */
    tstRegCdbthres();    /* 21 */
    tstRegCjbalpha();    /* 22 */
    tstRegCjbbitnl();    /* 23 */
    tstRegCjbcolor();    /* 24 */
    tstRegCjbfft2d();    /* 25 */
    tstRegCjbsceco();    /* 26 */
    tstRegCjbrotat();    /* 27 */
    tstRegCjbdib();      /* 28 */
    tstRegCjbhisto();    /* 29 */
    tstRegCjbnorm();     /* 30 */
    tstRegCjbabs();      /* 31 */
    tstRegCjbfxfil();    /* 32 */
    tstRegCjbmomen();    /* 33 */
    tstRegCjbaffin();    /* 34 */
    tstRegCjbcreat();    /* 35 */
    tstRegCjbresiz();    /* 36 */
    tstRegCjbremap();    /* 37 */
    tstRegCjbcmp();      /* 38 */
    tstRegCjbscale();    /* 39 */
    tstRegCjbcmps();     /* 40 */
    tstRegCjaccvrs();    /* 41 */
    tstRegCjacolor();    /* 42 */
    tstRegCbbwt();       /* 43 */
    tstRegCqbcsep2();    /* 44 */
    tstRegCoacvrt();     /* 45 */
    tstRegCoatwist();    /* 46 */
    tstRegCldtwist();    /* 47 */
    tstRegCkawtdec();    /* 48 */
    tstRegCkawtini();    /* 49 */
    tstRegCkawtrec();    /* 50 */
    tstRegCvadib();      /* 51 */
    tstRegCnazoom();     /* 52 */
    tstRegCnazoo1();     /* 53 */
    tstRegCnacopy();     /* 54 */
    tstRegCnaexch();     /* 55 */
    tstRegCnaset();      /* 56 */
    tstRegCnacomhi();    /* 57 */
    tstRegCnacontr();    /* 58 */
    tstRegCnahiseq();    /* 59 */
    tstRegCnarotat();    /* 60 */
    tstRegCnarot1();     /* 61 */
    tstRegCnbnlf();      /* 62 */
    tstRegCnanlf();      /* 63 */
    tstRegCnanlft();     /* 64 */
    tstRegCnanlfm();     /* 65 */
    tstRegCxarle();      /* 66 */
    tstRegCqacnv2d();    /* 67 */
    tstRegCqacsep2();    /* 68 */
    tstRegCqacnvfp();    /* 69 */
    tstRegCqafxfil();    /* 70 */
    tstRegCjafxfil();    /* 71 */
    tstRegCjacsep2();    /* 72 */
    tstRegCjacs2fp();    /* 73 */
    tstRegCqablur();     /* 74 */
    tstRegCqbcnv2d();    /* 75 */
    tstRegCqbcsep2();    /* 76 */
    tstRegCtaaffin();    /* 77 */
    tstRegCtaresf();     /* 78 */
    tstRegCeamomen();    /* 79 */
    tstRegCearemap();    /* 80 */
    tstRegCeahmoms();    /* 81 */
    tstRegCeampy2d();    /* 82 */
    tstRegCeapixel();    /* 83 */
    tstRegCeamirro();    /* 84 */
    tstRegCeanorm();     /* 85 */
    tstRegCeascale();    /* 86 */
    tstRegCeahist();     /* 87 */
    tstRegCeasclfp();    /* 88 */
    tstRegCmaadyad();    /* 89 */
    tstRegCmaamona();    /* 90 */
    tstRegCxaset();      /* 91 */
    tstRegCxadibsp();    /* 92 */
    tstRegCxacmdfl();    /* 93 */
    tstRegCxacmdfm();    /* 94 */
    tstRegCjarbits();    /* 95 */
    tstRegCaaredb();     /* 96 */
    tstRegCaarotat();    /* 97 */
    tstRegCaarotaf();    /* 98 */
    tstRegCaadecim();    /* 99 */
    tstRegCaaresiz();    /* 100 */
    tstRegCaazoom();     /* 101 */
    tstRegCaawafin();    /* 102 */
    tstRegCaaafrt();     /* 103 */
    tstRegCaaafres();    /* 104 */
    tstRegCqacomp();     /* 105 */
    tstRegCaadext();     /* 106 */
    tstRegCaadtrsb();    /* 107 */
    tstRegCaadcoi();     /* 108 */
    tstRegCvanoise();    /* 109 */
    tstRegPerf();        /* 110 */
    tstRegCmdemo();      /* 111 */
    tstRegCmsfunc();     /* 112, the last */

    /* A run's status does not tell its results (the .sum does); only a
       command line refused before any test gives another status. */
    tstMain(argc, argv);
    return tstRunRefused() ? TST_EXIT_REFUSED : 0;
}
