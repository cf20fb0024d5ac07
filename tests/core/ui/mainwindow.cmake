# The main window, its logic and its place in the program's start.
glossarion_add_test(core_mainwindow_tests GUI
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/UiSession.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MenuFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MainWindowLogicTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MainWindowStartUpTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../session/InstallationFixture.cpp
    LIBS glossarion_mainwindow Qt6::Test)
target_include_directories(core_mainwindow_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../session)
