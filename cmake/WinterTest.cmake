# winter_add_test(name SOURCES a.cpp b.cpp LIBS lib...) builds one GoogleTest binary and registers
# each of its tests with ctest, labelled with the binary's name.
function(winter_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main winter_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS ${name})
endfunction()
