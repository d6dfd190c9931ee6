# What the benchmarks share: the reporter that keeps each run's time for the
# ratio lines, the main that runs them, and the large CR they render.
add_library(kavrin_bench_support STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/support/src/RatioReporter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/src/ChestCr.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/src/Paired.cpp)
target_include_directories(kavrin_bench_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support/include)
target_link_libraries(kavrin_bench_support PUBLIC benchmark::benchmark kavrin_testing_dicom)

# A bench that reads the sample disc's images and renders them with the
# viewer's image object (which loads dicomcore and its data files at run time).
function(kavrin_bench_uses_sample_disc name)
  add_dependencies(${name} dicomcore kavrin_sample_disc viewer_dicomobject_data)
  target_compile_definitions(${name} PRIVATE KAVRIN_SAMPLE_DISC="${KAVRIN_SAMPLE_DISC_DIR}")
endfunction()
