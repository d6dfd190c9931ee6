# Sending 100 CT images of 512 x 512 to one storescp: dicomcore's SendSeries
# against DCMTK's storescu, in one run.
kavrin_add_bench(StoreBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/StoreBench.cpp
  LIBS dicomcore kavrin_testing_peers kavrin_testing_dicom kavrin_bench_support)
