# The bad-argument tests of the conversions and point operations: the
# engine's header checks and each test's own cases, all refused by libvek.
# They have no data sets, so CI runs them whole.
vektest_e2e(NAME badargs_sceco COUNT 4 ARGS -c BadArgs -S cjbsceco)
vektest_e2e(NAME badargs_color COUNT 16 ARGS -c BadArgs -S cjbcolor)
vektest_e2e(NAME badargs_thres COUNT 1 ARGS -c BadArgs -S cdbthres)
vektest_e2e(NAME badargs_histo COUNT 3 ARGS -c BadArgs -S cjbhisto)
vektest_e2e(NAME badargs_dib COUNT 3 ARGS -c BadArgs -S cjbdib)
vektest_e2e(NAME badargs_bitnl COUNT 1 ARGS -c BadArgs -S cjbbitnl)
vektest_e2e(NAME badargs_creat COUNT 4 ARGS -c BadArgs -S cjbcreat)
vektest_e2e(NAME badargs_scale COUNT 2 ARGS -c BadArgs -S cjbscale)

# A vekRGB2HSV that refuses every call, the valid ones too, fails its test:
# the engine's call with nothing corrupted is refused, so none of its
# checks could prove anything.
vektest_e2e(NAME badargs_hsvrefuse COUNT 1 ARGS -c BadArgs -f vekRGB2HSV
            PRELOAD fault_badargs_hsvrefuse EXPECT_FAIL
            EXPECT_TEXT "the valid call of vekRGB2HSV is refused (refuses every call): no bad argument could be checked")

# A vekConvertFromDIB that takes biSize 41 fails its own test; the other two
# DIB tests stay OK against it.
vektest_e2e(NAME badargs_fromdib41 COUNT 1 ARGS -c BadArgs -f vekConvertFromDIB
            PRELOAD fault_badargs_fromdib41 EXPECT_FAIL)
vektest_e2e(NAME badargs_fromdib41_others COUNT 2
            ARGS -c BadArgs -T cjbTranslateDIB -T cjbConvertToDIB
            PRELOAD fault_badargs_fromdib41)
# A vekContrastStretch that takes a last key of 257 on 8u fails: only the
# case with that key can tell it from the library's own.
vektest_e2e(NAME badargs_stretchkey COUNT 1 ARGS -c BadArgs -f vekContrastStretch
            PRELOAD fault_badargs_stretchkey EXPECT_FAIL)
