# Window tests of the shape controls and the About window (Qt Test, offscreen).

find_package(Qt6 REQUIRED COMPONENTS Test)

function(zorvan_add_shape_about_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE zorvan_about Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  zorvan_set_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS app)
endfunction()

zorvan_add_shape_about_test(shape_ex_test ${CMAKE_CURRENT_LIST_DIR}/shape_ex_test.cpp)
zorvan_add_shape_about_test(about_window_test ${CMAKE_CURRENT_LIST_DIR}/about_window_test.cpp)
