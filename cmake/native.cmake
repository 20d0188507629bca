# Native build: unit tests on the portable code, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, benchmarks, and the end-to-end tests under Wine; or, with
# TARNEL_FUZZ, only the fuzz targets (clang).
option(TARNEL_FUZZ "Configure only the fuzz targets (needs clang)" OFF)
if(TARNEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARNEL_FUZZ needs clang: configure with CXX=clang++")
  endif()
  add_subdirectory(tests/fuzz)
  return()
endif()

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

add_library(tarnel_portable STATIC ${CORE_SOURCES} ${PORTABLE_APP_SOURCES})
target_include_directories(tarnel_portable PUBLIC ${CMAKE_SOURCE_DIR}/src)

file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${UNIT_TEST_SOURCES})
target_link_libraries(unit_tests PRIVATE tarnel_portable GTest::gtest_main)
# For the tests that check the files shipped beside the program against the code.
target_compile_definitions(unit_tests PRIVATE TARNEL_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
gtest_discover_tests(unit_tests TEST_PREFIX "unit." PROPERTIES LABELS unit)

set(SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_executable(unit_tests_sanitized ${UNIT_TEST_SOURCES} ${CORE_SOURCES} ${PORTABLE_APP_SOURCES})
target_include_directories(unit_tests_sanitized PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(unit_tests_sanitized PRIVATE ${SANITIZE_FLAGS} -O1 -g)
target_link_options(unit_tests_sanitized PRIVATE ${SANITIZE_FLAGS})
target_compile_definitions(unit_tests_sanitized PRIVATE TARNEL_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
target_link_libraries(unit_tests_sanitized PRIVATE GTest::gtest_main)
add_test(NAME sanitized.unit_tests COMMAND unit_tests_sanitized)
set_tests_properties(sanitized.unit_tests PROPERTIES LABELS unit)

find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/bench/*.cpp)
  add_executable(benchmarks ${BENCH_SOURCES})
  target_link_libraries(benchmarks PRIVATE tarnel_portable benchmark::benchmark)
endif()

# The pages' filter bar in headless Chromium, in a network namespace of its own with only the
# loopback up (chromedriver speaks to the browser there).
add_executable(filter_bar ${CMAKE_SOURCE_DIR}/tests/pages/filter_bar.cpp)
target_link_libraries(filter_bar PRIVATE tarnel_portable)
add_test(NAME pages.filter_bar
         COMMAND unshare -n sh -c "ip link set lo up && exec \"$0\" \"$@\"" /usr/bin/python3
                 ${CMAKE_SOURCE_DIR}/tests/pages/test_filter.py $<TARGET_FILE:filter_bar>
                 ${CMAKE_BINARY_DIR}/pages)
set_tests_properties(pages.filter_bar PROPERTIES LABELS pages TIMEOUT 300)

set(TARNEL_WIN64_DIR "" CACHE PATH "Folder of the 64-bit program and its test helpers")
set(TARNEL_WIN32_DIR "" CACHE PATH "Folder of the 32-bit program")
set(TARNEL_DIST_DIR "" CACHE PATH "Folder of the setups and the portable zip (make dist)")
# Both programs import nothing the oldest supported Windows lacks.
if(TARNEL_WIN64_DIR AND TARNEL_WIN32_DIR)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME imports.oldest_windows
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/imports/check_imports.py
                   ${TARNEL_WIN32_DIR}/tarnel.exe ${TARNEL_WIN64_DIR}/tarnel.exe)
endif()
# The setups and the zip hold the program folders byte for byte.
if(TARNEL_DIST_DIR)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME dist.program_folders
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/dist/check_dist.py
                   ${TARNEL_DIST_DIR})
  set_tests_properties(dist.program_folders PROPERTIES LABELS dist TIMEOUT 120)
endif()
if(TARNEL_WIN64_DIR AND EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
  add_subdirectory(tests/e2e)
endif()

# Each fuzz target of the fuzz build (clang, configured apart) runs a few seconds, so that a target
# the rules have outgrown fails where it is seen.
set(TARNEL_FUZZ_DIR "" CACHE PATH "Folder of the fuzz build, whose targets the tests run briefly")
set(TARNEL_FUZZ_SECONDS 5 CACHE STRING "How long each fuzz target runs in the tests")
if(TARNEL_FUZZ_DIR)
  file(GLOB FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(source IN LISTS FUZZ_TARGET_SOURCES)
    get_filename_component(target ${source} NAME_WE)
    add_test(NAME fuzz.${target} COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz.sh ${TARNEL_FUZZ_DIR}
                                         ${TARNEL_FUZZ_SECONDS} ${target})
    set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz TIMEOUT 300)
  endforeach()
endif()

# The pictures and icons in assets/ decode, with ImageMagick, to what scripts/make_artwork.py draws.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME artwork.decoded COMMAND ${Python3_EXECUTABLE}
         ${CMAKE_SOURCE_DIR}/tests/artwork/decode_artwork.py ${CMAKE_SOURCE_DIR})
set_tests_properties(artwork.decoded PROPERTIES LABELS unit TIMEOUT 300)

# The sources keep the project's format.
find_program(CLANG_FORMAT clang-format)
if(CLANG_FORMAT)
  file(GLOB_RECURSE FORMATTED_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp
       ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/tests/*.cpp ${CMAKE_SOURCE_DIR}/tests/*.h)
  add_test(NAME style.clang_format COMMAND ${CLANG_FORMAT} --dry-run --Werror ${FORMATTED_SOURCES})
endif()
