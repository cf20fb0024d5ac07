// Choosing, editing, adding and deleting words in the word management window, and the detail
// grid that shows the chosen word.

#include "ui_frmManageWords.h"
#include "words/ui/frmManageWords.h"

#include "words/ui/ManageWordsLogic.h"
#include "words/ui/WordGridModel.h"

#include "audio/WordVoice.h"
#include "audio/ui/Recorder.h"
#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/ExtraCharacters.h"
#include "core/ui/WindowTexts.h"
#include "core/ui/frmImage.h"
#include "words/CategoryTable.h"

#include <QScopedValueRollback>

namespace L = CategoryLayout;
using namespace ManageWords;

namespace {

// The default caption for the entry label while an existing word is edited, passed to textOr with
// session text 102.
const QString EditingWord = QStringLiteral("Editing Word");
// The default caption for the entry label while a new word is added, passed to textOr with session
// text 11.
const QString AddingWord = QStringLiteral("Adding Word");

} // namespace

// Turns a click on the word grid into a selection, but not while a recording runs and not for a
// negative row.
void frmManageWords::gridClicked(int row)
{
    if (row < 0 || isRecording())
        return;
    // The row of an empty table holds no word.
    if (gridRow(row).value(RecordNumberColumn).toInt() <= 0)
        return;
    selectRow(row);
}

// Loads grid row `row` into the entry boxes and detail grid and puts the window into the editing
// state; the row must lie within the grid and a category must be chosen.
void frmManageWords::selectRow(int row)
{
    const L::Category *chosen = category();
    if (!chosen || row < 0 || row >= m_grid->rowCount())
        return;
    const QStringList values = gridRow(row);
    // Recordings made for an earlier entry that was never saved are put back before the new word's
    // paths replace the old ones.
    restoreEarlierRecordings();
    // Keeps entryEdited from treating the boxes being filled as typing, which would mark changes
    // pending and lock the grid.
    m_filling = true;
    ui->txtFind->clear();
    m_selectedRow = row;
    m_recordNumber = values.value(RecordNumberColumn).toInt();
    m_audioNumber = values.value(AudioNoColumn).toInt();
    for (int box = 0; box < m_entries.size(); ++box) {
        // The limit is for typing: a longer stored text is shown, and saved, whole.
        const QString text = values.value(PrimaryColumn + box);
        QLineEdit *entry = m_entries.at(box);
        // For example, with a limit of 27 and a stored text of 30 characters, the box's limit
        // becomes 30 until clearEntry resets it.
        m_entryLimits[box] = qMax(entryLimit(box), characterCount(text));
        entry->setText(text);
    }
    m_filling = false;
    ui->flx1->selectRow(row);
    m_adding = false;
    m_changesPending = false;
    m_newPrimaryRecording = m_newSecondaryRecording = false;
    showDetail(values);

    // audioOfRow supplies the word's audio paths, which sides have a file, which sides the
    // synthetic voice speaks and whether the word is the learner's own.
    const RowAudio audio = audioOfRow(m_session, *chosen, values);
    // The hot list keeps the recordings of the words it copied; it records nothing itself.
    m_recordingAllowed = audio.learnersWord && !isHotList();
    setRecordingEnabled(m_recordingAllowed);
    // A learner's word shows its two audio rows in the detail grid and hides the image row; any
    // other word shows only the image row.
    ui->flx2->setRowHidden(DetailPrimaryAudio, !audio.learnersWord);
    ui->flx2->setRowHidden(DetailSecondaryAudio, !audio.learnersWord);
    ui->flx2->setRowHidden(DetailImage, audio.learnersWord);
    m_primaryAudioPath = audio.primaryPath;
    m_secondaryAudioPath = audio.secondaryPath;
    setDetail(DetailPrimaryAudio, audio.primaryPresent ? L::Yes : L::No);
    setDetail(DetailSecondaryAudio, audio.secondaryPresent ? L::Yes : L::No);
    setDetail(DetailImage, values.value(ImageColumn).isEmpty() ? L::No : L::Yes);
    // A side can be played when it has a recording or when the synthetic voice speaks it.
    ui->cmdPlay_0->setEnabled(audio.primaryPresent || audio.primarySpoken);
    ui->cmdPlay_1->setEnabled(audio.secondaryPresent || audio.secondarySpoken);
    showSpokenSides(audio.primarySpoken, audio.secondarySpoken);
    // Deleting is offered at once, while Save and Abort wait until entryEdited sees a change.
    ui->cmdDeleteWord->setEnabled(true);
    ui->cmdDeleteAll->setEnabled(false);
    ui->cmdSave->setEnabled(false);
    ui->cmdAbort->setEnabled(false);
    ui->lblEntryType->setText(m_session.textOr(102, EditingWord));
    ui->lblEntryType->show();
    if (isHotList()) {
        // Hot-list words are viewed, played and deleted, never edited.
        setEntryBoxesEnabled(false);
        setSpecialCharactersEnabled(false);
    } else {
        setEntryBoxesEnabled(true);
        setSpecialCharactersEnabled(true);
        ui->cmdAddWord->setEnabled(true);
        ui->txtSelected_0->setFocus();
        m_textTarget = ui->txtSelected_0;
    }
}

