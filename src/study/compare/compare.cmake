# Compare: the words, counts and session steps without widgets, and the window.
add_library(glossarion_compare STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CompareWords.cpp
)
target_link_libraries(glossarion_compare PUBLIC glossarion_words glossarion_audio glossarion_core
    Qt6::Core)

if(GLOSSARION_GUI)
    add_library(glossarion_compare_ui STATIC
        ${CMAKE_CURRENT_LIST_DIR}/frmCompare.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmCompare.h
        ${CMAKE_CURRENT_LIST_DIR}/frmCompare.ui
    )
    target_link_libraries(glossarion_compare_ui PUBLIC glossarion_compare glossarion_study_ui
        glossarion_audio_ui glossarion_core_ui glossarion_widgets Qt6::Widgets)
endif()
