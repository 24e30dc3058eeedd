add_executable(setup_screens_bench ${CMAKE_CURRENT_LIST_DIR}/setup_screens_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widget_bench_main.cpp)
target_link_libraries(setup_screens_bench PRIVATE brevanto_screens benchmark::benchmark)
target_compile_definitions(setup_screens_bench PRIVATE
  BREVANTO_FONTS_DIR="${BREVANTO_ASSETS_DIR}/fonts")
brevanto_set_warnings(setup_screens_bench)
