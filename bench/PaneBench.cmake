# A drag step of the image window's pane renderer on a 2500 x 3000 CR
# (re-window in memory into the pane bitmap) and the first image of the
# sample CT in a pane, against DCMTK's DicomImage doing the same work.
find_package(DCMTK CONFIG REQUIRED)
kavrin_add_bench(PaneBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PaneBench.cpp
  LIBS viewer_imagewindow kavrin_testing_dicom DCMTK::dcmimgle DCMTK::dcmdata kavrin_bench_support)
kavrin_bench_uses_sample_disc(PaneBench)
