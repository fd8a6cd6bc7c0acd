# The unpacked-DIB reading and writing tests and the run-length DIB test
# against libvek's DIB functions (about 1 s together).
vektest_e2e(NAME cxadibsp COUNT 3
            ARGS -T tstConvertFromDIBSep -T tstConvertToDIBSep -T tstCompressionRLE)
# Dither codes other than none give the same DIB through both paths.
vektest_e2e(NAME cxadibsp_dither COUNT 1
            ARGS -T tstConvertToDIBSep -D "TestMode=Custom" -D "DataMode=Jaehne"
                 -D "depth=8U" -D "width=333" -D "height=33" -D "biBitCount=4"
                 -D "biCompression=RLE4" -D "dither=FS" -D "paletteConversion=POPULATE"
                 -D "ViewVekImages=No")

# The four picture files of the run-length test are sound and read back.
add_test(NAME e2e_rle_files COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/rle_check.sh
         WORKING_DIRECTORY ${VEKTEST_RUN_DIR})

# A split 8-bit DIB read with 16 table entries fails the generated 8-bit
# set; absolute RLE8 runs without their pad byte fail the run-length test
# and the 8-bit run-length set of the writing test.
vektest_e2e(NAME cxadibsp_table16 COUNT 1 ARGS -T tstConvertFromDIBSep -D "TestMode=3"
            PRELOAD fault_dib_table16 EXPECT_FAIL)
vektest_e2e(NAME cxadibsp_rleunpad COUNT 1 ARGS -T tstCompressionRLE -D "InputMode=Default"
            PRELOAD fault_dib_rleunpad EXPECT_FAIL)
vektest_e2e(NAME cxadibsp_rleunpad13 COUNT 1
            ARGS -T tstConvertToDIBSep -D "TestMode=Number" -D "TestMode=13"
            PRELOAD fault_dib_rleunpad EXPECT_FAIL)
