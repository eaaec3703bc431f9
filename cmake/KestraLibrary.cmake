# kestra_library(<target> [DEPS <targets>...] [TEST_DEPS <targets>...])
#
# One library per subsystem folder: every .cpp directly in the folder is a
# source, every .cpp in its tests/ folder a test program that CTest runs and
# every .cpp in its bench/ folder a benchmark program. Globbing keeps the
# folder the single place that says what belongs to the library.
function(kestra_library target)
  cmake_parse_arguments(KL "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${KL_DEPS})

  if(KESTRA_TESTS)
    # One test program per test file, named <target>_<file stem>, so that a
    # module's tests build and run on their own.
    file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
    foreach(_test ${_tests})
      get_filename_component(_stem "${_test}" NAME_WE)
      set(_exe ${target}_${_stem})
      add_executable(${_exe} ${_test})
      target_link_libraries(${_exe} PRIVATE ${target} ${KL_TEST_DEPS}
                            GTest::gtest GTest::gtest_main GTest::gmock)
      target_compile_definitions(${_exe} PRIVATE
        KESTRA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      gtest_discover_tests(${_exe} DISCOVERY_TIMEOUT 60)
    endforeach()
  endif()

  # Benchmarks: every .cpp in bench/ is a Google Benchmark program named
  # <target>_bench_<file stem>; CTest does not run them (speed is measured,
  # never asserted).
  if(KESTRA_BENCHMARKS)
    file(GLOB _benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp")
    foreach(_bench ${_benches})
      get_filename_component(_stem "${_bench}" NAME_WE)
      add_executable(${target}_bench_${_stem} ${_bench})
      target_link_libraries(${target}_bench_${_stem} PRIVATE ${target} benchmark::benchmark_main)
    endforeach()
  endif()
endfunction()
