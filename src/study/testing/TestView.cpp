/*
 * Defines the out-of-line destructor of the abstract test window interface.
 */
#include "study/testing/TestView.h"

TestView::~TestView() = default;