// Marks the sides spoken by the synthetic voice in the play buttons' tool tips and accessible
// names; with neither side spoken, the tool tips are cleared and the names are just the labels'
// texts.
void frmManageWords::showSpokenSides(bool primary, bool secondary)
{
    ui->lblSpoken->setVisible(primary || secondary);
    const QString spoken = QString::fromUtf8(WordVoice::SyntheticVoice);
    ui->cmdPlay_0->setToolTip(primary ? spoken : QString());
    ui->cmdPlay_1->setToolTip(secondary ? spoken : QString());
    ui->cmdPlay_0->setAccessibleName(ui->lblPlayEnglish->text()
                                     + (primary ? QStringLiteral(", ") + spoken : QString()));
    ui->cmdPlay_1->setAccessibleName(ui->lblPlaySpanish->text()
                                     + (secondary ? QStringLiteral(", ") + spoken : QString()));
}

// Reacts to a change in entry box `box`; changes made while m_filling is set are ignored.
void frmManageWords::entryEdited(QLineEdit *box)
{
    if (m_filling)
        return;
    m_textTarget = box;
    // Any change offers Save and withdraws Delete, since the boxes no longer match the stored
    // word.
    ui->cmdSave->setEnabled(true);
    ui->cmdDeleteWord->setEnabled(false);
    // Only an existing word locks the grid and Add, so that another row can't be chosen over
    // unsaved changes; while adding, the grid stays as it is.
    if (m_selectedRow >= 0 && !m_adding) {
        m_changesPending = true;
        ui->cmdAbort->setEnabled(!isHotList());
        ui->lblEntryType->show();
        ui->flx1->setEnabled(false);
        ui->cmdAddWord->setEnabled(false);
    }
}

// Starts a new word; it does nothing while no category is chosen (index 0) or on the hot list.
void frmManageWords::addWord()
{
    if (m_categoryIndex == 0 || isHotList())
        return;
    Session &s = m_session;
    // The advice about importing is shown once per pair section; the InfoAddWord setting records
    // that it was shown.
    if (s.setting(s.pairSection, QStringLiteral("InfoAddWord")).isEmpty()) {
        message(QStringLiteral("If you intend to add a lot of words you are strongly recommended "
                               "to create lists and import them. For more information read the "
                               "import topic in the help file"));
        s.saveSetting(s.pairSection, QStringLiteral("InfoAddWord"), QStringLiteral("1"));
    }
    int audioNumber = 0;
    // The audio number is read before any state changes, so a table error leaves the window
    // exactly as it was.
    try {
        audioNumber = CategoryTable(s, m_tag).nextAudioNumber();
    } catch (const dbf::Error &e) {
        reportTableError(e.message());
        return;
    }
    clearEntry();
    // A filter is cleared so that the grid shows every word while the new one is added.
    if (m_filterActive)
        showAll();
    ui->flx1->clearSelection();
    m_selectedRow = -1;
    ui->cmdAddWord->setEnabled(false);
    m_adding = true;
    // The new word's record number follows the current count: with 12 words it is 13.
    m_recordNumber = m_wordCount + 1;
    m_audioNumber = audioNumber;
    m_primaryAudioPath.clear();
    m_secondaryAudioPath.clear();
    showSpokenSides(false, false);
    m_recordingAllowed = true;
    ui->cmdDeleteAll->hide();
    setEntryBoxesEnabled(true);
    setRecordingEnabled(true);
    setSpecialCharactersEnabled(true);
    // Save stays off until entryEdited sees typing, so an empty word can't be saved straight away.
    ui->cmdSave->setEnabled(false);
    ui->flx2->setRowHidden(DetailPrimaryAudio, false);
    ui->flx2->setRowHidden(DetailSecondaryAudio, false);
    ui->flx2->setRowHidden(DetailImage, true);
    ui->lblEntryType->setText(s.textOr(11, AddingWord));
    ui->lblEntryType->show();
    ui->cmdAbort->setEnabled(true);
    ui->txtSelected_0->setFocus();
    m_textTarget = ui->txtSelected_0;
}

