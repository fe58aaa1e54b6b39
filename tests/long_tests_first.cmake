# Read by ctest once the discovered tests are defined (tests/CMakeLists.txt): the long ones first.
foreach(test IN LISTS unit_tests_TESTS scenario_tests_TESTS)
  if(test MATCHES "Crash|Killed|BatchRunFailure")
    set_tests_properties("${test}" PROPERTIES COST 100)
  endif()
endforeach()
