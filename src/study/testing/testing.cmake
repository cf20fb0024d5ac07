# The test engine and its windows: the engine, the hot list and word removal without widgets;
# the two test windows and their message and confirmation windows.
set(GLOSSARION_TESTING_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(glossarion_testing STATIC
    ${GLOSSARION_TESTING_DIR}/AnswerCheck.cpp
    ${GLOSSARION_TESTING_DIR}/ChoiceCover.cpp
    ${GLOSSARION_TESTING_DIR}/Hotlist.cpp
    ${GLOSSARION_TESTING_DIR}/TestEngine.cpp
    ${GLOSSARION_TESTING_DIR}/TestPauses.cpp
    ${GLOSSARION_TESTING_DIR}/TestView.cpp
)
target_link_libraries(glossarion_testing PUBLIC glossarion_study glossarion_words glossarion_audio
    glossarion_core Qt6::Core)

if(GLOSSARION_GUI)
    add_library(glossarion_testing_ui STATIC
        ${GLOSSARION_TESTING_DIR}/ui/TestMenus.cpp
        ${GLOSSARION_TESTING_DIR}/ui/TestWindow.cpp
        ${GLOSSARION_TESTING_DIR}/ui/TestWindowView.cpp
        ${GLOSSARION_TESTING_DIR}/ui/frmMessageTest.cpp
        ${GLOSSARION_TESTING_DIR}/ui/frmMessageTest.ui
        ${GLOSSARION_TESTING_DIR}/ui/frmRemoveConfirm.cpp
        ${GLOSSARION_TESTING_DIR}/ui/frmRemoveConfirm.ui
        ${GLOSSARION_TESTING_DIR}/ui/frmTest.cpp
        ${GLOSSARION_TESTING_DIR}/ui/frmTest.ui
        ${GLOSSARION_TESTING_DIR}/ui/frmTestTypeAnswer.cpp
        ${GLOSSARION_TESTING_DIR}/ui/frmTestTypeAnswer.ui
    )
    target_link_libraries(glossarion_testing_ui PUBLIC glossarion_testing glossarion_study_ui
        glossarion_audio_ui glossarion_core_ui Qt6::Widgets)
endif()