// Boxes 0 and 1, the primary and secondary words, use m_entryLength (27 unless changed); the
// others use L::WordTextLength.
int frmManageWords::entryLimit(int box) const
{
    return box < 2 ? m_entryLength : L::WordTextLength;
}

// Calls limitEdit with the box's last accepted text, its current limit and L::WordTextLength,
// which returns the text to keep and where the cursor goes.
void frmManageWords::limitEntry(int box)
{
    if (m_limiting)
        return;
    QLineEdit *entry = m_entries.at(box);
    int cursor = 0;
    const QString text = limitEdit(m_entryTexts.at(box), entry->text(), m_entryLimits.at(box),
                                   L::WordTextLength, &cursor);
    if (text != entry->text()) {
        // setText fires the change signal again; m_limiting makes that nested call return at once.
        const QScopedValueRollback<bool> limiting(m_limiting, true);
        entry->setText(text);
        entry->setCursorPosition(cursor);
    }
    // The accepted text is stored even when unchanged, so the next edit is measured against it.
    m_entryTexts[box] = text;
}

QString frmManageWords::entryText(int box) const
{
    // Leading and trailing spaces are never stored.
    return m_entries.at(box)->text().trimmed();
}

// Writes the entry to the category's table, as a new word or as an edit of the selected one;
// nothing happens while recording or with no category.
void frmManageWords::save()
{
    if (isRecording() || m_categoryIndex == 0)
        return;
    const L::Category *chosen = category();
    if (!chosen)
        return;
    CategoryTable::Entry entry;
    entry.primary = entryText(0);
    entry.secondary = entryText(1);
    entry.alternative = entryText(2);
    entry.example = entryText(3);
    // A recording path goes into the entry only for a side recorded in this entry; otherwise that
    // field keeps its default.
    if (m_newPrimaryRecording)
        entry.primaryRecording = m_primaryAudioPath;
    if (m_newSecondaryRecording)
        entry.secondaryRecording = m_secondaryAudioPath;
    const CategoryTable table(m_session, m_tag);
    try {
        if (m_adding) {
            // A new word needs both its primary and secondary text; missingText names the language
            // of the empty side and the box to focus.
            if (const auto missing = missingText(m_session, entry.primary, entry.secondary)) {
                message(m_session.text(209) + QLatin1Char(' ') + missing->language
                        + QLatin1Char(' ') + m_session.text(365));
                m_entries.at(missing->box)->setFocus();
                return;
            }
            // The stored word is read back, so the grid row shows the table's form of the entry
            // rather than the typed text.
            const CategoryTable::Added added = table.addWord(entry);
            const auto word = table.readWord(added.recordNumber);
            if (word)
                m_grid->appendRow(rowOf(*word, *chosen));
            ++m_wordCount;
            m_wordsChanged = true;
            showWordCount();
        } else if (m_selectedRow >= 0 && m_recordNumber > 0) {
            // The grid row and detail are refreshed only when editWord reports a change and the
            // record can be read back.
            if (table.editWord(m_recordNumber, entry)) {
                if (const auto word = table.readWord(m_recordNumber)) {
                    setGridRow(m_selectedRow, rowOf(*word, *chosen));
                    showDetail(gridRow(m_selectedRow));
                }
            }
        }
    } catch (const dbf::Error &e) {
        // Nothing of the entry is lost: it stays in the boxes.
        reportTableError(e.message());
        // Returning here skips discardEarlierRecordings, so files replaced during this entry can
        // still be restored.
        return;
    }
    // This must come before clearEntry, which calls restoreEarlierRecordings and would otherwise
    // put the replaced files back over the saved ones.
    discardEarlierRecordings();
    m_changesPending = false;
    m_primaryAudioPath.clear();
    m_secondaryAudioPath.clear();
    showSpokenSides(false, false);
    ui->cmdSave->setEnabled(false);
    setRecordingEnabled(false);
    setSpecialCharactersEnabled(false);
    // Sorting moves a new or renamed word to its place before the entry is cleared.
    sortGrid();
    chooseSide(0);
    clearEntry();
    ui->flx1->setEnabled(true);
    adjustRowHeights();
}

