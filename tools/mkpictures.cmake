# The test pictures are ours and made at build time: mkpictures draws them
# into <build>/testdata (which vektest reaches from <build>/bin as
# "../testdata/") and, for the tests that open pictures by plain name in the
# working directory, into <build>/bin. Nothing generated is committed.
add_executable(mkpictures ${CMAKE_SOURCE_DIR}/tools/mkpictures.cpp
                          ${CMAKE_SOURCE_DIR}/src/heap/bmpfile.cpp)
target_include_directories(mkpictures PRIVATE ${CMAKE_SOURCE_DIR}/src/heap)

set(VEKTEST_PICTURES g256.bmp goldgate.bmp house.bmp bear.bmp 498.bmp g339.bmp)
set(VEKTEST_WORKDIR_PICTURES g256.bmp goldgate.bmp g339.bmp)

set(picture_outputs)
foreach(p ${VEKTEST_PICTURES})
  list(APPEND picture_outputs ${VEKTEST_TESTDATA_DIR}/${p})
endforeach()
foreach(p ${VEKTEST_WORKDIR_PICTURES})
  list(APPEND picture_outputs ${VEKTEST_RUN_DIR}/${p})
endforeach()

add_custom_command(
  OUTPUT ${picture_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VEKTEST_TESTDATA_DIR}
  COMMAND mkpictures ${VEKTEST_TESTDATA_DIR} ${VEKTEST_PICTURES}
  COMMAND mkpictures ${VEKTEST_RUN_DIR} ${VEKTEST_WORKDIR_PICTURES}
  DEPENDS mkpictures
  COMMENT "Drawing the test pictures"
  VERBATIM)
add_custom_target(testpictures ALL DEPENDS ${picture_outputs})

# The program and our tests that open pictures need them in place.
foreach(t vektest heap_image_build common_bmp_image)
  if(TARGET ${t})
    add_dependencies(${t} testpictures)
  endif()
endforeach()
