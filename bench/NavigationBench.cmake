# One mouse-wheel step of the assembled image window in the 12-pane format on
# the sample CT, until all twelve panes painted, against DCMTK's DicomImage
# loading and rendering the same 12 images at the pane pictures' size.
find_package(DCMTK CONFIG REQUIRED)
kavrin_add_bench(NavigationBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/NavigationBench.cpp
  LIBS viewer_imagewindow kavrin_testing_dicom DCMTK::dcmimgle DCMTK::dcmdata kavrin_bench_support)
add_dependencies(NavigationBench dicomcore dcmtk kavrin_sample_disc viewer_dicomobject_data)
target_compile_definitions(NavigationBench PRIVATE KAVRIN_SAMPLE_DISC="${KAVRIN_SAMPLE_DISC_DIR}")
# The sample CT opened as the image window's tests open it.
target_include_directories(NavigationBench PRIVATE ${CMAKE_SOURCE_DIR}/viewer/imagewindow/tests)
