# Shared settings for every target of the project.

function(brevanto_set_warnings target)
  # Models are built with designated initialisers that leave defaulted fields out on purpose.
  target_compile_options(${target} PRIVATE -Wall -Wextra -pedantic -Wno-missing-field-initializers)
  if(BREVANTO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS)
endfunction()

# brevanto_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>])
# One test executable per unit; every GoogleTest case becomes its own ctest test.
function(brevanto_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} brevanto_test_support GTest::gtest GTest::gmock)
  brevanto_set_warnings(${T_NAME})
  set(labels unit)
  if(T_LABELS)
    set(labels ${T_LABELS})
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 30
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  # The labels are set once the tests are known: gtest_discover_tests passes its properties on
  # as one flat list, which keeps only the first of several labels.
  set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_labels.cmake")
  file(WRITE "${label_script}" "set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES LABELS \"${labels}\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
endfunction()