// Drops the current entry; a recording in progress is stopped by destroying the recorder, and
// clearEntry then restores any files that recordings replaced.
void frmManageWords::abort()
{
    if (isRecording()) {
        // The recording is given up: the side keeps what it had.
        m_recorder.reset();
        restoreBeforeRecording();
    }
    clearEntry();
    chooseSide(0);
    ui->flx1->setEnabled(true);
    ui->flx1->clearSelection();
}

// Returns the window to browsing: it empties the boxes, resets each limit widened by selectRow,
// clears the detail grid and leaves enabled only what browsing allows.
void frmManageWords::clearEntry()
{
    restoreEarlierRecordings();
    // As in selectRow, clearing the boxes must not look like typing.
    m_filling = true;
    for (int box = 0; box < m_entries.size(); ++box) {
        m_entries.at(box)->clear();
        m_entryLimits[box] = entryLimit(box);
    }
    m_filling = false;
    m_primaryAudioPath.clear();
    m_secondaryAudioPath.clear();
    showSpokenSides(false, false);
    m_newPrimaryRecording = m_newSecondaryRecording = false;
    m_adding = false;
    m_changesPending = false;
    m_selectedRow = -1;
    m_recordNumber = 0;
    m_recordingAllowed = false;
    ui->cmdSave->setEnabled(false);
    ui->cmdDeleteWord->setEnabled(false);
    ui->cmdAbort->setEnabled(false);
    ui->cmdPlay_0->setEnabled(false);
    ui->cmdPlay_1->setEnabled(false);
    ui->lblNotRecorded->hide();
    ui->lblEntryType->hide();
    setEntryBoxesEnabled(false);
    setSpecialCharactersEnabled(false);
    setRecordingEnabled(false);
    // Add needs a real category (index above 0) that isn't the hot list; Delete All needs at least
    // one word.
    ui->cmdAddWord->setEnabled(m_categoryIndex > 0 && !isHotList());
    setDeleteAllShown();
    ui->cmdDeleteAll->setEnabled(m_wordCount >= 1);
    clearDetail();
    // No word is being edited any more, so nothing holds the grid: a change dropped by a filter
    // or by another category must not leave the words out of reach.
    ui->flx1->setEnabled(!isRecording());
}

// Deletes the selected word and, where possible, its recordings, then reloads the grid.
void frmManageWords::deleteWord()
{
    if (m_wordCount == 0) {
        message(m_session.text(277));
        return;
    }
    if (m_selectedRow < 0 || m_recordNumber <= 0 || isRecording())
        return;
    // The word's files are as they were before this entry's recordings, so that they go with it.
    restoreEarlierRecordings();
    try {
        // The record goes first: a table that cannot be written keeps the word and its audio.
        const CategoryTable table(m_session, m_tag);
        // The word is read before it goes, so its recordings can still be found afterwards.
        const auto deleted = table.readWord(m_recordNumber);
        // The hot list may still name the word's recordings; when it cannot be read, they stay.
        const auto namedElsewhere = hotListRecordings(m_session, m_tag);
        // Files are deleted only when the word was read, its record was deleted and the hot list
        // could be read; recordingsOfDeletedWord is given the words left in the table and the hot
        // list's recordings.
        if (deleted && table.deleteWord(m_recordNumber) && namedElsewhere)
            deleteFiles(recordingsOfDeletedWord(m_session, m_tag, *deleted, table.readWords(),
                                                *namedElsewhere));
    } catch (const dbf::Error &e) {
        reportTableError(e.message());
        return;
    }
    m_wordsChanged = true;
    // The whole grid is reloaded rather than one row removed, so the count and the rows come from
    // the table.
    loadGrid();
    clearEntry();
    ui->flx1->setEnabled(true);
    adjustRowHeights();
}

