# A windowing drag step by the mouse on a 2500 x 3000 CR shown in a pane:
# the pane's move handler, the drag and the re-render in memory, against
# DCMTK's DicomImage re-windowing the same image held in memory.
find_package(DCMTK CONFIG REQUIRED)
kavrin_add_bench(MouseBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/MouseBench.cpp
  LIBS viewer_imagewindow kavrin_testing_dicom DCMTK::dcmimgle DCMTK::dcmdata kavrin_bench_support)
kavrin_bench_uses_sample_disc(MouseBench)
