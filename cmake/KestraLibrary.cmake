# kestra_library(<target> [DEPS <targets>...] [TEST_DEPS <targets>...])
#
# One library per subsystem folder: every .cpp directly in the folder is a
# source, every .cpp in its tests/ folder is a test program that CTest runs. Globbing keeps the folder the single place that says what
# belongs to the library.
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
endfunction()
