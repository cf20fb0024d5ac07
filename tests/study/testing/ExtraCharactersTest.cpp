/*
 * Checks the extra-character support. A helper writes a character table of numbered records, each
 * holding one letter between blanks, into the session's language ads folder. ExtraCharacters::load
 * turns that table into a list of characters or a problem text, and fillButtons puts the list on a
 * fixed row of buttons. insert types one character into a line edit at the caret. Each test builds
 * its own UiSession, with the ads folder under the test's own directory.
 */
#include "core/ui/ExtraCharacters.h"
#include "core/ui/UiSession.h"

#include "core/dbf/Table.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Creates the table with a four-digit number field and a 20-wide text field, keyed with the
// session's database key. count can be at most 16, the length of the letter string, because
// letters.at(i) indexes it directly.
void writeCharacters(const Session &session, int count)
{
    QDir().mkpath(session.languageAdsFolder);
    dbf::Table table = dbf::Table::create(session.languageAdsFolder + QStringLiteral("/adsc.dbf"),
                                          { dbf::FieldSpec { QStringLiteral("No"), 'N', 4, 0 },
                                            dbf::FieldSpec { QStringLiteral("W"), 'W', 20, 0 } },
                                          session.databaseKey);
    const QString letters = QStringLiteral("áéíóúñüÁÉÍÓÚÑÜ¿¡");
    for (int i = 0; i < count; ++i) {
        table.appendStart();
        table.field(1).assignNumber(i + 1);
        // Each letter is stored as " á ", but the test expects a bare "á" back, so load has to
        // drop the surrounding blanks.
        table.field(2).assign(QStringLiteral(" ") + letters.at(i) + QStringLiteral(" "));
        table.append();
    }
}

} // namespace

TEST(ExtraCharacters, AtMostElevenButtonsAndEmptyOnesHidden)
{
    struct Case
    {
        int records;
        int shown;
    };
    // Fourteen records must be cut to eleven characters, while four records, below the limit, stay
    // four.
    for (const Case c : { Case { 14, 11 }, Case { 4, 4 } }) {
        UiSession ui;
        ui.session.languageAdsFolder = ui.dir.file(QStringLiteral("program/Spanish/ads"));
        writeCharacters(ui.session, c.records);
        const ExtraCharacters::List list = ExtraCharacters::load(ui.session);
        EXPECT_TRUE(list.problem.isEmpty());
        ASSERT_EQ(list.characters.size(), c.shown);
        EXPECT_EQ(list.characters.first(), QStringLiteral("á"));

        QWidget panel;
        QList<QAbstractButton *> buttons;
        for (int i = 0; i < ExtraCharacters::maxCharacters; ++i)
            buttons << new QPushButton(QStringLiteral("x"), &panel);
        // The panel is shown so that isVisible reflects each button's own state; a child of a
        // hidden parent reports itself invisible.
        panel.show();
        ExtraCharacters::fillButtons(buttons, list.characters);
        int visible = 0;
        for (QAbstractButton *button : buttons)
            visible += button->isVisible();
        EXPECT_EQ(visible, c.shown);
        // Both cases have at least four letters, so the fourth button carries the fourth letter,
        // "ó".
        EXPECT_EQ(buttons.at(3)->text(), QStringLiteral("ó"));
        if (c.shown < 11) {
            // With four letters, button 4 is the first unused one and must have lost its "x"
            // caption.
            EXPECT_TRUE(buttons.at(c.shown)->text().isEmpty());
        }
    }
}

TEST(ExtraCharacters, MissingTableNamesItsPath)
{
    UiSession ui;
    ui.session.languageAdsFolder = ui.dir.file(QStringLiteral("program/Spanish/ads"));
    const ExtraCharacters::List list = ExtraCharacters::load(ui.session);
    EXPECT_TRUE(list.characters.isEmpty());
    EXPECT_EQ(list.problem, ui.session.languageAdsFolder + QStringLiteral("/adsc.dbf not found"));
}

TEST(ExtraCharacters, InsertsAtTheCaretWithoutReplacingASelection)
{
    QLineEdit box;
    box.setText(QStringLiteral("manan"));
    box.setCursorPosition(2);
    // Caret 2 sits between "ma" and "nan": the ñ goes there and the caret moves just past it, to
    // 3.
    ExtraCharacters::insert(&box, QStringLiteral("ñ"));
    EXPECT_EQ(box.text(), QStringLiteral("mañnan"));
    EXPECT_EQ(box.cursorPosition(), 3);

    box.setText(QStringLiteral("abcdef"));
    box.setSelection(1, 3); // "bcd", caret after it
    // The selection starts at 1 and spans 3 characters, leaving the caret at 4. The é lands at 4,
    // "bcd" stays, and the caret ends at 5.
    ExtraCharacters::insert(&box, QStringLiteral("é"));
    EXPECT_EQ(box.text(), QStringLiteral("abcdéef"));
    EXPECT_EQ(box.cursorPosition(), 5);
}
