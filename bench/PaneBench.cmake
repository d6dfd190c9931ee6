# The image window's pane renderer against DCMTK at the same output size:
# first image in a pane (plain and JPEG lossless), a drag step on a large
# CR, and the peak memory of a large load.
find_package(DCMTK CONFIG REQUIRED)
kavrin_add_bench(PaneBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PaneBench.cpp
  LIBS viewer_imagewindow kavrin_testing_dicom DCMTK::dcmimgle DCMTK::dcmjpeg DCMTK::dcmdata kavrin_bench_support)
kavrin_bench_uses_sample_disc(PaneBench)
