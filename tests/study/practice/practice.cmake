# The practice player: its play list, steps and settings without widgets, and its window.
glossarion_add_test(study_practice_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/PracticePlayListTest.cpp
    LIBS glossarion_practice)

if(GLOSSARION_GUI)
    glossarion_add_test(study_practice_window_tests GUI
        SOURCES
            ${PROJECT_SOURCE_DIR}/tests/core/ui/UiSession.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/MenuFixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/audio/TestSounds.cpp
            ${CMAKE_CURRENT_LIST_DIR}/PracticeWindowTest.cpp
        LIBS glossarion_practice_ui glossarion_app PkgConfig::SNDFILE Qt6::Test)
endif()
