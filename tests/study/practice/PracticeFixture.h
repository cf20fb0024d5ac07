#pragma once

#include "core/session/Session.h"
#include "support/TempDir.h"
#include "words/CategoryTable.h"

#include <QString>

#include <ostream>

#include <gtest/gtest.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A Spanish learner below a temporary installation, and the words of a category table as the
// practice code gets them.
struct PracticeFixture : ::testing::Test
{
    PracticeFixture()
    {
        session.primaryLanguage = QStringLiteral("English");
        session.learningLanguage = QStringLiteral("Spanish");
        session.programParent = dir.path();
        session.userDataFolder = dir.file(QStringLiteral("data/Learner/Spanish"));
    }

    // Word n: texts "p<n>" and "s<n>", picture "pic<n>", numbered n.
    static CategoryTable::Word word(int n, bool banked = false)
    {
        CategoryTable::Word w;
        w.recordNumber = n;
        w.wordNo = w.audioNo = n;
        w.primary = QStringLiteral("p%1").arg(n);
        w.secondary = QStringLiteral("s%1").arg(n);
        w.banked = banked;
        w.image = QStringLiteral("pic%1").arg(n);
        return w;
    }

    TempDir dir;
    Session session;
};
