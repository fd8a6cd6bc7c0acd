/*
 * tstreg.h - the registration functions of the test files, in the order in
 * which main calls them. A family declares nothing else here;
 * main.cpp calls the ones that exist.
 */
#ifndef TSTREG_H
#define TSTREG_H

void tstRegCwageom(void);
void tstRegCeacrcor(void);
void tstRegCeafft2d(void);
void tstRegCs_dct(void);
void tstRegCmadecim(void);
void tstRegCgaalpha(void);
void tstRegCgdalpha(void);
void tstRegCbadct2d(void);
void tstRegCdamirro(void);
void tstRegCdamorf(void);
void tstRegCdamorft(void);
void tstRegCdamorfn(void);
void tstRegCjamorf(void);
void tstRegCfafft2d(void);
void tstRegCfathres(void);
void tstRegCdbarith(void);
void tstRegCdblogic(void);
void tstRegCdbblur(void);
void tstRegCdbmorf(void);
void tstRegCdbgeom(void);
void tstRegCdbthres(void);
void tstRegCjbalpha(void);
void tstRegCjbbitnl(void);
void tstRegCjbcolor(void);
void tstRegCjbfft2d(void);
void tstRegCjbsceco(void);
void tstRegCjbrotat(void);
void tstRegCjbdib(void);
void tstRegCjbhisto(void);
void tstRegCjbnorm(void);
void tstRegCjbabs(void);
void tstRegCjbfxfil(void);
void tstRegCjbmomen(void);
void tstRegCjbaffin(void);
void tstRegCjbcreat(void);
void tstRegCjbresiz(void);
void tstRegCjbremap(void);
void tstRegCjbcmp(void);
void tstRegCjbscale(void);
void tstRegCjbcmps(void);
void tstRegCjaccvrs(void);
void tstRegCjacolor(void);
void tstRegCbbwt(void);
void tstRegCqbcsep2(void);
void tstRegCoacvrt(void);
void tstRegCoatwist(void);
void tstRegCldtwist(void);
void tstRegCkawtdec(void);
void tstRegCkawtini(void);
void tstRegCkawtrec(void);
void tstRegCvadib(void);
void tstRegCnazoom(void);
void tstRegCnazoo1(void);
void tstRegCnacopy(void);
void tstRegCnaexch(void);
void tstRegCnaset(void);
void tstRegCnacomhi(void);
void tstRegCnacontr(void);
void tstRegCnahiseq(void);
void tstRegCnarotat(void);
void tstRegCnarot1(void);
void tstRegCnbnlf(void);
void tstRegCnanlf(void);
void tstRegCnanlft(void);
void tstRegCnanlfm(void);
void tstRegCxarle(void);
void tstRegCqacnv2d(void);
void tstRegCqacsep2(void);
void tstRegCqacnvfp(void);
void tstRegCqafxfil(void);
void tstRegCjafxfil(void);
void tstRegCjacsep2(void);
void tstRegCjacs2fp(void);
void tstRegCqablur(void);
void tstRegCqbcnv2d(void);
void tstRegCtaaffin(void);
void tstRegCtaresf(void);
void tstRegCeamomen(void);
void tstRegCearemap(void);
void tstRegCeahmoms(void);
void tstRegCeampy2d(void);
void tstRegCeapixel(void);
void tstRegCeamirro(void);
void tstRegCeanorm(void);
void tstRegCeascale(void);
void tstRegCeahist(void);
void tstRegCeasclfp(void);
void tstRegCmaadyad(void);
void tstRegCmaamona(void);
void tstRegCxaset(void);
void tstRegCxadibsp(void);
void tstRegCxacmdfl(void);
void tstRegCxacmdfm(void);
void tstRegCjarbits(void);
void tstRegCaaredb(void);
void tstRegCaarotat(void);
void tstRegCaarotaf(void);
void tstRegCaadecim(void);
void tstRegCaaresiz(void);
void tstRegCaazoom(void);
void tstRegCaawafin(void);
void tstRegCaaafrt(void);
void tstRegCaaafres(void);
void tstRegCqacomp(void);
void tstRegCaadext(void);
void tstRegCaadtrsb(void);
void tstRegCaadcoi(void);
void tstRegCvanoise(void);
void tstRegPerf(void);
void tstRegCmdemo(void);
void tstRegCmdemo(void);
void tstRegCmsfunc(void);
/* Not called by main: the result-summary test. */
void tstRegCmsres(void);
/* Not called by main either: the user-process tests; our own test program
   registers and runs them. */
void tstRegCmauser(void);
void tstRegCbauser(void);
/* Not called by main: the DCT bodies that the DCT file does not register
   (relative accuracy and timing); our own test program runs them. */
void tstRegCs_dctExtra(void);
/* Not called by main: the colour-twist bad-argument tests; our own test
   program runs them. */
void tstRegCjbtwist(void);
/* Not called by main: the get-moment bad-argument tests; our own bad-argument
   program registers and runs them. */
void tstRegCjbgetm(void);

#endif
