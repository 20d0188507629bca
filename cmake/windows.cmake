# tarnel.exe, statically linked so that it runs on a bare Windows, the Win32 helpers of the
# end-to-end tests and the Win32 benchmarks.
enable_language(RC)
# The oldest Windows supported is Windows 7 (README, and the manifest's first supportedOS): the
# headers then offer nothing newer, and the imports test checks the programs for the rest.
add_compile_definitions(_WIN32_WINNT=0x0601)
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win32/*.cpp)
file(GLOB UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/ui/*.cpp)
file(GLOB APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*/*.cpp)

# Everything but MarkStep, so that the launch benchmark's build of the program differs from
# tarnel.exe in that alone.
set(NO_STEP_MARKS ${CMAKE_SOURCE_DIR}/src/app/quake/step_marks_none.cpp)
list(REMOVE_ITEM APP_SOURCES ${NO_STEP_MARKS})
add_library(tarnel_objects OBJECT ${CORE_SOURCES} ${PLATFORM_SOURCES} ${UI_SOURCES} ${APP_SOURCES})
target_include_directories(tarnel_objects PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(tarnel_objects PUBLIC WIN32_LEAN_AND_MEAN NOMINMAX)
# Small and quick to load: the program does little work, its size is what a user waits for.
target_compile_options(tarnel_objects PRIVATE -Os -ffunction-sections -fdata-sections)

add_executable(tarnel WIN32 ${NO_STEP_MARKS} ${CMAKE_SOURCE_DIR}/assets/tarnel.rc)
target_link_libraries(tarnel PRIVATE tarnel_objects)
target_link_options(tarnel PRIVATE -static -s -Wl,--gc-sections)
# comdlg32, shell32 and ole32 are loaded when a command first needs them.
target_link_libraries(tarnel PRIVATE gdi32 user32)

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/win32/CMakeLists.txt)
  add_subdirectory(tests/e2e/win32)
endif()
add_subdirectory(tests/bench/win32)
