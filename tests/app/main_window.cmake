# Window tests: Qt Test over virtual devices, on the offscreen platform. The
# program builds the application object with the default exception handler
# itself, so it has its own main().

find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(main_window_test ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp)
set_target_properties(main_window_test PROPERTIES AUTOMOC ON)
target_link_libraries(main_window_test PRIVATE zorvan_ui zorvan_sim Qt6::Test)
zorvan_set_warnings(main_window_test)
add_test(NAME main_window_test COMMAND main_window_test)
# LeakSanitizer: see lsan.supp for what Qt keeps when an exception crosses it.
set_tests_properties(main_window_test PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:fast_unwind_on_malloc=0"
  LABELS app
)
