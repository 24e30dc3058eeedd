# Start-up of the whole program to its first frame, with the local cloud running; run it with
# bench/startup_bench.sh, which starts the emulators and a virtual X server around it.
if(TARGET brevanto AND TARGET brevanto_app)
  add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  # Looks at the X server through the tests' helpers, as the program's own start-up test does.
  target_link_libraries(startup_bench PRIVATE benchmark::benchmark brevanto_test_services)
  target_include_directories(startup_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/host_linux ${PROJECT_SOURCE_DIR}/tests/app_root)
  target_compile_definitions(startup_bench PRIVATE BREVANTO_PROGRAM="$<TARGET_FILE:brevanto>")
  add_dependencies(startup_bench brevanto brevanto_app)
  brevanto_set_warnings(startup_bench)
endif()
