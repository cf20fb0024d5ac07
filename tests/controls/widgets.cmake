glossarion_add_test(controls_widget_tests GUI
    SOURCES ProgressBarTest.cpp ProgressBarForm.ui
    LIBS glossarion_widgets)
