# Loading and rendering a DICOM file to an 8-bit picture in memory, and
# re-windowing it, with the viewer's image object against DCMTK's DicomImage.
find_package(DCMTK CONFIG REQUIRED)
kavrin_add_bench(RenderBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/RenderBench.cpp
  LIBS viewer_dicomobject kavrin_testing_dicom DCMTK::dcmimgle DCMTK::dcmdata kavrin_bench_support)
kavrin_bench_uses_sample_disc(RenderBench)
