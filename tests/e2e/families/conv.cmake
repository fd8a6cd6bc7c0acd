# The 2-D convolution tests and the convolution cross-checks, one ctest per
# registration file, on the seed 12345 (the integer 2-D convolution test in
# a short profile of sources 8 to 11 pixels a side and ROI offsets below 4,
# every case kept; its default sizes are labelled full); the 2-D
# convolution tests also with
# four border configurations on the drawn kernel and with a 7 x 7 kernel on
# a 2 x 2 source; the three cross-checks once more under each other border
# mode (constant 7). The twelve tests in one run, as a user selects them,
# are labelled full.
vektest_e2e(NAME cqacnv2d_short COUNT 7
            ARGS -D "WasTime=12345" -D "Y_Param=Y" -D "Width_L=8" -D "Width_H=12"
                 -D "Height_L=8" -D "Height_H=12" -D "Roi_Off=4" -S cqacnv2d)
vektest_e2e(NAME cqacnv2d COUNT 7 ARGS -D "WasTime=12345" -S cqacnv2d LABELS full)
vektest_e2e(NAME cqacnv2d_border COUNT 7
            ARGS -D "WasTime=12345" -D "Y_Border=Y" -D "N_Kernel=20" -S cqacnv2d)
vektest_e2e(NAME cqacnv2d_big COUNT 7 ARGS -D "WasTime=12345" -D "Y_BigKernel=Y" -S cqacnv2d)
vektest_e2e(NAME cqacnvfp COUNT 2 ARGS -D "WasTime=12345" -S cqacnvfp)
vektest_e2e(NAME cqacnvfp_border COUNT 2
            ARGS -D "WasTime=12345" -D "Y_Border=Y" -D "N_Kernel=9" -S cqacnvfp)
vektest_e2e(NAME cqacnvfp_big COUNT 2 ARGS -D "WasTime=12345" -D "Y_BigKernel=Y" -S cqacnvfp)
vektest_e2e(NAME cjacsep2 COUNT 1 ARGS -S cjacsep2)
vektest_e2e(NAME cjacs2fp COUNT 1 ARGS -S cjacs2fp)
vektest_e2e(NAME cjafxfil COUNT 1 ARGS -S cjafxfil)
foreach(bm 1 2 3)
  vektest_e2e(NAME conv_crosschecks_bm${bm} COUNT 3
              ARGS -T "Algorithm_ConvSep2D" -T "Algorithm_ConvSep2DFP" -T "Algorithm_FixFil"
                   -D "bm=${bm}" -D "val=7")
endforeach()
vektest_e2e(NAME conv_twelve COUNT 12
            ARGS -T "tConv2D" -T "tConvFP" -T "Algorithm_ConvSep2D"
                 -T "Algorithm_ConvSep2DFP" -T "Algorithm_FixFil"
                 -D "WasTime=12345" LABELS full)

# A vekConvolve2D that shifts negative sums as unsigned numbers fails the
# depth tests from 8u to 32s on "wShort_3x3S" (1u is left to the library);
# a vekFixedFilter that divides Gaussian 5 x 5 by 512 fails the fixed
# filter cross-check on its full-range noise.
vektest_e2e(NAME cqacnv2d_ushift COUNT 7 ARGS -D "WasTime=12345" -D "N_Kernel=5" -T tConv2D
            PRELOAD fault_conv2d_ushift EXPECT_FAIL)
vektest_e2e(NAME cjafxfil_gauss512 COUNT 1 ARGS -T Algorithm_FixFil
            PRELOAD fault_fixfil_gauss512 EXPECT_FAIL)

# A size bound that lets a side below 2 be drawn is refused at its
# question, naming its rule.
vektest_says(NAME cqacnv2d_nowidth TEXT "Width_H=0 is refused: an image side bound is 2 to 256"
             ARGS -B "" -m -T tConv2D -t Depth=8U -D "Y_Param=Y" -D "Width_H=0")
