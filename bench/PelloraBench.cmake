# Pellora's page layout: a document of fifty pages counted and printed on a
# recording printer with fixed metrics, and its last page drawn alone.
if(TARGET pellora_objects)
  kavrin_add_bench(PelloraBench
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PelloraBench.cpp
    LIBS pellora_objects kavrin_bench_support)
endif()
