# DICOMDIR variants for the study browser's reader: a raw byte writer for the
# encodings and hostile shapes DCMTK would not write, small image files and a
# dcmmkdir runner, and DCMTK's own reading of a DICOMDIR as the reference.
find_package(DCMTK CONFIG REQUIRED)

add_library(kavrin_testing_dicomdir STATIC
  dicomdir/DicomdirVariant.cpp
  dicomdir/DcmtkDirectory.cpp)
target_include_directories(kavrin_testing_dicomdir PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/dicomdir/include)
target_link_libraries(kavrin_testing_dicomdir PUBLIC DCMTK::dcmdata DCMTK::ofstd DCMTK::oflog)

add_executable(make_dicomdir_seeds dicomdir/MakeDicomdirSeeds.cpp)
target_link_libraries(make_dicomdir_seeds PRIVATE kavrin_testing_dicomdir)
