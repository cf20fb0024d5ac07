# Compare: its words, counts and steps without widgets, and its window (with a real recorder
# when the test sound server answers).
glossarion_add_test(study_compare_tests
    SOURCES ${PROJECT_SOURCE_DIR}/tests/words/WordTablesFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CompareWordsTest.cpp
    LIBS glossarion_compare)

if(GLOSSARION_GUI)
    glossarion_add_test(study_compare_window_tests GUI
        SOURCES
            ${PROJECT_SOURCE_DIR}/tests/core/ui/UiSession.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/MenuFixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/audio/TestSounds.cpp
            ${PROJECT_SOURCE_DIR}/tests/audio/ui/SoundServer.cpp
            ${CMAKE_CURRENT_LIST_DIR}/CompareWindowTest.cpp
        LIBS glossarion_compare_ui glossarion_app PkgConfig::SNDFILE Qt6::Test)
endif()
