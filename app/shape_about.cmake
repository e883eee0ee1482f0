# The shape controls and the About window, with its pictures and the program's version.

add_library(zorvan_about STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AboutMaker.h
  ${CMAKE_CURRENT_LIST_DIR}/FileVersion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileVersion.h
  ${CMAKE_CURRENT_LIST_DIR}/Shape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shape.h
  ${CMAKE_CURRENT_LIST_DIR}/ShapeEx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShapeEx.h
  ${CMAKE_CURRENT_LIST_DIR}/ufAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ufAbout.h
  ${CMAKE_CURRENT_LIST_DIR}/ufAbout.ui
  ${CMAKE_CURRENT_LIST_DIR}/resources/about.qrc
)
target_include_directories(zorvan_about PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR})
target_link_libraries(zorvan_about PUBLIC Qt6::Widgets)
zorvan_set_warnings(zorvan_about)

# The program's version, four 16-bit numbers; parts the project leaves out are 0.
if(PROJECT_VERSION)
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(value "${PROJECT_VERSION_${part}}")
    if(value STREQUAL "")
      set(value 0)
    endif()
    math(EXPR value "${value}")
    target_compile_definitions(zorvan_about PRIVATE ZORVAN_VERSION_${part}=${value})
  endforeach()
endif()

# Shows the About window or a set of shape states, for the screenshots in docs/.
add_executable(zorvan-about-preview ${CMAKE_CURRENT_LIST_DIR}/AboutPreview.cpp)
target_link_libraries(zorvan-about-preview PRIVATE zorvan_about)
zorvan_set_warnings(zorvan-about-preview)

# Draws the committed pictures in resources/; run through resources/draw-pictures.sh.
add_executable(zorvan-about-pictures EXCLUDE_FROM_ALL
  ${CMAKE_CURRENT_LIST_DIR}/resources/DrawAboutPictures.cpp)
target_include_directories(zorvan-about-pictures PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zorvan-about-pictures PRIVATE Qt6::Gui)
zorvan_set_warnings(zorvan-about-pictures)
