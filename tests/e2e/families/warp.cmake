# The warps: the special warps against the affine warp, the affine warp
# against the reference warp, the two quadrangle warps on parallelograms
# (about 25 s in all), and the nearest affine warp against the scanline
# reference.
vektest_e2e(NAME warp COUNT 6 ARGS -S cwageom -T tstCmpAffineShear -T tstCmpAffineRotate
            -T tstCmpAffineBilinear -T tstCmpAffinePerspective -T tstCheckAffine
            -T tstCmpPerspectiveBilinear)
vektest_e2e(NAME ctaaffin COUNT 3 ARGS -S ctaaffin)

# An affine warp that writes the alpha channel without a channel of
# interest, and a quadrangle warp that ignores its flag, fail their tests.
# Print mode S keeps the report of every failed trial off the output.
vektest_e2e(NAME warp_alphawrite COUNT 1 ARGS -D tstPrintMode=S -S cwageom -T tstCheckAffine
            PRELOAD fault_warp_alphawrite EXPECT_FAIL)
vektest_e2e(NAME warp_perspqflag COUNT 1 ARGS -D tstPrintMode=S -S cwageom
            -T tstCmpPerspectiveBilinear PRELOAD fault_warp_perspqflag EXPECT_FAIL)
