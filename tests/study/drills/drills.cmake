# Drills: the drill tables and their pairs without widgets, and the drills windows.
glossarion_add_test(study_drills_tests
    SOURCES ${PROJECT_SOURCE_DIR}/tests/words/WordTablesFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DrillTableTest.cpp
    LIBS glossarion_drills)

if(GLOSSARION_GUI)
    glossarion_add_test(study_drills_window_tests GUI
        SOURCES
            ${PROJECT_SOURCE_DIR}/tests/core/ui/UiSession.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/MenuFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/DrillsWindowTest.cpp
        LIBS glossarion_drills_ui glossarion_app Qt6::Test)
endif()
