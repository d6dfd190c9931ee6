# Windowing a 16-bit frame to 8 bits: dicomcore's display table and conversion
# against DCMTK's DicomImage, in one run.
find_package(DCMTK CONFIG REQUIRED)
kavrin_add_bench(PixelBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PixelBench.cpp
  LIBS dicomcore DCMTK::dcmimgle DCMTK::dcmdata kavrin_bench_support)
