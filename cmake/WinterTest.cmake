# winter_add_test(name SOURCES a.cpp b.cpp LIBS lib...) builds one GoogleTest binary and registers
# each of its tests with ctest, labelled with the binary's name.
function(winter_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main winter_warnings)
  if(WINTER_UBSAN_OPTIONS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS ${name}
      ENVIRONMENT "UBSAN_OPTIONS=${WINTER_UBSAN_OPTIONS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS ${name})
  endif()
endfunction()

# winter_add_fuzzer(name SOURCES a.cpp LIBS lib...) builds one libFuzzer target; only a WINTER_FUZZ
# build (clang) defines them, tests/fuzz/run-fuzzers.sh builds and runs them.
function(winter_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS} winter_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
