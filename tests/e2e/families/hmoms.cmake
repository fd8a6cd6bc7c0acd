# Hu's moment invariants under the library's rotation and decimation: a
# measurement that ends OK (72 tables, about a second); a step of 0 ends at
# once with its message.
vektest_e2e(NAME ceahmoms COUNT 1 ARGS -S ceahmoms)
vektest_says(NAME ceahmoms_step0 TEXT "The angle step must be positive"
             ARGS -B "" -m -s e2e_ceahmoms_step0.sum -S ceahmoms -D "Step=0")
