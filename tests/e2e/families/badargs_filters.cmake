# The bad-argument tests of the compositing, filters, morphology, geometry
# and warps: the engine's header checks and each test's own cases, all
# refused by libvek.  No data sets, so CI runs them whole.
vektest_e2e(NAME badargs_alpha COUNT 5 ARGS -c BadArgs -S cjbalpha)
vektest_e2e(NAME badargs_blur COUNT 1 ARGS -c BadArgs -S cdbblur)
# A vekBlur that does not check widthStep fails its test: the engine's
# valid call is accepted, so its widthStep checks can tell.
vektest_e2e(NAME badargs_blurstep COUNT 1 ARGS -c BadArgs -S cdbblur
            PRELOAD fault_badargs_blurstep EXPECT_FAIL EXPECT_TEXT "srcImage->widthStep  =  0")
vektest_e2e(NAME badargs_fixfilter COUNT 1 ARGS -c BadArgs -S cjbfxfil)
vektest_e2e(NAME badargs_conv2d COUNT 6 ARGS -c BadArgs -S cqbcnv2d)
# main registers the separable tests twice.
vektest_e2e(NAME badargs_convsep COUNT 4 ARGS -c BadArgs -S cqbcsep2)
vektest_e2e(NAME badargs_nlf COUNT 18 ARGS -c BadArgs -S cnbnlf)
vektest_e2e(NAME badargs_erode COUNT 1 ARGS -c BadArgs -S cdbmorf)
vektest_e2e(NAME badargs_geom COUNT 4 ARGS -c BadArgs -S cdbgeom)
vektest_e2e(NAME badargs_rotate COUNT 1 ARGS -c BadArgs -S cjbrotat)
vektest_e2e(NAME badargs_resize COUNT 1 ARGS -c BadArgs -S cjbresiz)
vektest_e2e(NAME badargs_remap COUNT 1 ARGS -c BadArgs -S cjbremap)
vektest_e2e(NAME badargs_warp COUNT 15 ARGS -c BadArgs -S cjbaffin)

# Printing everything changes the lines, not the verdicts: the second-style
# status line of the convolutions, and the filters' pauses, which the run's
# end of input answers.
vektest_e2e(NAME badargs_conv2d_listing COUNT 6
            ARGS -D "print_all=Y" -c BadArgs -S cqbcnv2d
            EXPECT_TEXT "  vekGetErrStatus() = -5 : Bad argument found")
vektest_e2e(NAME badargs_nlf_listing COUNT 18
            ARGS -D "tstSilentMode=Y" -c BadArgs -S cnbnlf
            EXPECT_TEXT "          anchY = nRows = 3")

# An erosion that refuses ROIs lying wholly beyond their images fails its
# test with the strange-report text; a maximum filter that takes an anchor
# equal to the kernel side fails its six variants
# (tests/faults/badargs_maxanchor.cmake counts them) and no other.
vektest_e2e(NAME badargs_erodeoutside COUNT 1 ARGS -c BadArgs -T cdbErode
            PRELOAD fault_badargs_erodeoutside EXPECT_FAIL EXPECT_TEXT "Strage report")
vektest_e2e(NAME badargs_maxanchor COUNT 6 ARGS -c BadArgs -S cnbnlf -f vekMaxFilter
            PRELOAD fault_badargs_maxanchor EXPECT_FAIL)
vektest_e2e(NAME badargs_maxanchor_others COUNT 12
            ARGS -c BadArgs -S cnbnlf -f vekMinFilter -f vekMedianFilter
            PRELOAD fault_badargs_maxanchor)

# A kernel read-back that takes a call with an out-pointer NULL copies the
# values into the test's own block: the test fails by its verdict, not by
# a write through a stray pointer.
vektest_e2e(NAME badargs_getkernel_all COUNT 1 ARGS -c BadArgs -T cqbGetK2d
            PRELOAD fault_conv2d_getall EXPECT_FAIL EXPECT_TEXT "Test failed")
