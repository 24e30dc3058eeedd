# Reading the largest realistic data file at start; bench/startup_read_bench.py runs it beside
# Python's json.load of the same file.
add_executable(startup_read_bench ${CMAKE_CURRENT_LIST_DIR}/startup_read_bench.cpp)
target_link_libraries(startup_read_bench PRIVATE brevanto_providers brevanto_services benchmark::benchmark)
brevanto_set_warnings(startup_read_bench)
