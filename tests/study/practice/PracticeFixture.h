#pragma once

#include "audio/WordVoice.h"
#include "core/session/Session.h"
#include "core/settings/UserSettings.h"
#include "support/TempDir.h"
#include "words/CategoryTable.h"

#include <QString>

#include <memory>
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

    // Settings of the pair with the synthetic voice off: a missing recording stays missing.
    void withoutSpeech()
    {
        session.settingsApp = QStringLiteral("GlossarionML-English");
        session.pairSection = QStringLiteral("Learner\\English-Spanish");
        if (!session.userSettings)
            session.userSettings
                = std::make_unique<UserSettings>(dir.file(QStringLiteral("settings")));
        WordVoice::save(session, { false, 175, 50 });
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
