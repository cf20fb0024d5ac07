/*
 * Sets up a word management window whose session, dialog texts, special characters, sound mixer
 * and disk space the test controls. The constructor gives the session its texts and writes a
 * three-row character table for Spanish. open() then builds the window with services whose lambdas
 * read the fixture's fields. The helpers drive controls by object name through control(), read the
 * grid's model, and read or write category tables through CategoryTable over the same session.
 * Tests may change soundOutput, freeBytes or mixerServer before calling open().
 */
#include "words/ui/ManageWordsFixture.h"

#include "core/dbf/Table.h"
#include "words/CategoryLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace L = CategoryLayout;

ManageWordsTest::ManageWordsTest()
    : session(fx.session)
{
    // Texts are keyed by number, and the window looks them up by that number. Dialog assertions
    // compare shownTexts() against these exact strings.
    fx.ui.setTexts({ { 11, QStringLiteral("Adding Word") },
                     { 30, QStringLiteral("Delete every word of this category?") },
                     { 102, QStringLiteral("Editing Word") },
                     { 135, QStringLiteral("Hot List") },
                     { 146, QStringLiteral("Not enough disk space to record") },
                     { 177, QStringLiteral("No sound card was found") },
                     { 182, QStringLiteral("No Match Found") },
                     { 209, QStringLiteral("Please enter a word in the") },
                     { 277, QStringLiteral("There are no words to delete") },
                     { 279, QStringLiteral("This category has no words") },
                     { 292, QStringLiteral("Total Words") },
                     { 365, QStringLiteral("box") },
                     { 370, QStringLiteral("Enter the text to find") },
                     { 496, QStringLiteral("recording now") },
                     { 543, QStringLiteral("Leave without saving the new word?") } });
    session.languageAdsFolder = session.programFolder + QStringLiteral("/Spanish/ads");
    // The ads folder must exist before Table::create writes the table file into it.
    QDir().mkpath(session.languageAdsFolder);
    // Two columns: a numeric ID five wide and a CHAR column of type 'W' twenty wide, created with
    // the session's databaseKey.
    dbf::Table characters = dbf::Table::create(
        session.languageAdsFolder + QStringLiteral("/adsc.dbf"),
        { { QStringLiteral("ID"), 'N', 5 }, { QStringLiteral("CHAR"), 'W', 20 } },
        session.databaseKey);
    int id = 0;
    for (const QString &character :
         { QStringLiteral("á"), QStringLiteral("ñ"), QStringLiteral("¿") }) {
        characters.appendStart();
        // The pre-increment numbers the rows 1, 2 and 3 in the order the characters are listed.
        // Fields are addressed by 1-based position: 1 is ID, 2 is CHAR.
        characters.field(1).assignNumber(++id);
        characters.field(2).assign(character);
        characters.append();
    }
    // A unix-socket address inside the fixture's directory, handed to the mixer by open(). Tests
    // can replace it before opening.
    mixerServer = QStringLiteral("unix:") + fx.ui.dir.file(QStringLiteral("no-sound-server"));
}

ManageWordsTest::~ManageWordsTest()
{
    // The window holds references to session and ownPlayer, so it is destroyed in the destructor
    // body, before any member is torn down.
    window.reset();
}

frmManageWords &ManageWordsTest::open(int index)
{
    // Each lambda captures this and reads the field at call time. Changing soundOutput or
    // freeBytes after open() changes what the window sees the next time it asks; freeBytes
    // defaults to 2^33 = 8589934592 bytes.
    frmManageWords::Services services;
    services.showMainWindow = [this] { ++mainWindowShown; };
    services.soundOutputPresent = [this] { return soundOutput; };
    services.freeSpace = [this](const QString &) { return std::optional<qint64>(freeBytes); };
    services.mixer.server = mixerServer;
    services.mixer.microphone = QStringLiteral("nullmon");
    services.mixer.player = &ownPlayer;
    window = std::make_unique<frmManageWords>(session, fx.dialogs, services);
    window->show();
    window->activateWindow();
    // EXPECT rather than ASSERT, so a window that never becomes active fails the test but still
    // returns the reference.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Index 0 leaves the combo box on its first entry, so no category is loaded.
    if (index > 0)
        choose(index);
    return *window;
}

void ManageWordsTest::choose(int index)
{
    // setCurrentIndex emits the change signal only when the index differs from the current one.
    // Choosing the category that is already shown triggers nothing.
    control<QComboBox>(QStringLiteral("cmbCategories"))->setCurrentIndex(index);
}

QLineEdit *ManageWordsTest::box(int index) const
{
    return control<QLineEdit>(QStringLiteral("txtSelected_%1").arg(index));
}

