# What the fuzz targets share: an in-memory file for readers that take a path.
# Header only, so that it builds with whatever flags the fuzz build uses.
add_library(kavrin_testing_fuzz INTERFACE)
target_include_directories(kavrin_testing_fuzz INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/include)

# Once every folder is read, the fuzz targets are known (kavrin_add_fuzzer
# lists them). Then:
# - with KAVRIN_FUZZ, every library of this tree that a target links, directly
#   or through other libraries, or loads by name at run time (named by
#   add_dependencies), is compiled with coverage feedback; a library with only
#   AddressSanitizer hides its branches from the fuzzer;
# - the target "fuzzers" builds them all, and fuzzers.txt in the build folder
#   lists each for scripts/fuzz: its name, "ctn" when it reaches CTN (else
#   "plain") and its seed folders.

# Collects the targets of this tree reachable from `target` through its link
# libraries into the list named by `out`.
function(kavrin_fuzz_link_closure target out)
  set(seen ${${out}})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      continue()
    endif()
    set(links)
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${current} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    # Libraries bound by name at run time are named by add_dependencies.
    get_target_property(manual ${current} MANUALLY_ADDED_DEPENDENCIES)
    foreach(item ${manual})
      if(TARGET ${item})
        get_target_property(manualType ${item} TYPE)
        if(manualType MATCHES "_LIBRARY$")
          list(APPEND links ${item})
        endif()
      endif()
    endforeach()
    foreach(item ${links})
      # $<LINK_ONLY:x>, $<BUILD_INTERFACE:x>, $<TARGET_NAME_IF_EXISTS:x> name x.
      string(REGEX REPLACE "^\\$<(LINK_ONLY|BUILD_INTERFACE|TARGET_NAME_IF_EXISTS):(.*)>$" "\\2" item "${item}")
      if(TARGET ${item})
        list(APPEND queue ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(kavrin_fuzz_finish)
  get_property(fuzzers GLOBAL PROPERTY KAVRIN_FUZZERS)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  set(manifest "")
  set(closure)
  find_program(KAVRIN_VALGRIND valgrind)
  # memcheck cannot run a program built with AddressSanitizer (both replace
  # the allocator): such a build (scripts/asan-tests) leaves the replays
  # under memcheck to the plain build.
  set(instrumented OFF)
  if("${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "-fsanitize=[^ ]*address")
    set(instrumented ON)
    message(STATUS "AddressSanitizer build: the fuzz targets are replayed without memcheck")
  endif()
  foreach(fuzzer ${fuzzers})
    add_dependencies(fuzzers ${fuzzer})
    get_target_property(corpus ${fuzzer} KAVRIN_FUZZ_CORPUS)
    if(NOT corpus)
      set(corpus "")
    endif()
    # CTN is a prebuilt archive: neither coverage nor AddressSanitizer sees
    # inside it, so a target that reaches it is also replayed under memcheck.
    set(own)
    kavrin_fuzz_link_closure(${fuzzer} own)
    set(ctn plain)
    if(dicomcore_ctn IN_LIST own)
      set(ctn ctn)
    endif()
    string(APPEND manifest "${fuzzer}\t${ctn}\t${corpus}\n")
    list(APPEND closure ${own})
    if(ctn STREQUAL "ctn" AND NOT KAVRIN_FUZZ AND NOT instrumented)
      if(KAVRIN_VALGRIND)
        file(GLOB findings CONFIGURE_DEPENDS ${KAVRIN_FINDINGS_DIR}/${fuzzer}-*)
        add_test(NAME ${fuzzer}.valgrind
          COMMAND ${CMAKE_SOURCE_DIR}/testing/fuzz/valgrind-replay $<TARGET_FILE:${fuzzer}> ${corpus} ${findings})
        set_tests_properties(${fuzzer}.valgrind PROPERTIES LABELS "fuzz;valgrind")
      else()
        message(STATUS "valgrind not found: ${fuzzer} is replayed without memcheck")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES closure)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${manifest}")
  if(NOT KAVRIN_FUZZ)
    return()
  endif()
  foreach(target ${closure})
    get_target_property(imported ${target} IMPORTED)
    get_target_property(type ${target} TYPE)
    if(NOT imported AND type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kavrin_fuzz_finish)

kavrin_add_gtest(DicomMutatorTests SOURCES tests/DicomMutatorTests.cpp LIBS kavrin_testing_fuzz)
