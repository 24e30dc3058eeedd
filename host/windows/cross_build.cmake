# Builds the Windows host program in a build of its own with mingw-w64, when the cross compiler is
# installed (scripts/setup installs it). The target brevanto_windows stands for that build; its
# property BREVANTO_WINDOWS_BIN_DIR names the folder with brevanto.exe and its DLLs, and
# BREVANTO_WINDOWS_TEST_BIN_DIR the folder of what only the tests use (stand-ins for system DLLs).
find_program(BREVANTO_MINGW_CXX NAMES x86_64-w64-mingw32-g++ x86_64-w64-mingw32-g++-posix)
if(NOT BREVANTO_MINGW_CXX)
  message(STATUS "No x86_64-w64-mingw32 cross compiler: the Windows host program is not built")
  return()
endif()

include(ExternalProject)
set(_windows_args
  -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/x86_64-w64-mingw32.cmake
  -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
  -DBREVANTO_WERROR=${BREVANTO_WERROR})
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(APPEND _windows_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                            -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
set(_windows_build "${PROJECT_BINARY_DIR}/windows")
ExternalProject_Add(brevanto_windows
  SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}"
  BINARY_DIR "${_windows_build}"
  CMAKE_GENERATOR "${CMAKE_GENERATOR}"
  CMAKE_ARGS ${_windows_args}
  # A handful of files: a few jobs are enough, and leave the machine to the main build.
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 2
  # Its own build tool decides what is out of date.
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
set_target_properties(brevanto_windows PROPERTIES BREVANTO_WINDOWS_BIN_DIR "${_windows_build}/bin"
  BREVANTO_WINDOWS_TEST_BIN_DIR "${_windows_build}/test_bin")
