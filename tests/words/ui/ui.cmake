# The word management window through its controls, over real category tables, the scripted
# audio player and, for recording, the test run's sound server (those tests skip without it).
if(GLOSSARION_GUI)
    glossarion_add_test(words_ui_tests GUI
        SOURCES
            ${PROJECT_SOURCE_DIR}/tests/core/ui/UiSession.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/MenuFixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/audio/TestSounds.cpp
            ${PROJECT_SOURCE_DIR}/tests/audio/ui/SoundServer.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ManageWordsFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ManageWordsLogicTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ManageWordsRecordingTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ManageWordsWindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/WordGridModelTest.cpp
        LIBS glossarion_words_ui glossarion_app PkgConfig::SNDFILE Qt6::Test)

    # A failing recorder, on a machine where no sound server answers.
    add_test(NAME words_ui_no_sound_server
        COMMAND words_ui_tests --gtest_filter=*NoSoundServer*)
    set_tests_properties(words_ui_no_sound_server PROPERTIES TIMEOUT 60 ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;PULSE_SERVER=unix:/nonexistent/glossarion-no-sound/native")
endif()

# The windows of the operations on whole categories and of importing word lists, through their
# controls, over real tables and files.
if(GLOSSARION_GUI)
    glossarion_add_test(words_bulk_ui_tests GUI
        SOURCES
            ${PROJECT_SOURCE_DIR}/tests/core/ui/UiSession.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/MenuFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ModalActions.cpp
            ${CMAKE_CURRENT_LIST_DIR}/BulkWindowsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/../ListFiles.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ImportWindowTest.cpp
        LIBS glossarion_words_ui glossarion_app PkgConfig::XLSXWRITER Qt6::Test)
endif()

# Printed word lists, and the Find and print windows, over real tables; printing goes to PDF
# files read back with poppler-utils.
if(GLOSSARION_GUI)
    glossarion_add_test(words_print_tests GUI
        SOURCES
            ${PROJECT_SOURCE_DIR}/tests/core/ui/UiSession.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/MenuFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/PrintSettingsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/WordReportTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/FindWindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/PrintWindowTest.cpp
        LIBS glossarion_words_ui glossarion_app Qt6::Test)
endif()

# The import window reads .xls workbooks through the fake reader where a reader must hang.
if(GLOSSARION_GUI)
    target_compile_definitions(words_bulk_ui_tests PRIVATE
        XLS_READER_FAKE="$<TARGET_FILE:xls_reader_fake>")
    add_dependencies(words_bulk_ui_tests xls_reader_fake)
endif()
