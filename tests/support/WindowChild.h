#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

// A control of a window by its object name; fails the test when there is none.
template<typename T> T *child(const QObject &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

template<typename T> T *child(const QObject *window, const QString &name)
{
    return child<T>(*window, name);
}
