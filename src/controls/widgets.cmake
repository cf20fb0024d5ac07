# The widget controls shared by both programs.
add_library(glossarion_widgets STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ProgressBar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgressBar.h
)
target_link_libraries(glossarion_widgets PUBLIC glossarion_include_root Qt6::Widgets)
