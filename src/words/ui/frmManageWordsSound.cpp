// The recording area, the play buttons and the level sliders of the word management window.

#include "ui_frmManageWords.h"
#include "words/ui/frmManageWords.h"

#include "words/ui/LevelSliders.h"
#include "words/ui/ManageWordsLogic.h"

#include "audio/AudioPlayer.h"
#include "audio/WordVoice.h"
#include "audio/ui/Recorder.h"
#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/util/FreeSpaceCheck.h"
#include "words/CategoryTable.h"
#include "words/WordMedia.h"

#include <QFile>
#include <QIcon>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace ManageWords;

namespace {

const QString RecordTitle = QStringLiteral("Record Word");

// Uses the desktop theme's icon of that name. Where the theme has none, it falls back to the
// window style's standard pixmap, so the buttons always get an icon.
QIcon themed(QWidget *window, const char *name, QStyle::StandardPixmap fallback)
{
    QIcon icon = QIcon::fromTheme(QLatin1String(name));
    return icon.isNull() ? window->style()->standardIcon(fallback) : icon;
}

// The names a file is kept under while a new recording replaces it: the word's own file until the
// entry is saved or dropped, an earlier take of the same entry while the next one is made.
QString asidePath(const QString &path)
{
    // For a path P, the word's original file is kept as P + ".previous" until the entry is saved
    // or dropped.
    return path + QStringLiteral(".previous");
}

// Used instead of the aside path once P has been recorded for this entry, so a later take never
// overwrites the ".previous" copy of the original.
QString takePath(const QString &path)
{
    return path + QStringLiteral(".take");
}

// Whether `path` was recorded into already for the current entry.
bool recordedBefore(const QList<QPair<QString, QString>> &earlier, const QString &path)
{
    // Each pair holds the recorded path first and the file kept aside for it second. Only the
    // first is compared.
    return std::any_of(earlier.begin(), earlier.end(),
                       [&](const auto &recording) { return recording.first == path; });
}

} // namespace

// A recording runs exactly while m_recorder owns a Recorder. record creates it, and a failed start
// or stopRecording resets it.
bool frmManageWords::isRecording() const
{
    return m_recorder != nullptr;
}

void frmManageWords::setUpSound()
{
    // A sound-output check from m_services takes precedence over the shared player's own device
    // check.
    m_soundDevice = m_services.soundOutputPresent ? m_services.soundOutputPresent()
                                                  : AudioPlayer::shared().hasSoundDevice();
    ui->shape1->hide();
    ui->lblinfo->hide();
    ui->lblNotRecorded->hide();
    ui->lblSpoken->setText(QString::fromUtf8(WordVoice::SpokenNote));
    ui->lblSpoken->hide();
    ui->cmdStop->setEnabled(false);
    ui->cmdRecord->setIcon(themed(this, "media-record", QStyle::SP_DialogYesButton));
    ui->cmdStop->setIcon(themed(this, "media-playback-stop", QStyle::SP_MediaStop));
    ui->cmdPlay_0->setIcon(themed(this, "media-playback-start", QStyle::SP_MediaPlay));
    ui->cmdPlay_1->setIcon(themed(this, "media-playback-start", QStyle::SP_MediaPlay));
    // Without a sound device, the early return means m_volume, m_sliders and the scale marks are
    // not created here.
    if (!m_soundDevice) {
        ui->fraRecord->hide();
        ui->fraPlay->hide();
        ui->fraLevels->hide();
        ui->fraNoSoundCard->show();
        // The designed label text is kept when session text 177 is empty.
        if (!m_session.text(177).isEmpty())
            ui->lblNoSoundCard->setText(m_session.text(177));
        return;
    }
    ui->fraNoSoundCard->hide();

    clsVolume::Options mixer = m_services.mixer;
    // A microphone is only chosen when the mixer options name none. The session's device index
    // must fall inside the recorder's input list; a negative or too large index leaves it empty.
    if (mixer.microphone.isEmpty()) {
        const QList<QAudioDevice> inputs = Recorder::inputDevices();
        if (m_session.micDevice >= 0 && m_session.micDevice < inputs.size())
            mixer.microphone = QString::fromUtf8(inputs.at(m_session.micDevice).id());
    }
    m_volume = std::make_unique<clsVolume>(m_dialogs, mixer);
    // Each slider is tied to a picture, a track label and a mixer line: wave, microphone and
    // wave-in.
    m_sliders = new LevelSliders(*m_volume,
                                 { { ui->picWave_0, ui->Label1_0, clsVolume::Line::Wave },
                                   { ui->picWave_1, ui->Label1_1, clsVolume::Line::Micro },
                                   { ui->picWave_2, ui->Label1_2, clsVolume::Line::WaveIn } },
                                 this);

    // Scale marks 100 … 0 beside each track, track height / 10 apart.
    for (QLabel *designed :
         { ui->Label2_0, ui->Label3_0, ui->Label2_1, ui->Label3_1, ui->Label2_2, ui->Label3_2 }) {
        // The track is chosen by the last character of the label's name; for example, Label2_1 and
        // Label3_1 both use Label1_1.
        const QWidget *track = designed->objectName().endsWith(QLatin1Char('0')) ? ui->Label1_0
            : designed->objectName().endsWith(QLatin1Char('1'))                  ? ui->Label1_1
                                                                                 : ui->Label1_2;
        // For example, a 200 px track gives a 20 px step. The "90" mark sits 20 px below the
        // designed label, and the "0" mark sits 200 px below it.
        const double step = track->height() / 10.0;
        for (int i = 1; i <= 10; ++i) {
            auto *mark = new QLabel(QString::number(100 - 10 * i), ui->fraLevels);
            mark->setObjectName(designed->objectName() + QLatin1Char('_') + QString::number(i));
            mark->setAlignment(designed->alignment());
            mark->setStyleSheet(designed->styleSheet());
            mark->setGeometry(designed->x(), designed->y() + int(std::lround(i * step)),
                              designed->width(), designed->height());
        }
    }
    // The record button starts disabled.
    setRecordingEnabled(false);
}

