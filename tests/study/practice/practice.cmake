# The practice player: its play list, steps and settings without widgets, and its window; the
# practice MP3 files' plan, range and settings.
glossarion_add_test(study_practice_tests
    SOURCES
        ${PROJECT_SOURCE_DIR}/tests/audio/TestSounds.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PracticeMp3PlanTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PracticePlayListTest.cpp
    LIBS glossarion_practice PkgConfig::SNDFILE)

if(GLOSSARION_GUI)
    glossarion_add_test(study_practice_window_tests GUI
        SOURCES
            ${PROJECT_SOURCE_DIR}/tests/core/ui/UiSession.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/MenuFixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/audio/TestSounds.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CreateMp3WindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/PracticeWindowTest.cpp
        LIBS glossarion_practice_ui glossarion_app PkgConfig::SNDFILE Qt6::Test)
endif()
