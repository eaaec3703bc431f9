# Run by CTest before the tests (never at build time): lists the test cases
# of one folder's test program and adds one CTest test per test file, which
# runs that file's cases in one process.
#
# One process per file rather than per case: starting a process costs more
# than most cases take, many times more under the sanitizers, while the
# cases of one file were written to run together. Death tests still fork.
#
# Expects KESTRA_TEST_EXE (the program), KESTRA_TEST_LABEL (the folder),
# KESTRA_TEST_DIR (working folder) and KESTRA_TEST_LIST (the file this writes,
# reused while the program is unchanged).

# CTest reads this with every policy unset: the script uses no command that
# needs a newer policy, and sets none (a policy set here would make CTest warn
# at every run).

if(NOT EXISTS "${KESTRA_TEST_EXE}")
  add_test("${KESTRA_TEST_LABEL}/NOT_BUILT" "${KESTRA_TEST_EXE}")
  set_tests_properties("${KESTRA_TEST_LABEL}/NOT_BUILT" PROPERTIES LABELS "${KESTRA_TEST_LABEL}")
  return()
endif()

if(NOT EXISTS "${KESTRA_TEST_LIST}" OR "${KESTRA_TEST_EXE}" IS_NEWER_THAN "${KESTRA_TEST_LIST}")
  set(_json "${KESTRA_TEST_LIST}.json")
  execute_process(
    COMMAND "${KESTRA_TEST_EXE}" --gtest_list_tests "--gtest_output=json:${_json}"
    WORKING_DIRECTORY "${KESTRA_TEST_DIR}"
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out
    TIMEOUT 60)
  if(NOT _rc EQUAL 0 OR NOT EXISTS "${_json}")
    message(FATAL_ERROR "Listing the tests of ${KESTRA_TEST_EXE} failed (${_rc}):\n${_out}")
  endif()
  file(READ "${_json}" _list)
  file(REMOVE "${_json}")

  # Full test names by source file, in the program's order.
  set(_files "")
  string(JSON _suites LENGTH "${_list}" testsuites)
  if(_suites GREATER 0)
    math(EXPR _last_suite "${_suites} - 1")
    foreach(_s RANGE ${_last_suite})
      string(JSON _suite GET "${_list}" testsuites ${_s})
      string(JSON _suite_name GET "${_suite}" name)
      string(JSON _cases LENGTH "${_suite}" testsuite)
      math(EXPR _last_case "${_cases} - 1")
      foreach(_c RANGE ${_last_case})
        string(JSON _case GET "${_suite}" testsuite ${_c})
        string(JSON _case_name GET "${_case}" name)
        string(JSON _file GET "${_case}" file)
        get_filename_component(_stem "${_file}" NAME_WE)
        list(FIND _files "${_stem}" _at)
        if(_at EQUAL -1)
          list(APPEND _files "${_stem}")
          set(_filter_${_stem} "")
        endif()
        # gtest filters separate patterns with ":"; names never hold one.
        string(APPEND _filter_${_stem} "${_suite_name}.${_case_name}:")
      endforeach()
    endforeach()
  endif()

  set(_script "")
  foreach(_stem IN LISTS _files)
    set(_name "${KESTRA_TEST_LABEL}/${_stem}")
    string(APPEND _script
      "add_test([==[${_name}]==] [==[${KESTRA_TEST_EXE}]==] [==[--gtest_filter=${_filter_${_stem}}]==] --gtest_brief=1)\n"
      "set_tests_properties([==[${_name}]==] PROPERTIES LABELS [==[${KESTRA_TEST_LABEL}]==]"
      " WORKING_DIRECTORY [==[${KESTRA_TEST_DIR}]==] TIMEOUT 1500)\n")
  endforeach()
  file(WRITE "${KESTRA_TEST_LIST}" "${_script}")
endif()

include("${KESTRA_TEST_LIST}")
