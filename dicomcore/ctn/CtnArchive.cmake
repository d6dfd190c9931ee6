# dicomcore_ctn: the CTN toolkit, made linkable into dicomcore's shared library.
# Nothing of CTN is kept in the repository; the archive is rebuilt from the
# installed package in the build tree.
set(DICOMCORE_CTN_ARCHIVE /usr/lib/ctn/libctn.a CACHE FILEPATH "CTN static archive")
set(DICOMCORE_CTN_INCLUDE /usr/include/ctn CACHE PATH "CTN headers")
find_program(DICOMCORE_OBJCOPY NAMES objcopy REQUIRED)

set(ctn_out ${CMAKE_CURRENT_BINARY_DIR}/ctn/libctn_shared.a)
add_custom_command(
  OUTPUT ${ctn_out}
  COMMAND ${CMAKE_COMMAND}
          -DCTN_ARCHIVE=${DICOMCORE_CTN_ARCHIVE}
          -DOUT=${ctn_out}
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/ctn/objects
          -DOBJCOPY=${DICOMCORE_OBJCOPY}
          -DAR=${CMAKE_AR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/ctn/RebuildCtnArchive.cmake
  DEPENDS ${DICOMCORE_CTN_ARCHIVE} ${CMAKE_CURRENT_SOURCE_DIR}/ctn/RebuildCtnArchive.cmake
  COMMENT "Rebuilding the CTN archive for a shared library"
  VERBATIM)
add_custom_target(dicomcore_ctn_archive DEPENDS ${ctn_out})

add_library(dicomcore_ctn STATIC IMPORTED GLOBAL)
set_target_properties(dicomcore_ctn PROPERTIES IMPORTED_LOCATION ${ctn_out})
add_dependencies(dicomcore_ctn dicomcore_ctn_archive)
