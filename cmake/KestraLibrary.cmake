# kestra_library(<target> [NO_UNITY] [DEPS <targets>...] [TEST_DEPS <targets>...]
#                [TEST_PCH <headers>...] [SOURCE_DIRS <sub-folders>...])
#
# One library per subsystem folder: every .cpp directly in the folder is a
# source, every .cpp in its tests/ folder part of the folder's one test
# program and every .cpp in its bench/ folder a benchmark program. Globbing
# keeps the folder the single place that says what belongs to the library.
#
# The tests of a folder are one program, <target>_tests, so that a folder
# costs one link (under the sanitizers too) however many test files it has.
# CTest finds the cases when the tests run rather than when they are built,
# runs each test file's cases in one process (cmake/KestraTestDiscovery.cmake)
# and labels them with the folder's name:
#   ctest --test-dir build/test -L numerics
# runs one folder's tests. Test files therefore keep their helpers in an
# anonymous namespace and give their test suites names unique in the folder.
#
# SOURCE_DIRS names sub-folders whose .cpp files belong to the same library: a
# large library keeps its routines in rooms by role (analysis/setup, ...) and
# still tests them as one program, whose files for a sub-folder sit in the
# sub-folder of the same name under tests/.
#
# TEST_DEPS names further libraries of the folder's tests: independent
# references (LAPACK, Boost.Math) and the test-support libraries of the layers
# whose fixtures they use (testsupport/<layer>/, e.g. kestra_testsupport_model).
#
# TEST_PCH names heavy headers that the folder's test files share (reference
# libraries); they are precompiled once per folder with GoogleTest's header.
#
# With KESTRA_LIBRARY_UNITY the library's own sources are compiled in batches
# too (kestra_library_unity). NO_UNITY, or the folder's name in
# KESTRA_LIBRARY_UNITY_SKIP, compiles that folder file by file.
function(kestra_library target)
  cmake_parse_arguments(KL "NO_UNITY" "" "DEPS;TEST_DEPS;TEST_PCH;SOURCE_DIRS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(_dir ${KL_SOURCE_DIRS})
    file(GLOB _more CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/*.cpp")
    list(APPEND _sources ${_more})
  endforeach()
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${KL_DEPS})

  file(RELATIVE_PATH _folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT KL_NO_UNITY)
    kestra_library_unity(${target} "${_folder}")
  endif()

  if(KESTRA_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
    foreach(_dir ${KL_SOURCE_DIRS})
      file(GLOB _more CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${_dir}/*.cpp")
      list(APPEND _tests ${_more})
    endforeach()
    if(_tests)
      set(_exe ${target}_tests)
      add_executable(${_exe} ${_tests})
      # The shared test support (testsupport/) is linked into every folder's
      # tests, the lowest folders' too: it is a static library above base, so
      # base's tests linking base and it make no cycle.
      target_link_libraries(${_exe} PRIVATE ${target} ${KL_TEST_DEPS}
                            $<TARGET_NAME_IF_EXISTS:kestra_testsupport>
                            GTest::gtest GTest::gtest_main)
      # Test code is compiled at -O0 for a quick build: GoogleTest's macros
      # cost twice as much to compile at -O2, and a sixth more at -Og than at
      # -O0, while the time a test takes is spent in the libraries it tests,
      # which keep the build type's optimisation, as the benchmarks do (the
      # sanitizer build of scripts/test.sh compiles them at -O1).
      target_compile_options(${_exe} PRIVATE -O0)
      # Under the sanitizers, the test code does not poison its own locals at
      # the end of their scopes: at -O0 that instrumentation is a quarter of
      # a test unit's compile time. The libraries keep it, and every other
      # check stays on in the test code.
      if(KESTRA_SANITIZE)
        target_compile_options(${_exe} PRIVATE -fno-sanitize-address-use-after-scope)
      endif()
      if(KESTRA_TEST_PCH)
        # Every test program compiles with the same options, so the first
        # one's precompiled GoogleTest header serves them all (a folder that
        # names its own heavy headers precompiles its own). A header that
        # cannot be used is an error (-Winvalid-pch), not a silent slow build.
        get_property(_pch_owner GLOBAL PROPERTY KESTRA_TEST_PCH_OWNER)
        target_compile_options(${_exe} PRIVATE -Winvalid-pch)
        if(_pch_owner AND NOT KL_TEST_PCH)
          target_precompile_headers(${_exe} REUSE_FROM ${_pch_owner})
        else()
          target_precompile_headers(${_exe} PRIVATE <gtest/gtest.h> ${KL_TEST_PCH})
          if(NOT KL_TEST_PCH)
            set_property(GLOBAL PROPERTY KESTRA_TEST_PCH_OWNER ${_exe})
          endif()
        endif()
      endif()
      if(KESTRA_TEST_UNITY)
        set_target_properties(${_exe} PROPERTIES UNITY_BUILD ON
                              UNITY_BUILD_BATCH_SIZE ${KESTRA_TEST_UNITY_BATCH})
      endif()
      # CTest lists the program's cases when it runs.
      set(_dir "${CMAKE_CURRENT_BINARY_DIR}")
      file(GENERATE OUTPUT "${_dir}/${_exe}_include.cmake" CONTENT
"set(KESTRA_TEST_EXE [==[$<TARGET_FILE:${_exe}>]==])
set(KESTRA_TEST_LABEL [==[${_folder}]==])
set(KESTRA_TEST_DIR [==[${_dir}]==])
set(KESTRA_TEST_LIST [==[${_dir}/${_exe}_list.cmake]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/KestraTestDiscovery.cmake]==])
")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_dir}/${_exe}_include.cmake")
    endif()
  endif()

  # Benchmarks: every .cpp in bench/ is a Google Benchmark program named
  # <target>_bench_<file stem>, linked like the tests (TEST_DEPS); CTest does not run them (speed is measured,
  # never asserted).
  if(KESTRA_BENCHMARKS)
    file(GLOB _benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp")
    foreach(_bench ${_benches})
      get_filename_component(_stem "${_bench}" NAME_WE)
      add_executable(${target}_bench_${_stem} ${_bench})
      target_link_libraries(${target}_bench_${_stem} PRIVATE ${target} ${KL_TEST_DEPS} benchmark::benchmark_main)
    endforeach()
  endif()
endfunction()

# kestra_library_unity(<target> <folder>)
#
# Compiles a library's sources a few at a time as one unit when
# KESTRA_LIBRARY_UNITY is on and <folder> (relative to the source root) is not
# in KESTRA_LIBRARY_UNITY_SKIP: the standard library headers every source
# includes are then parsed once per batch. The sources of such a library keep
# their file-local names distinct within the library (docs/conventions.md).
# Used by kestra_library and by libraries built otherwise (the plug-in).
function(kestra_library_unity target folder)
  if(KESTRA_LIBRARY_UNITY AND NOT folder IN_LIST KESTRA_LIBRARY_UNITY_SKIP)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${KESTRA_LIBRARY_UNITY_BATCH})
  endif()
endfunction()
