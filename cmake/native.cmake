# Native tree: unit tests, benchmarks and fuzzers of the portable core.
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# PCRE2 (the e-mail check): Debian's libpcre2-dev ships pkg-config files only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PCRE2_8 REQUIRED IMPORTED_TARGET libpcre2-8)
target_link_libraries(pressglow_core PUBLIC PkgConfig::PCRE2_8)

file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS tests/unit/*_test.cc)
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_include_directories(unit_tests PRIVATE tests/unit)
target_link_libraries(unit_tests PRIVATE pressglow_core GTest::gtest GTest::gtest_main)
# The shipped language files are checked against the sources in this tree.
target_compile_definitions(unit_tests PRIVATE PRESSGLOW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
include(GoogleTest)
gtest_discover_tests(unit_tests)

file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS tests/bench/*_bench.cc)
add_executable(core_bench ${BENCH_SOURCES})
target_include_directories(core_bench PRIVATE tests/unit)
target_link_libraries(core_bench PRIVATE pressglow_core benchmark::benchmark benchmark::benchmark_main)

# Fuzzers need clang's libFuzzer; each gets a bounded run as a test.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  add_library(pressglow_core_fuzz STATIC ${PORTABLE_SOURCES})
  target_include_directories(pressglow_core_fuzz PUBLIC src)
  target_compile_options(pressglow_core_fuzz PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  target_compile_definitions(pressglow_core_fuzz PUBLIC PCRE2_CODE_UNIT_WIDTH=8)
  target_link_libraries(pressglow_core_fuzz PUBLIC PkgConfig::PCRE2_8)
  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS tests/fuzz/*_fuzz.cc)
  foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE pressglow_core_fuzz)
    target_compile_options(${name} PRIVATE ${FUZZ_FLAGS})
    target_link_options(${name} PRIVATE ${FUZZ_FLAGS})
    add_test(NAME ${name} COMMAND ${name} -runs=30000 -max_total_time=20 -max_len=4096 -timeout=5)
  endforeach()
endif()

# The maker's web service and the fixture server of the online tests.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME service_tests COMMAND ${Python3_EXECUTABLE} -m unittest discover -s ${CMAKE_SOURCE_DIR}/service/tests
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
