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
target_link_libraries(kavrin_testing_dicom PUBLIC DCMTK::dcmdata DCMTK::dcmimgle DCMTK::dcmimage DCMTK::dcmjpeg DCMTK::ofstd DCMTK::oflog)

add_executable(make_sample_disc dicom/MakeSampleDisc.cpp)
target_link_libraries(make_sample_disc PRIVATE kavrin_testing_dicom)

kavrin_add_gtest(SampleDiscTests
  SOURCES tests/SampleDiscTests.cpp tests/ImageWriterTests.cpp tests/DicomDirWriterTests.cpp
  LIBS kavrin_testing_dicom DCMTK::dcmimgle DCMTK::dcmimage)
add_dependencies(SampleDiscTests make_sample_disc)