void frmManageWords::setRecordingEnabled(bool enabled)
{
    // Record is only enabled when asked and no recording runs. Stop is only turned off when idle,
    // so a running recording can always be stopped.
    ui->cmdRecord->setEnabled(enabled && !isRecording());
    ui->optWhatLanguage_0->setEnabled(enabled);
    ui->optWhatLanguage_1->setEnabled(enabled);
    if (!isRecording())
        ui->cmdStop->setEnabled(false);
}

void frmManageWords::chooseSide(int side)
{
    (side == 0 ? ui->optWhatLanguage_0 : ui->optWhatLanguage_1)->setChecked(true);
}

void frmManageWords::record()
{
    // Returns silently while recording, and also when m_categoryIndex is 0.
    if (isRecording() || m_categoryIndex == 0)
        return;
    if (!m_adding && m_selectedRow < 0) {
        m_dialogs.warning(RecordTitle, QStringLiteral("Please select a word"));
        return;
    }
    // The warning names the language whose box is empty and moves the focus to that box.
    if (const auto missing = missingText(m_session, entryText(0), entryText(1))) {
        m_dialogs.warning(RecordTitle,
                          QStringLiteral("Please enter a word in the ") + missing->language
                              + QStringLiteral(" box."));
        m_entries.at(missing->box)->setFocus();
        return;
    }
    if (!m_recordingAllowed)
        return;

    const int side = ui->optWhatLanguage_1->isChecked() ? 1 : 0;
    m_recordingSide = side;
    const int detailRow = side == 0 ? DetailPrimaryAudio : DetailSecondaryAudio;
    // Every value that restoreBeforeRecording puts back is captured before any control changes.
    // This lets each failure below return the window to exactly its earlier state.
    m_before = BeforeRecording();
    m_before.changesPending = m_changesPending;
    m_before.newRecording = side == 0 ? m_newPrimaryRecording : m_newSecondaryRecording;
    m_before.audioPath = side == 0 ? m_primaryAudioPath : m_secondaryAudioPath;
    m_before.detail = ui->flx2->item(detailRow, 1)->text();
    m_before.gridEnabled = ui->flx1->isEnabled();
    m_before.addEnabled = ui->cmdAddWord->isEnabled();
    m_before.abortEnabled = ui->cmdAbort->isEnabled();
    m_before.saveEnabled = ui->cmdSave->isEnabled();
    m_before.play0Enabled = ui->cmdPlay_0->isEnabled();
    m_before.play1Enabled = ui->cmdPlay_1->isEnabled();
    m_before.entryTypeShown = !ui->lblEntryType->isHidden();

    // The area shows that a recording runs.
    m_changesPending = true;
    ui->cmdAddWord->setEnabled(false);
    ui->cmdAbort->setEnabled(true);
    ui->lblEntryType->show();
    ui->flx1->setEnabled(false);
    ui->cmbCategories->setEnabled(false);
    ui->cmdSave->setEnabled(false);
    ui->cmdPlay_0->setEnabled(false);
    ui->cmdPlay_1->setEnabled(false);
    showSpokenSides(false, false);
    ui->optWhatLanguage_0->setEnabled(false);
    ui->optWhatLanguage_1->setEnabled(false);
    ui->optWhatLanguage_0->hide();
    ui->optWhatLanguage_1->hide();
    ui->lblRecord->hide();
    ui->lblStop->hide();
    // The sizes are in twips, at 1440 per inch. At 96 dpi, this places the label at x 16, y 42
    // with a size of 219 by 45 pixels.
    ui->lblinfo->setGeometry(240 * logicalDpiX() / 1440, 630 * logicalDpiY() / 1440,
                             3285 * logicalDpiX() / 1440, 680 * logicalDpiY() / 1440);
    ui->lblinfo->setText((side == 0 ? ui->optWhatLanguage_0 : ui->optWhatLanguage_1)->text()
                         + QLatin1Char(' ') + m_session.text(496));
    ui->cmdStop->setEnabled(true);
    ui->cmdRecord->setEnabled(false);

    const WordMedia::Side which = side == 0 ? WordMedia::Side::Primary : WordMedia::Side::Secondary;
    // A file that the hot list still names belongs to the word it was copied from, also after
    // that word was deleted and its audio number given to a new word.
    const QStringList namedElsewhere = hotListRecordings(m_session, m_tag).value_or(QStringList());
    QString path;
    try {
        // Reading the table can throw dbf::Error. In that case the error is reported, the snapshot
        // is restored and no file is touched.
        const QList<CategoryTable::Word> words = CategoryTable(m_session, m_tag).readWords();
        // A new word takes its file from m_audioNumber, and an existing word from m_recordNumber.
        // Files the hot list names are avoided in both cases.
        path = m_adding
            ? newWordRecordingFile(m_session, m_tag, words, m_audioNumber, which, namedElsewhere)
            : recordingFile(m_session, m_tag, words, m_recordNumber, which, namedElsewhere);
    } catch (const dbf::Error &e) {
        reportTableError(e.message());
        restoreBeforeRecording();
        return;
    }
    // The side's path and flag change here, so each failure after this point depends on
    // restoreBeforeRecording to put m_before's values back.
    if (side == 0) {
        m_newPrimaryRecording = true;
        m_primaryAudioPath = path;
    } else {
        m_newSecondaryRecording = true;
        m_secondaryAudioPath = path;
    }
    setDetail(detailRow, CategoryLayout::Yes);

    AudioPlayer &audio = AudioPlayer::shared();
    audio.stopAll();
    if (!audio.hasSoundDevice()) {
        message(m_session.text(177));
        restoreBeforeRecording();
        return;
    }
    if (!FileUtils::freeSpaceCheck(m_session, m_dialogs, m_services.freeSpace)) {
        // dialogAnswer is set to false when the free-space check fails, and no recording starts.
        m_session.dialogAnswer = false;
        restoreBeforeRecording();
        return;
    }
    // The recorder leaves the side's earlier recording in place until the new one is safely
    // written, and then keeps it aside for Save or Abort.
    const QString aside
        = recordedBefore(m_earlierRecordings, path) ? takePath(path) : asidePath(path);
    // The blink timer starts before the recorder. If the start fails, endRecordingControls stops
    // the timer again.
    m_blink->start();
    m_recorder = std::make_unique<Recorder>(m_session, m_dialogs);
    if (!m_recorder->start(path, aside)) {
        // The recorder has told the learner why.
        m_recorder.reset();
        restoreBeforeRecording();
        return;
    }
    // The side buttons are re-enabled only after a successful start. blink shows and hides them.
    ui->optWhatLanguage_0->setEnabled(true);
    ui->optWhatLanguage_1->setEnabled(true);
}

