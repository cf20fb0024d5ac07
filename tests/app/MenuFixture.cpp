/*
 * Builds the test environment for the main menu window: a learner data folder under the UI
 * session's directory, interface texts, settings that keep start-up windows away, and an empty
 * table for every category. The constructor creates a ModalCloser last, so any modal dialog that
 * opens while a test runs is rejected. open hands FrmMenu callbacks that read the fixture's fields
 * when called, and show adds waits for layout and activation. The remaining helpers write tables
 * with predictable texts and reach the window's controls by object name.
 */
#include "app/MenuFixture.h"

#include "core/dbf/Table.h"
#include "words/CategoryLayout.h"
#include "words/CategoryTable.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace L = CategoryLayout;

// Polls every 20 ms from construction on, so a modal dialog opened while the closer lives is
// rejected within about one interval.
ModalCloser::ModalCloser()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalCloser::check);
    m_timer.start(20);
}

void ModalCloser::check()
{
    // A modal widget that is not a QDialog casts to null and is left open.
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        // Records the class name, not the object name, so tests compare against class names.
        closed << QString::fromLatin1(dialog->metaObject()->className());
        // done ends the dialog's own event loop, so the code that opened it resumes with a
        // Rejected result.
        dialog->done(QDialog::Rejected);
    }
}

namespace {

// Word n (1 to words) gets WordNo and AudioNo n and texts built from index and n, and is banked
// when n <= banked. For example, index 3, words 4, banked 1 gives p3-1 … p3-4 with only the first
// banked; words 0 gives an empty table.
void writeWords(const QString &path, const dbf::DatabaseKey &key, int index, int words, int banked)
{
    // The hot list has its own table layout; every other index uses the category layout.
    const bool hotList = index == L::HotList;
    dbf::Table table
        = dbf::Table::create(path, hotList ? L::hotListTable() : L::categoryTable(), key);
    for (int n = 1; n <= words; ++n) {
        table.appendStart();
        table.field(L::WordNo).assignNumber(n);
        table.field(L::AudioNo).assignNumber(n);
        table.field(L::Primary).assign(QStringLiteral("p%1-%2").arg(index).arg(n));
        table.field(L::Secondary).assign(QStringLiteral("s%1-%2").arg(index).arg(n));
        table.field(L::Banked).assign(n <= banked ? L::Yes : L::No);
        table.append();
    }
}

} // namespace

MenuFixture::MenuFixture()
    : session(ui.session)
{
    Session &s = session;
    // The folders must exist before settings are saved and tables written into them.
    s.userDataFolder
        = ui.dir.file(QStringLiteral("home/Documents/Glossarion Data/Learner/Spanish"));
    QDir().mkpath(s.userDataFolder);
    QDir().mkpath(s.programFolder + QStringLiteral("/Spanish/db"));
    s.menuRefreshNeeded = true;
    ui.setTexts({ { 455, QStringLiteral("Vocabulary") },
                  { 135, QStringLiteral("Hot List") },
                  { 292, QStringLiteral("Words") },
                  { 181, QStringLiteral("Not Banked") },
                  { 45, QStringLiteral("Banked") },
                  { 67, QStringLiteral("Done") },
                  { 177, QStringLiteral("No sound card was found") },
                  { 61, QStringLiteral("t61") },
                  { 17, QStringLiteral("t17") },
                  { 185, QStringLiteral("t185") },
                  { 314, QStringLiteral("t314") },
                  { 324, QStringLiteral("t324") } });
    s.saveSetting(s.userSection(QStringLiteral("general")), QStringLiteral("ShowTips"),
                  QStringLiteral("0"));
    s.saveSetting(s.pairSection, QStringLiteral("TkEnabled"), QStringLiteral("0"));
    s.saveMachineValue(QStringLiteral("English\\Updates"), QStringLiteral("0"));
    // Every category starts with an empty table, so a test writes only the categories it cares
    // about.
    writeAllCategories(0);
    closer = std::make_unique<ModalCloser>();
}

// Resetting menu first reverses the default member order, in which closer, declared last, would be
// destroyed first.
MenuFixture::~MenuFixture()
{
    menu.reset();
    closer.reset();
}

QString MenuFixture::tablePath(int index) const
{
    // The path comes from the session's data folder and the category's tag, so it follows any
    // change a test makes to userDataFolder.
    return CategoryTable::pathIn(session.userDataFolder, L::byIndex(index).tag);
}

void MenuFixture::writeCategory(int index, int words, int banked)
{
    writeWords(tablePath(index), session.databaseKey, index, words, banked);
}

void MenuFixture::writeAllCategories(int words, int banked)
{
    // Categories are numbered from 1 up to and including L::Count.
    for (int index = 1; index <= L::Count; ++index)
        writeCategory(index, words, banked);
}

void MenuFixture::writeMaster(int index, int words)
{
    // Master tables sit under the program folder's Spanish/db under the layout's file name, and
    // none of their words are banked.
    writeWords(session.programFolder + QStringLiteral("/Spanish/db/")
                   + L::byIndex(index).fileName(),
               session.databaseKey, index, words, 0);
}

QStringList MenuFixture::primaries(int index) const
{
    QStringList texts;
    // Reads through CategoryTable with the session, which uses the same session that wrote the
    // tables.
    for (const CategoryTable::Word &word :
         CategoryTable(session, L::byIndex(index).tag).readWords())
        texts << word.primary;
    return texts;
}

FrmMenu &MenuFixture::open(MenuWindows windows)
{
    FrmMenu::Services services;
    // Each callback reads its field when called, so a test can change soundOutput, fonts, network,
    // or date after open and the window sees the new value.
    services.soundOutputPresent = [this] { return soundOutput; };
    services.chineseFontFamilies = [this](const Session &) { return chineseFonts; };
    services.networkUp = [this] { return networkUp; };
    services.today = [this] { return today; };
    // Records the exit code instead of ending, so a test can check that the program asked to end.
    services.endProgram = [this](int code) { endedWith << code; };
    menu = std::make_unique<FrmMenu>(session, dialogs, std::move(windows), services);
    return *menu;
}

FrmMenu &MenuFixture::show(MenuWindows windows)
{
    open(std::move(windows));
    menu->show();
    // The waits run only if the window is still visible after show; otherwise the caller gets the
    // window as it is.
    if (menu->isVisible()) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return menu->laidOut(); }));
        menu->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        // The short wait lets events queued by activation run before the test continues.
        QTest::qWait(20);
    }
    return *menu;
}

void MenuFixture::reactivate()
{
    menu->show();
    menu->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    QTest::qWait(20);
}

QString MenuFixture::cell(int row, int column) const
{
    return control<QTableWidget>(QStringLiteral("FlxSubjects"))->item(row, column)->text();
}

bool MenuFixture::tickShown(int row) const
{
    // Column 4 of the subject grid holds a label as its cell widget, and a tick counts as shown
    // only when that label has a non-null pixmap; no widget means no tick.
    auto *picture = qobject_cast<QLabel *>(
        control<QTableWidget>(QStringLiteral("FlxSubjects"))->cellWidget(row, 4));
    return picture && !picture->pixmap().isNull();
}

void MenuFixture::clickCategory(int index)
{
    // Buttons are named cmdCategory_<index> with a 0-based index, unlike the 1-based table
    // indexes.
    control<QPushButton>(QStringLiteral("cmdCategory_%1").arg(index))->click();
}
