# kestra_library(<target> [DEPS <targets>...] [TEST_DEPS <targets>...])
#
# One library per subsystem folder: every .cpp directly in the folder is a
# source, every .cpp in its tests/ folder goes into one test program that
# CTest runs. Globbing keeps the folder the single place that says what
# belongs to the library.
function(kestra_library target)
  cmake_parse_arguments(KL "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${KL_DEPS})

  if(KESTRA_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
    if(_tests)
      add_executable(${target}_tests ${_tests})
      target_link_libraries(${target}_tests PRIVATE ${target} ${KL_TEST_DEPS}
                            GTest::gtest GTest::gtest_main GTest::gmock)
      target_compile_definitions(${target}_tests PRIVATE
        KESTRA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60
                           PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
    endif()
  endif()
endfunction()