void frmManageWords::blink()
{
    // The display alternates between two frames: the shape and info text, or the record and stop
    // labels with the side buttons.
    const bool frame = ui->shape1->isHidden();
    ui->shape1->setVisible(frame);
    ui->lblinfo->setVisible(frame);
    ui->lblRecord->setVisible(!frame);
    ui->lblStop->setVisible(!frame);
    ui->optWhatLanguage_0->setVisible(!frame);
    ui->optWhatLanguage_1->setVisible(!frame);
}

// Shared by stopRecording and restoreBeforeRecording, this puts every recording control back to
// idle and stops the blink timer.
void frmManageWords::endRecordingControls()
{
    ui->lblNotRecorded->hide();
    ui->lblinfo->hide();
    ui->lblRecord->show();
    ui->lblStop->show();
    ui->optWhatLanguage_0->show();
    ui->optWhatLanguage_1->show();
    ui->optWhatLanguage_0->setEnabled(true);
    ui->optWhatLanguage_1->setEnabled(true);
    ui->cmdStop->setEnabled(false);
    ui->shape1->hide();
    m_blink->stop();
    ui->cmdRecord->setEnabled(true);
    ui->cmbCategories->setEnabled(true);
}

void frmManageWords::stopRecording()
{
    if (!isRecording())
        return;
    endRecordingControls();
    // replacedFile is read before reset destroys the recorder. It is only taken when the new file
    // was saved.
    const bool saved = m_recorder->stop();
    if (saved)
        m_before.previousFile = m_recorder->replacedFile();
    m_recorder.reset();
    if (!saved) {
        // Told by the recorder; the word keeps the audio it had.
        restoreBeforeRecording();
        return;
    }
    // The file the word had waits for Save or Abort (the first take of a side notes it, even
    // when there was none); an earlier take of this entry is done with.
    const QString path = m_recordingSide == 0 ? m_primaryAudioPath : m_secondaryAudioPath;
    // The first take of a path is noted even when it replaced no file, so later takes are
    // recognised. A later take's replaced file is the ".take" copy of the previous take and is
    // deleted.
    if (!recordedBefore(m_earlierRecordings, path))
        m_earlierRecordings.append({ path, m_before.previousFile });
    else if (!m_before.previousFile.isEmpty())
        QFile::remove(m_before.previousFile);
    // Cleared so that no later restore renames the replaced file back over the new one.
    m_before.previousFile.clear();
    ui->cmdSave->setEnabled(true);
    // Only sides that hold a new recording can be played.
    ui->cmdPlay_0->setEnabled(m_newPrimaryRecording);
    ui->cmdPlay_1->setEnabled(m_newSecondaryRecording);
}

