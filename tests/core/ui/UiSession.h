#pragma once

#include "core/session/Session.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QPair>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <ostream>

// A session for window tests: a primary language, a user and a pair, settings and machine values
// in the test's own folder, and the program folder <temp>/program with its ads folder.
struct UiSession
{
    explicit UiSession(const QString &primary = QStringLiteral("English"));

    // Fills the interface text table (ids up to 600) with the given texts.
    void setTexts(std::initializer_list<QPair<int, QString>> texts);

    QString generalSetting(const QString &key) const;

    TempDir dir;
    Session session;
};

// The first visible top-level window of type T, or nullptr.
template<typename T> T *visibleWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
