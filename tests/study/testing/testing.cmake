# The test engine over a window without widgets, and whole tests driven through the real windows
# from the main window.
glossarion_add_test(study_testing_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/EngineFixture.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BoardAndAnswerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PausesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TestEngineTest.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/../audio/AudioSession.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/../audio/TestSounds.cpp
    LIBS glossarion_testing glossarion_settings PkgConfig::SNDFILE)

if(GLOSSARION_GUI)
    glossarion_add_test(study_testing_windows_tests GUI
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/ModalScript.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ExtraCharactersTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/TestWindowsTest.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/../core/ui/UiSession.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/../app/MenuFixture.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/../audio/TestSounds.cpp
        LIBS glossarion_testing_ui glossarion_app PkgConfig::SNDFILE Qt6::Test)
endif()