// Empties the category's table after confirmation with session text 30; an empty category only
// gets message 279.
void frmManageWords::deleteAll()
{
    if (m_wordCount == 0) {
        message(m_session.text(279));
        return;
    }
    ui->cmdDeleteWord->setEnabled(false);
    ui->cmdAbort->setEnabled(false);
    ui->cmdAddWord->setEnabled(!isHotList());
    if (!ask(m_session.text(30)))
        return;
    try {
        CategoryTable(m_session, m_tag).empty();
    } catch (const dbf::Error &e) {
        reportTableError(e.message());
        return;
    }
    // The main window recounts the emptied category when this window closes.
    m_wordsChanged = true;
    m_wordCount = 0;
    // The grid is shown empty without rereading the table, which was just emptied.
    showEmptyGrid();
    showWordCount();
    clearEntry();
    ui->flx1->setEnabled(true);
    ui->cmdDeleteAll->setEnabled(false);
}

// Shows the selected word's picture in a modal frmImage, titled with its primary text.
void frmManageWords::viewImage()
{
    if (m_selectedRow < 0)
        return;
    const QStringList values = gridRow(m_selectedRow);
    frmImage window(m_session, this);
    window.setPicture(values.value(ImageColumn), values.value(ImageSetColumn));
    window.setWindowTitle(values.value(PrimaryColumn));
    window.exec();
}

// Inserts the text of special-character button `index` (0 to 10) into the box that last had focus.
void frmManageWords::specialCharacter(int index)
{
    const QList<QPushButton *> buttons
        = { ui->cmdSC_0, ui->cmdSC_1, ui->cmdSC_2, ui->cmdSC_3, ui->cmdSC_4, ui->cmdSC_5,
            ui->cmdSC_6, ui->cmdSC_7, ui->cmdSC_8, ui->cmdSC_9, ui->cmdSC_10 };
    QLineEdit *target = m_textTarget;
    if (!target || !target->isEnabled())
        return;
    const QString before = target->text();
    ExtraCharacters::insert(target, buttons.at(index)->text());
    // Only an entry box counts as an edit; any other target just receives the character.
    if (m_entries.contains(target)) {
        // An inserted character is typing: the entry has changed.
        if (target->text() != before)
            entryEdited(target);
        ui->cmdSave->setEnabled(true);
        ui->cmdAbort->setEnabled(!isHotList());
    }
}

// Fills the value column of the detail grid from a grid row; the secondary word is right-aligned
// while Arabic is being learned.
void frmManageWords::showDetail(const QStringList &row)
{
    setDetail(DetailPrimary, row.value(PrimaryColumn));
    setDetail(DetailSecondary, row.value(SecondaryColumn));
    setDetail(DetailAlternative, row.value(AlternativeColumn));
    setDetail(DetailExample, row.value(ExampleColumn));
    setDetail(DetailBanked, row.value(BankedColumn));
    setDetail(DetailCredits, row.value(CreditsColumn));
    setDetail(DetailCustom, row.value(CustomColumn));
    QTableWidgetItem *secondary = ui->flx2->item(DetailSecondary, 1);
    secondary->setTextAlignment(m_session.arabicLearning ? Qt::AlignRight | Qt::AlignVCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter);
}

// Column 0 holds the row's label and column 1 its value; both cells must exist in flx2.
void frmManageWords::setDetail(int row, const QString &value)
{
    // The value is the tool tip of the whole row, for texts wider than the grid.
    QTableWidgetItem *item = ui->flx2->item(row, 1);
    item->setText(value);
    const QString tip = WindowTexts::toolTipAsWritten(value);
    item->setToolTip(tip);
    ui->flx2->item(row, 0)->setToolTip(tip);
}

void frmManageWords::clearDetail()
{
    // Each of the DetailRowCount rows is emptied, tool tips included.
    for (int row = 0; row < DetailRowCount; ++row)
        setDetail(row, QString());
}

// Enables or disables every entry box in m_entries together.
void frmManageWords::setEntryBoxesEnabled(bool enabled)
{
    for (QLineEdit *box : m_entries)
        box->setEnabled(enabled);
}

// The special-character buttons are enabled and disabled together through their frame.
void frmManageWords::setSpecialCharactersEnabled(bool enabled)
{
    ui->fraSpecial->setEnabled(enabled);
}
#include <QScopedValueRollback>
