# The main window, the application object with its exception handler, and the
# two programs built on them: the configurator over real HID devices and the
# demo over virtual ones.

add_library(zorvan_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DeviceFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceFilter.h
  ${CMAKE_CURRENT_LIST_DIR}/DeviceListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceListModel.h
  ${CMAKE_CURRENT_LIST_DIR}/Latin1TextValidator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Latin1TextValidator.h
  ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBox.h
  ${CMAKE_CURRENT_LIST_DIR}/ShiftState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShiftState.h
  ${CMAKE_CURRENT_LIST_DIR}/ZorvanApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZorvanApplication.h
  ${CMAKE_CURRENT_LIST_DIR}/ufMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ufMain.h
  ${CMAKE_CURRENT_LIST_DIR}/ufMain.ui
)
target_include_directories(zorvan_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zorvan_ui PUBLIC zorvan_core Qt6::Widgets)
zorvan_set_warnings(zorvan_ui)

add_executable(zorvan-wifi-configurator ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(zorvan-wifi-configurator PRIVATE zorvan_ui zorvan_hid_platform)
zorvan_set_warnings(zorvan-wifi-configurator)

add_executable(zorvan-wifi-demo ${CMAKE_CURRENT_LIST_DIR}/DemoMain.cpp)
target_link_libraries(zorvan-wifi-demo PRIVATE zorvan_ui zorvan_sim)
zorvan_set_warnings(zorvan-wifi-demo)

# An empty window, the baseline the start of the demo is timed against.
add_executable(zorvan-start-baseline ${CMAKE_CURRENT_LIST_DIR}/StartBaseline.cpp)
target_link_libraries(zorvan-start-baseline PRIVATE Qt6::Widgets)
zorvan_set_warnings(zorvan-start-baseline)
