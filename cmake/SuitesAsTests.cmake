# Run by ctest as the tests start (a TEST_INCLUDE_FILES script): lists the
# test program's cases and adds one test for each of its test suites, all
# the suite's cases in one run of the program. Set beforehand:
#   suites_program      the test program
#   suites_emulator     what runs it (a list; empty to run it directly)
#   suites_directory    the folder it runs in
#   suites_environment  its environment, as NAME=VALUE entries
execute_process(COMMAND ${suites_emulator} ${suites_program} --gtest_list_tests
  WORKING_DIRECTORY "${suites_directory}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE status TIMEOUT 300)
if(NOT status EQUAL 0)
  # A test that fails as the listing did, so the run says why.
  add_test(TheTestsListed ${suites_emulator} ${suites_program} --gtest_list_tests)
  return()
endif()
string(REPLACE "\r" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot at the start of the line (a typed
  # suite's comment may follow); its cases' lines are indented.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" ${suites_emulator} ${suites_program} "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES
      WORKING_DIRECTORY "${suites_directory}" ENVIRONMENT "${suites_environment}")
  endif()
endforeach()
