# Decimation with blur: on tiles against the plain result (caadext),
# against blur and resize (caadtrsb) and channel by channel (caadcoi), with
# their counts of passes and comparisons on a clean run.
add_test(NAME e2e_decblur
         COMMAND bash -c "
bash \"$1\" decblur 3 ok '' no -- -T 'caadext;caadtrsb;caadcoi' || exit 1
sum=e2e_decblur.sum
for t in caadext caadtrsb; do
  grep -a -A8 \"<T>est body : $t \" $sum | grep -q 'nTests = 144 ' || { echo \"$t: no nTests = 144\"; exit 1; }
done
grep -a -A8 '<T>est body : caadcoi ' $sum | grep -q 'nTests = 1800 ' || { echo 'caadcoi: no nTests = 1800'; exit 1; }
echo 'e2e decblur: 144, 144 and 1800'
" _ ${VEKTEST_E2E_CHECK}
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})
set_tests_properties(e2e_decblur PROPERTIES TIMEOUT 600)
# A blur anchored one past the mask's half fails the comparison with blur
# and resize; writing every channel of the destination in place of its
# channel of interest fails the per-channel comparison.
vektest_e2e(NAME decblur_anchor COUNT 1 PRELOAD fault_decblur_anchor EXPECT_FAIL
            EXPECT_TEXT "DecExt FAIL" ARGS -T caadtrsb)
vektest_e2e(NAME decblur_allchannels COUNT 1 PRELOAD fault_decblur_allchannels EXPECT_FAIL
            EXPECT_TEXT "srccoi=1 dstcoi=1" ARGS -T caadcoi)
# A step out of its range given with -D is not asked for forever: the body
# gives up undefined (no result box).
vektest_e2e(NAME decblur_badstep COUNT 0 EXPECT_TEXT "step keeps getting a value it cannot use"
            ARGS -D step=40 -T caadext)
