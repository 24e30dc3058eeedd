add_executable(timetable_export_bench ${CMAKE_CURRENT_LIST_DIR}/timetable_export_bench.cpp)
target_include_directories(timetable_export_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/export
  ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(timetable_export_bench PRIVATE brevanto_export_service benchmark::benchmark)
brevanto_set_warnings(timetable_export_bench)
