#include "TestView.h"

TestView::~TestView() = default;