void frmManageWords::restoreBeforeRecording()
{
    const int side = m_recordingSide;
    const QString path = side == 0 ? m_primaryAudioPath : m_secondaryAudioPath;
    // When a replaced file is noted, the new file is deleted and the replaced one renamed back to
    // the word's path.
    if (!m_before.previousFile.isEmpty()) {
        QFile::remove(path);
        QFile::rename(m_before.previousFile, path);
        m_before.previousFile.clear();
    }
    if (side == 0) {
        m_newPrimaryRecording = m_before.newRecording;
        m_primaryAudioPath = m_before.audioPath;
    } else {
        m_newSecondaryRecording = m_before.newRecording;
        m_secondaryAudioPath = m_before.audioPath;
    }
    // The detail cell gets back the text it had when recording began.
    setDetail(side == 0 ? DetailPrimaryAudio : DetailSecondaryAudio, m_before.detail);
    m_changesPending = m_before.changesPending;
    endRecordingControls();
    ui->flx1->setEnabled(m_before.gridEnabled);
    ui->cmdAddWord->setEnabled(m_before.addEnabled);
    ui->cmdAbort->setEnabled(m_before.abortEnabled);
    ui->cmdSave->setEnabled(m_before.saveEnabled);
    ui->cmdPlay_0->setEnabled(m_before.play0Enabled);
    ui->cmdPlay_1->setEnabled(m_before.play1Enabled);
    ui->lblEntryType->setVisible(m_before.entryTypeShown);
}

void frmManageWords::discardEarlierRecordings()
{
    // Each kept earlier file is deleted, which leaves the new recordings as the word's audio.
    // Empty entries had no file to keep.
    for (const auto &[recorded, kept] : std::as_const(m_earlierRecordings))
        if (!kept.isEmpty())
            QFile::remove(kept);
    m_earlierRecordings.clear();
}

void frmManageWords::restoreEarlierRecordings()
{
    // A side that had no file before keeps the new one on disk.
    for (const auto &[recorded, kept] : std::as_const(m_earlierRecordings)) {
        if (kept.isEmpty())
            continue;
        // Each kept file is renamed back over the recording that replaced it.
        QFile::remove(recorded);
        QFile::rename(kept, recorded);
    }
    m_earlierRecordings.clear();
}

void frmManageWords::play(int side)
{
    // Playing is ignored while a recording runs.
    if (isRecording())
        return;
    ui->lblNotRecorded->hide();
    // Record is disabled during playback and afterwards follows m_recordingAllowed.
    ui->cmdRecord->setEnabled(false);
    AudioPlayer &audio = AudioPlayer::shared();
    audio.stopAll();
    const QString path = side == 0 ? m_primaryAudioPath : m_secondaryAudioPath;
    // Only the Started result counts as played.
    const bool played
        = audio.playPolled(AudioPlayer::toShortPath(path)) == AudioPlayer::Played::Started;
    ui->cmdRecord->setEnabled(m_recordingAllowed);
    if (m_newPrimaryRecording)
        ui->cmdPlay_0->setEnabled(true);
    if (m_newSecondaryRecording)
        ui->cmdPlay_1->setEnabled(true);
    // After a failed play, both play buttons are enabled, whether or not their side has a new
    // recording.
    if (!played) {
        m_dialogs.warning(QStringLiteral("Play Word"),
                          QStringLiteral("Audio file is corrupt. Unable to play\nError 30"));
        ui->cmdPlay_0->setEnabled(true);
        ui->cmdPlay_1->setEnabled(true);
    }
}
