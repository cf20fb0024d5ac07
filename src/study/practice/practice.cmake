# The practice player: the play list and the player's steps without widgets, and its window;
# the practice MP3 files: their settings, range and plan, and their window.
add_library(glossarion_practice STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PracticeMp3Plan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PracticePlayList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PracticePlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PracticeSettings.cpp
)
target_link_libraries(glossarion_practice PUBLIC glossarion_words glossarion_audio glossarion_core
    Qt6::Core)

if(GLOSSARION_GUI)
    add_library(glossarion_practice_ui STATIC
        ${CMAKE_CURRENT_LIST_DIR}/frmCreateMP3.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmCreateMP3.h
        ${CMAKE_CURRENT_LIST_DIR}/frmCreateMP3.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmPractice.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmPractice.h
        ${CMAKE_CURRENT_LIST_DIR}/frmPractice.ui
    )
    target_link_libraries(glossarion_practice_ui PUBLIC glossarion_practice glossarion_study_ui
        glossarion_audio_ui glossarion_core_ui Qt6::Widgets)
endif()
