# The word management window: the window, its recording area and level sliders, and the rules
# beside them that need no widgets.
if(GLOSSARION_GUI)
    add_library(glossarion_words_ui STATIC
        ${CMAKE_CURRENT_LIST_DIR}/LevelSliders.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LevelSliders.h
        ${CMAKE_CURRENT_LIST_DIR}/ManageWordsLogic.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ManageWordsLogic.h
        ${CMAKE_CURRENT_LIST_DIR}/WordGridModel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WordGridModel.h
        ${CMAKE_CURRENT_LIST_DIR}/frmManageWords.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmManageWords.h
        ${CMAKE_CURRENT_LIST_DIR}/frmManageWords.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmManageWordsEntry.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmManageWordsSound.cpp
        # The windows of the operations on whole categories.
        ${CMAKE_CURRENT_LIST_DIR}/frmConsolidate.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmConsolidate.h
        ${CMAKE_CURRENT_LIST_DIR}/frmConsolidate.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmDeleteAll.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmDeleteAll.h
        ${CMAKE_CURRENT_LIST_DIR}/frmDeleteAll.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmRenameAll.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmRenameAll.h
        ${CMAKE_CURRENT_LIST_DIR}/frmRenameAll.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmRenameCategory.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmRenameCategory.h
        ${CMAKE_CURRENT_LIST_DIR}/frmRenameCategory.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmResetBanked.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmResetBanked.h
        ${CMAKE_CURRENT_LIST_DIR}/frmResetBanked.ui
        # Importing word lists.
        ${CMAKE_CURRENT_LIST_DIR}/GridWidths.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GridWidths.h
        ${CMAKE_CURRENT_LIST_DIR}/frmImport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmImport.h
        ${CMAKE_CURRENT_LIST_DIR}/frmImport.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmImportErrors.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmImportErrors.h
        ${CMAKE_CURRENT_LIST_DIR}/frmImportErrors.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmListsImported.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmListsImported.h
        ${CMAKE_CURRENT_LIST_DIR}/frmListsImported.ui
        ${CMAKE_CURRENT_LIST_DIR}/frmSpreadWords.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmSpreadWords.h
        ${CMAKE_CURRENT_LIST_DIR}/frmSpreadWords.ui
        # Find and its notepad.
        ${CMAKE_CURRENT_LIST_DIR}/FindResultsModel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FindResultsModel.h
        ${CMAKE_CURRENT_LIST_DIR}/frmFind.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmFind.h
        ${CMAKE_CURRENT_LIST_DIR}/frmFind.ui
        # Printed word lists.
        ${CMAKE_CURRENT_LIST_DIR}/CountingModel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CountingModel.h
        ${CMAKE_CURRENT_LIST_DIR}/PrintListModel.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PrintListModel.h
        ${CMAKE_CURRENT_LIST_DIR}/frmPrint.cpp
        ${CMAKE_CURRENT_LIST_DIR}/frmPrint.h
        ${CMAKE_CURRENT_LIST_DIR}/frmPrint.ui
        ${CMAKE_CURRENT_LIST_DIR}/WordReport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WordReport.h
    )
    target_link_libraries(glossarion_words_ui PUBLIC glossarion_words glossarion_core_ui
        glossarion_study_ui glossarion_audio_ui glossarion_widgets Qt6::Widgets Qt6::PrintSupport)
endif()
