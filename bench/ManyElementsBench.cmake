# Loading a file whose trailing zero bytes read as hundreds of thousands of
# elements, with the viewer's image object against DCMTK's DicomImage.
find_package(DCMTK CONFIG REQUIRED)
kavrin_add_bench(ManyElementsBench
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ManyElementsBench.cpp
  LIBS viewer_dicomobject kavrin_testing_dicom DCMTK::dcmimgle DCMTK::dcmdata kavrin_bench_support)
add_dependencies(ManyElementsBench dicomcore viewer_dicomobject_data)
