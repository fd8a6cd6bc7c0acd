# The compare tests: the 16 tests of cqacomp against libvek's eleven
# compare functions (about 6 s), with the seed of the time and with a
# fixed seed.
vektest_e2e(NAME compare COUNT 16 ARGS -S cqacomp)
vektest_e2e(NAME compare_seed COUNT 16 ARGS -S cqacomp -D "IniRand=12345")

# A vekGreaterS that saturates the scalar to the source's depth loses
# "greater" for the smallest values against -1 and the 32-bit minimum; a
# vekGreater that ignores the result's mask writes bits the mask keeps,
# which shows in the first layout with ROIs and a result mask (count 6).
# (-S keeps the bad-argument tests of these functions out.)
vektest_e2e(NAME compare_gtsat COUNT 6 ARGS -S cqacomp -f "vekGreaterS"
            PRELOAD fault_compare_gtsat EXPECT_FAIL EXPECT_TEXT "Bad vekGreaterS, count=")
vektest_e2e(NAME compare_gtdstmask COUNT 7 ARGS -S cqacomp -f "vekLess, vekGreater, vekEqual  1U"
            PRELOAD fault_compare_gtdstmask EXPECT_FAIL EXPECT_TEXT "Bad vekGreater, count=6,")
