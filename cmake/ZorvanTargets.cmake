# SPDX-License-Identifier: MIT
# Shared settings for every target of the project.

# Warnings, and the sanitizers and fuzzing instrumentation the build asks
# for, set on each of the project's targets: nothing else the build compiles
# (GoogleTest in the mingw build) gets them. Every target calls this.
function(zorvan_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # g++ 12 at -O2 flags moves of std::variant as maybe-uninitialized (GCC bug 105562);
  # keep it for clang and the other compilers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(ZORVAN_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ZORVAN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${ZORVAN_SANITIZE} -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${ZORVAN_SANITIZE})
  endif()
  # A Windows program carries its own C++ runtime, so it runs as a lone .exe;
  # one built on Qt loads the runtime DLLs Qt loads, so that the two share one.
  get_target_property(type ${target} TYPE)
  if(WIN32 AND type STREQUAL "EXECUTABLE" AND NOT ZORVAN_SHARED_RUNTIME)
    target_link_options(${target} PRIVATE -static)
  endif()
  # Coverage instrumentation for everything the fuzz targets call, not only the
  # harnesses: without it libFuzzer cannot see inside the libraries.
  if(ZORVAN_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# zorvan_add_test(<name> SOURCES <files...> LIBS <targets...>)
# A GoogleTest program whose cases ctest runs one by one.
function(zorvan_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  zorvan_target_options(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# zorvan_add_fuzzer(<name> SOURCES <files...> LIBS <targets...> CORPUS <dir>)
# With ZORVAN_BUILD_FUZZ (clang) a libFuzzer program; otherwise a replay program
# that runs every file of the committed corpus once, as an ordinary ctest test.
function(zorvan_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  zorvan_target_options(${name})
  if(ZORVAN_BUILD_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    if(ZORVAN_BUILD_TESTS)
      add_test(NAME ${name}.corpus COMMAND ${name} ${ARG_CORPUS})
      set_tests_properties(${name}.corpus PROPERTIES LABELS fuzz)
    endif()
  endif()
endfunction()
