find_package(DCMTK CONFIG REQUIRED)
kavrin_add_bench(DicomdirBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DicomdirBench.cpp
  LIBS viewer_studymodel kavrin_testing_dicomdir DCMTK::dcmdata kavrin_bench_support)
