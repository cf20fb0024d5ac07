# Pictures, web pages and bringing the program's window forward.
glossarion_add_test(core_picture_tests GUI
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/PictureDisplayTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WebPagesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowActivationTest.cpp
    LIBS glossarion_core_ui Qt6::Test)
