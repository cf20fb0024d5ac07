# The shared windows, the dialog service and the interface text rules.
glossarion_add_test(core_windows_tests GUI
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/UiSession.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MessageWindowTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowTextsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TipWindowTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SharedWindowsTest.cpp
    LIBS glossarion_core_ui Qt6::Test)
