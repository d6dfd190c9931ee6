# DICOM fixture builders (images, DICOMDIRs) and the synthetic sample disc.
find_package(DCMTK CONFIG REQUIRED)

add_library(kavrin_testing_dicom STATIC
  dicom/Element.cpp
  dicom/FixtureUids.cpp
  dicom/ImageWriter.cpp
  dicom/DicomDirWriter.cpp
  dicom/DicomDirListing.cpp
  dicom/ToolRun.cpp
  dicom/SampleDisc.cpp)
target_include_directories(kavrin_testing_dicom PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/dicom/include)
target_link_libraries(kavrin_testing_dicom PUBLIC kavrin_testing_temp DCMTK::dcmdata DCMTK::dcmimgle DCMTK::dcmimage DCMTK::dcmjpeg DCMTK::ofstd DCMTK::oflog)

add_executable(make_sample_disc dicom/MakeSampleDisc.cpp)
target_link_libraries(make_sample_disc PRIVATE kavrin_testing_dicom)

# A sample disc written at build time for tests that only read it (tests run
# one process per case, and writing the disc per process would cost seconds).
# Tests use it through KAVRIN_SAMPLE_DISC after add_dependencies(<test> kavrin_sample_disc).
set(KAVRIN_SAMPLE_DISC_DIR ${CMAKE_BINARY_DIR}/testing/sample-disc CACHE INTERNAL "")
add_custom_command(OUTPUT ${KAVRIN_SAMPLE_DISC_DIR}/DICOMDIR
  COMMAND make_sample_disc ${KAVRIN_SAMPLE_DISC_DIR} > ${CMAKE_CURRENT_BINARY_DIR}/sample-disc.log
  DEPENDS make_sample_disc
  COMMENT "Writing the sample disc for the tests")
add_custom_target(kavrin_sample_disc ALL DEPENDS ${KAVRIN_SAMPLE_DISC_DIR}/DICOMDIR)

kavrin_add_gtest(SampleDiscTests
  SOURCES tests/StoredPixels.cpp tests/SampleDiscTests.cpp tests/ImageWriterTests.cpp tests/DicomDirWriterTests.cpp
  LIBS kavrin_testing_dicom DCMTK::dcmimgle DCMTK::dcmimage
  SEPARATE tests/DicomDirWriterTests.cpp)
add_dependencies(SampleDiscTests make_sample_disc kavrin_sample_disc)
target_compile_definitions(SampleDiscTests PRIVATE KAVRIN_SAMPLE_DISC="${KAVRIN_SAMPLE_DISC_DIR}")
