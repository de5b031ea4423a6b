# Windows tree: pressglow.exe, the Win32-layer tests and the end-to-end driver,
# all static so nothing but the system's DLLs is needed beside them.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
add_link_options(-static)
# Reproducible builds: no link time in the PE header and no build folder in the binary,
# so two checkouts of one commit give the same bytes.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.;-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
add_link_options(-Wl,--no-insert-timestamp)

# Only KnownDLLs (and comctl32, bound through the manifest) are imported: the system loads them from its
# own folder. version.dll and winhttp.dll are loaded at run time from there (src/ui/system_dll_win.cc).
set(WIN_SYSTEM_LIBS user32 gdi32 shell32 comctl32 comdlg32 advapi32 ole32 oleaut32 uuid)

# PCRE2 (the e-mail check), cross-built into build/deps by scripts/setup and linked statically.
set(PRESSGLOW_PCRE2_PREFIX "${CMAKE_SOURCE_DIR}/build/deps/pcre2" CACHE PATH "MinGW build of PCRE2")
list(APPEND CMAKE_FIND_ROOT_PATH "${PRESSGLOW_PCRE2_PREFIX}")
set(PCRE2_USE_STATIC_LIBS ON)
find_package(PCRE2 CONFIG REQUIRED COMPONENTS 8BIT)
target_link_libraries(pressglow_core PUBLIC PCRE2::8BIT)

file(GLOB_RECURSE WIN_SOURCES CONFIGURE_DEPENDS src/*_win.cc)
list(FILTER WIN_SOURCES EXCLUDE REGEX "/main_win\\.cc$")
add_library(pressglow_win STATIC ${WIN_SOURCES})
target_link_libraries(pressglow_win PUBLIC pressglow_core ${WIN_SYSTEM_LIBS})

add_executable(pressglow WIN32 src/app/main_win.cc resources/pressglow.rc)
target_link_libraries(pressglow PRIVATE pressglow_win)
# Shipped without debug sections: Wine maps every section of the image.
target_link_options(pressglow PRIVATE -municode -s)
target_include_directories(pressglow PRIVATE src resources)
set_source_files_properties(resources/pressglow.rc PROPERTIES OBJECT_DEPENDS
  "${CMAKE_SOURCE_DIR}/resources/pressglow.manifest;${CMAKE_SOURCE_DIR}/resources/pressglow.ico;${CMAKE_SOURCE_DIR}/resources/images.rc;${CMAKE_SOURCE_DIR}/src/app/version.h")

# The installer's custom action (a DLL in its Binary table) that closes a copy running from the
# installation folder before files are replaced or removed (installer/pressglow.wxs).
add_library(close_running SHARED installer/close_running_win.cc)
set_target_properties(close_running PROPERTIES PREFIX "")
target_link_libraries(close_running PRIVATE msi)
target_link_options(close_running PRIVATE -s)

# Languages and the licence go beside the program, as they ship.
add_custom_command(TARGET pressglow POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/Languages ${CMAKE_BINARY_DIR}/Languages
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/license.txt ${CMAKE_BINARY_DIR}/license.txt)

# GoogleTest cross-built from Debian's sources.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Small programs whose version resources the reader's tests look at.
foreach(fixture version_de version_no_company version_none)
  set(rc ${CMAKE_SOURCE_DIR}/tests/win/fixtures/${fixture}.rc)
  if(EXISTS ${rc})
    add_executable(fixture_${fixture} tests/win/fixtures/fixture_main.cc ${rc})
  else()
    add_executable(fixture_${fixture} tests/win/fixtures/fixture_main.cc)
  endif()
endforeach()

file(GLOB WIN_TEST_SOURCES CONFIGURE_DEPENDS tests/win/*_test.cc)
add_executable(win_tests ${WIN_TEST_SOURCES})
target_link_libraries(win_tests PRIVATE pressglow_win gtest gtest_main)
add_dependencies(win_tests pressglow fixture_version_de fixture_version_no_company fixture_version_none)
add_test(NAME win_tests COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-test $<TARGET_FILE:win_tests>)

file(GLOB E2E_SOURCES CONFIGURE_DEPENDS tests/e2e/*.cc)
add_executable(e2e_tests ${E2E_SOURCES})
target_include_directories(e2e_tests PRIVATE tests/e2e)
target_link_libraries(e2e_tests PRIVATE pressglow_win gtest)
add_dependencies(e2e_tests pressglow)
add_test(NAME e2e_tests COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-test $<TARGET_FILE:e2e_tests>)

# The online tests: the HTTP client and the whole program against the maker's
# service, inside the private namespaces of scripts/online-session.
file(GLOB ONLINE_SOURCES CONFIGURE_DEPENDS tests/online/*.cc)
add_executable(online_tests ${ONLINE_SOURCES} tests/e2e/driver.cc)
target_include_directories(online_tests PRIVATE tests/e2e tests/online)
target_link_libraries(online_tests PRIVATE pressglow_win gtest gtest_main)
add_executable(open_recorder WIN32 tools/open_recorder.cc)
target_link_options(open_recorder PRIVATE -municode)
add_dependencies(online_tests pressglow open_recorder)
add_test(NAME online_tests COMMAND ${CMAKE_SOURCE_DIR}/scripts/online-session ${CMAKE_SOURCE_DIR}/scripts/wine-session
         ${CMAKE_SOURCE_DIR}/scripts/wine-test $<TARGET_FILE:online_tests>)

# Install, upgrade and removal of this tree's program packaged as the release is (scripts/dist), in a
# Wine prefix of its own.
add_test(NAME install_tests COMMAND ${CMAKE_SOURCE_DIR}/scripts/install-test --tree ${CMAKE_BINARY_DIR})

# Tools for the demo and the benchmarks.
add_executable(presskeys tools/presskeys.cc)
add_executable(floor_program WIN32 tools/floor_program.cc)
target_link_options(floor_program PRIVATE -municode)
add_executable(latency_probe tools/latency_probe.cc tests/e2e/driver.cc)
target_include_directories(latency_probe PRIVATE tests/e2e)
target_link_libraries(latency_probe PRIVATE pressglow_win)
add_dependencies(latency_probe floor_program)
add_executable(timeout tools/timeout.cc)
add_dependencies(e2e_tests timeout)

# A hung Wine program must not hold the run for long.
set_tests_properties(win_tests e2e_tests PROPERTIES TIMEOUT 300)
# The online tests wait out real time-outs and the notice's eleven seconds.
set_tests_properties(online_tests PROPERTIES TIMEOUT 900)
# The install tests wait out one setup that a hung program stops (ten seconds).
set_tests_properties(install_tests PROPERTIES TIMEOUT 600)
