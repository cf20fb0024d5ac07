#pragma once

#include "core/ui/UiSession.h"
#include "support/WindowChild.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Runs `open` (which shows a modal window of type W and returns when it closes) and, once the
// window is shown, `steps` on it; then closes it with `close` unless the steps closed it.
template<typename W>
void inModalWindow(const std::function<void()> &open, const std::function<void(W &)> &steps,
                   const std::function<void(W &)> &close)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        W *window = visibleWindow<W>();
        ASSERT_NE(window, nullptr);
        steps(*window);
        ran = true;
        if (window->isVisible())
            close(*window);
    });
    open();
    EXPECT_TRUE(ran);
}
