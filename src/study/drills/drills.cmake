# Drills: the drill tables and their pairs without widgets, and the windows.
add_library(glossarion_drills STATIC
    ${CMAKE_CURRENT_LIST_DIR}/DrillTable.cpp
)
target_link_libraries(glossarion_drills PUBLIC glossarion_words glossarion_core Qt6::Core)

if(GLOSSARION_GUI)
    add_library(glossarion_drills_ui STATIC
        ${CMAKE_CURRENT_LIST_DIR}/frmDrillAdd.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmDrillAdd.h
        ${CMAKE_CURRENT_LIST_DIR}/frmDrillAdd.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmDrillEdit.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmDrillEdit.h
        ${CMAKE_CURRENT_LIST_DIR}/frmDrillEdit.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmDrills.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmDrills.h
        ${CMAKE_CURRENT_LIST_DIR}/frmDrills.ui
    )
    target_link_libraries(glossarion_drills_ui PUBLIC glossarion_drills glossarion_words_ui glossarion_core_ui
        Qt6::Widgets)
endif()
