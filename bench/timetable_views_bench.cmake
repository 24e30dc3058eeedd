add_executable(timetable_views_bench ${CMAKE_CURRENT_LIST_DIR}/timetable_views_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_bench_main.cpp)
target_link_libraries(timetable_views_bench PRIVATE
  brevanto_screens brevanto_cloud_test_support benchmark::benchmark)
target_compile_definitions(timetable_views_bench PRIVATE BREVANTO_FONTS_DIR="${BREVANTO_ASSETS_DIR}/fonts")
brevanto_set_warnings(timetable_views_bench)