void ManageWordsTest::type(int boxIndex, const QString &text, bool replace)
{
    // A negative boxIndex types into the find box instead of a numbered txtSelected_ box.
    QLineEdit *target
        = boxIndex < 0 ? control<QLineEdit>(QStringLiteral("txtFind")) : box(boxIndex);
    target->setFocus();
    // Clearing by select-all and Backspace goes through the same key handling as typing, instead
    // of setText.
    if (replace) {
        target->selectAll();
        QTest::keyClick(target, Qt::Key_Backspace);
    }
    QTest::keyClicks(target, text);
}

void ManageWordsTest::click(const QString &button)
{
    QPushButton *found = control<QPushButton>(button);
    // A failing ASSERT returns from click() only: the button is not clicked, the test is marked
    // failed, and the caller's later steps still run.
    ASSERT_TRUE(found->isEnabled()) << button.toStdString() << " is disabled";
    found->click();
}

int ManageWordsTest::rowOf(const QString &primary) const
{
    // Scans every model row, hidden or not, comparing column 1, and returns the first row that
    // matches.
    const QAbstractItemModel *grid = control<QTableView>(QStringLiteral("flx1"))->model();
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->index(row, 1).data().toString() == primary)
            return row;
    return -1;
}

void ManageWordsTest::clickRow(int row)
{
    auto *grid = control<QTableView>(QStringLiteral("flx1"));
    // Catches the -1 that rowOf() returns when clickWord() names a word that is not in the grid.
    ASSERT_GE(row, 0);
    const QModelIndex cell = grid->model()->index(row, 1);
    // Scrolling first keeps the cell's visualRect inside the viewport, so the mouse click lands on
    // the cell.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

QStringList ManageWordsTest::visiblePrimaries() const
{
    auto *grid = control<QTableView>(QStringLiteral("flx1"));
    QStringList texts;
    // A row counts as hidden when isRowHidden is set or its height has been cut to 0.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (!grid->isRowHidden(row) && grid->rowHeight(row) > 0)
            texts << grid->model()->index(row, 1).data().toString();
    return texts;
}

CategoryTable::Added ManageWordsTest::addWord(const QString &tag, const QString &primary,
                                              const QString &secondary,
                                              const QString &primaryRecording,
                                              const QString &secondaryRecording)
{
    CategoryTable::Entry entry;
    entry.primary = primary;
    entry.secondary = secondary;
    entry.primaryRecording = primaryRecording;
    entry.secondaryRecording = secondaryRecording;
    // A fresh CategoryTable over the session and tag performs the write, bypassing the window.
    return CategoryTable(session, tag).addWord(entry);
}

void ManageWordsTest::writeHotListCopy(const QString &primary, const QString &secondary,
                                       const QString &primaryRecording,
                                       const QString &secondaryRecording)
{
    // Writes one row with WordNo 1 and AudioNo 1, marked Custom.
    dbf::Table hotList
        = dbf::Table::create(fx.tablePath(L::HotList), L::hotListTable(), session.databaseKey);
    hotList.appendStart();
    hotList.field(L::WordNo).assignNumber(1);
    hotList.field(L::AudioNo).assignNumber(1);
    hotList.field(L::Primary).assign(primary);
    hotList.field(L::Secondary).assign(secondary);
    hotList.field(L::Custom).assign(L::Yes);
    // A recorded flag is No exactly when its path is empty; the paths are stored as given.
    hotList.field(L::PrimRecorded).assign(primaryRecording.isEmpty() ? L::No : L::Yes);
    hotList.field(L::SecRecorded).assign(secondaryRecording.isEmpty() ? L::No : L::Yes);
    hotList.field(L::PrimAudio).assign(primaryRecording);
    hotList.field(L::SecAudio).assign(secondaryRecording);
    hotList.append();
}

QList<CategoryTable::Word> ManageWordsTest::words(const QString &tag) const
{
    return CategoryTable(session, tag).readWords();
}

std::optional<CategoryTable::Word> ManageWordsTest::word(const QString &tag,
                                                         const QString &primary) const
{
    // Returns the first word with that primary text, so duplicates past the first are not
    // reachable.
    for (const CategoryTable::Word &candidate : words(tag))
        if (candidate.primary == primary)
            return candidate;
    return std::nullopt;
}

QString ManageWordsTest::recording(const QString &tag, const QString &name) const
{
    // For example, tag custom1 and name p3.mp3 give userDataFolder + "/audio/custom1/p3.mp3".
    return session.userDataFolder + QStringLiteral("/audio/") + tag + QLatin1Char('/') + name;
}
