/*
 * Edits the learner's own options across several tabs: practice behaviour, sounds, microphone,
 * timekeeping, language direction and speech. The constructor fills each control from
 * UserOptions::read and the session, then connects the handlers. Some controls save at once:
 * target minutes, the update interval once loading is done, voice choices and speech settings. The
 * rest are gathered by shown() and saved when a tab's Close is pressed. Every Close button, and
 * reject() for Escape or the title-bar close, ends in closeTab or closeTimeKeeping, and m_closing
 * limits these to one save. Services hooks let the caller refresh other windows; unset hooks are
 * skipped.
 */
#include "maintenance/ui/frmOptionsUser.h"
#include "ui_frmOptionsUser.h"

#include "audio/AudioPlayer.h"
#include "audio/MicrophoneChoice.h"
#include "audio/SpeechSynthesizer.h"
#include "audio/WordVoice.h"
#include "audio/ui/Recorder.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "core/util/FileCopy.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace {

// Page indexes of uniTab1. reject() treats page 2 differently, and page 4 is shown when the window
// was opened from printing.
constexpr int TimeKeepingTab = 2;
constexpr int DirectionTab = 4;
// The value stored for the empty sound choice, whatever label the combo shows.
const QString None = QStringLiteral("None");

} // namespace

frmOptionsUser::frmOptionsUser(Session &session, DialogService &dialogs, Services services,
                               QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmOptionsUser>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_services(std::move(services))
{
    ui->setupUi(this);
    SpecialFontRules::install(this, m_session);
    // Only these two lookups get defaults. The other hooks stay unset and are checked before each
    // call.
    if (!m_services.soundDevice)
        m_services.soundDevice = [] { return AudioPlayer::shared().hasSoundDevice(); };
    if (!m_services.inputNames)
        m_services.inputNames = [] { return Recorder::inputNames(); };
    m_sounds = { ui->cmbSounds_0, ui->cmbSounds_1, ui->cmbSounds_2, ui->cmbSounds_3 };

    // The lists are built so that an index maps straight to its value. cmbTime holds 1 to 10
    // seconds, so index = seconds − 1; cmbMinutes holds 0 to 599, so index = minutes.
    for (int seconds = 1; seconds <= 10; ++seconds)
        ui->cmbTime->addItem(QString::number(seconds));
    for (int minutes = 0; minutes < 600; ++minutes)
        ui->cmbMinutes->addItem(QString::number(minutes));
    ui->cmbUpdates->addItems(UserOptions::updateIntervals());

    // 1. The stored values.
    const UserOptions::Values v = UserOptions::read(m_session);
    ui->chkAutoShuffle->setChecked(v.autoShuffle);
    const std::array<QRadioButton *, 3> modes { ui->optChoices_0, ui->optChoices_1,
                                                ui->optChoices_2 };
    // showChoices (0, 1 or 2) picks the radio button directly by index.
    modes[std::size_t(v.showChoices)]->setChecked(true);
    ui->cmbTime->setCurrentIndex(v.showChoicesTime - 1);
    // The seconds list applies only to the third mode; the toggled connection below keeps it in
    // step.
    ui->cmbTime->setEnabled(v.showChoices == 2);
    ui->chkShowTips->setChecked(v.showTips);
    ui->chkRemoveWord->setChecked(v.removeWord);
    ui->cmbMinutes->setCurrentIndex(v.targetMinutes);
    ui->chkTKEnabled->setChecked(v.timeKeepingEnabled);
    // The session follows the stored timekeeping flag as soon as the window opens.
    m_session.timeKeepingOn = v.timeKeepingEnabled;
    // A stored interval that is not in the list gives index -1, which leaves no item selected.
    ui->cmbUpdates->setCurrentIndex(int(UserOptions::updateIntervals().indexOf(v.updateInterval)));

    // 2. Sounds.
    QDir().mkpath(UserOptions::soundsFolder(m_session));
    QStringList stored;
    for (const QString &sound : v.sounds)
        stored << sound;
    // The combos are filled first, so soundEntry can turn each stored name into its index in the
    // filled list.
    fillSounds();
    for (std::size_t i = 0; i < m_sounds.size(); ++i)
        m_sounds[i]->setCurrentIndex(UserOptions::soundEntry(
            stored[int(i)],
            UserOptions::soundNames(UserOptions::soundsFolder(m_session),
                                    UserOptions::sharedSoundsFolder(m_session)),
            UserOptions::soundsFolder(m_session), UserOptions::sharedSoundsFolder(m_session)));
    // The filter makes focusing or clicking a combo move the arrow to it.
    for (QComboBox *combo : m_sounds)
        combo->installEventFilter(this);
    activateSound(0);

    // 3. Microphone.
    ui->cmbDevices->setEnabled(false);
    if (m_services.soundDevice()) {
        ui->cmbDevices->addItems(m_services.inputNames());
        // The stored index is used only if it fits the list. With two devices, a stored 3 leaves
        // the first device selected.
        if (m_session.micDevice >= 0 && m_session.micDevice < ui->cmbDevices->count())
            ui->cmbDevices->setCurrentIndex(m_session.micDevice);
        ui->lblNoSoundCard->hide();
    } else {
        ui->lblNoSoundCard->setText(text(177));
        ui->lblNoSoundCard->show();
    }
    ui->chkChange->setEnabled(ui->cmbDevices->count() > 0);
    // Kept so that closeTab stores the microphone only when the learner picks a different one.
    m_deviceAtOpening = ui->cmbDevices->currentIndex();

    // 4. Language direction.
    showDirection();

    // 5. Speech.
    setUpSpeech();

    connect(ui->chkAutoShuffle, &QCheckBox::toggled, this, [this](bool on) {
        if (m_services.showAutoShuffle)
            m_services.showAutoShuffle(on);
    });
    connect(ui->optChoices_2, &QRadioButton::toggled, ui->cmbTime, &QWidget::setEnabled);
    connect(ui->chkChange, &QCheckBox::toggled, ui->cmbDevices, &QWidget::setEnabled);
    for (std::size_t i = 0; i < m_sounds.size(); ++i)
        connect(m_sounds[i], &QComboBox::currentIndexChanged, this,
                [this, i] { activateSound(int(i)); });
    connect(ui->cmdPlay, &QPushButton::clicked, this, &frmOptionsUser::play);
    connect(ui->cmdImport, &QPushButton::clicked, this, &frmOptionsUser::importSound);
    // Because the index equals the minutes, the value is saved and timekeeping refreshed on every
    // change, without waiting for Close.
    connect(ui->cmbMinutes, &QComboBox::currentIndexChanged, this, [this](int minutes) {
        UserOptions::saveTargetMinutes(m_session, minutes);
        if (m_services.refreshTimeKeeping)
            m_services.refreshTimeKeeping();
    });
    connect(ui->cmbUpdates, &QComboBox::currentTextChanged, this, [this](const QString &interval) {
        // m_loaded is set only at the end of the constructor, so only changes made after that are
        // saved.
        if (m_loaded)
            UserOptions::saveUpdateInterval(m_session, interval);
    });
    connect(ui->cmdChangePrimary, &QPushButton::clicked, this, &frmOptionsUser::changeDirection);
    connect(ui->cmdReset, &QPushButton::clicked, this, &frmOptionsUser::resetTimeKeeping);
    connect(ui->cmdCloseTK, &QPushButton::clicked, this, &frmOptionsUser::closeTimeKeeping);
    for (QPushButton *close : { ui->cmdCloseTesting, ui->cmdCloseSound, ui->cmdCloseMisc,
                                ui->cmdClosePrimary, ui->cmdCloseSpeech })
        connect(close, &QPushButton::clicked, this, &frmOptionsUser::closeTab);

    // Runs once the dialog's event loop has started, so the page switch happens after the window
    // is shown.
    if (m_session.openedFrom == QLatin1String("printing"))
        QTimer::singleShot(50, this, [this] { ui->uniTab1->setCurrentIndex(DirectionTab); });
    m_loaded = true;
}

frmOptionsUser::~frmOptionsUser() = default;

void frmOptionsUser::open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                          Services services)
{
    frmOptionsUser window(session, dialogs, std::move(services), mainWindow);
    window.exec();
}

QString frmOptionsUser::text(int id) const
{
    return m_session.text(id);
}

bool frmOptionsUser::eventFilter(QObject *watched, QEvent *event)
{
    // Any of the four combos that receives focus or a press becomes active. The event is still
    // passed on.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        for (std::size_t i = 0; i < m_sounds.size(); ++i)
            if (watched == m_sounds[i])
                activateSound(int(i));
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptionsUser::fillSounds()
{
    const QStringList names = UserOptions::soundNames(UserOptions::soundsFolder(m_session),
                                                      UserOptions::sharedSoundsFolder(m_session));
    const QString none = text(566).isEmpty() ? None : text(566);
    for (QComboBox *combo : m_sounds) {
        // Signals are blocked so that refilling does not call activateSound. Callers update the
        // Play button themselves.
        const QSignalBlocker quiet(combo);
        const int index = combo->currentIndex();
        const QString chosen = combo->currentText();
        combo->clear();
        combo->addItem(none);
        combo->addItems(names);
        // What was chosen stays chosen.
        combo->setCurrentIndex(index <= 0 ? index : int(names.indexOf(chosen)) + 1);
        if (index > 0 && combo->currentIndex() == 0)
            combo->setCurrentIndex(-1);
    }
}

void frmOptionsUser::activateSound(int index)
{
    m_activeSound = index;
    // The arrow points at the active combo.
    auto *grid = qobject_cast<QGridLayout *>(ui->laySoundCombos);
    grid->removeWidget(ui->img1);
    grid->addWidget(ui->img1, index, 1);
    updatePlay();
}

void frmOptionsUser::updatePlay()
{
    // Play is enabled only for a real sound, not for the none entry or an empty choice.
    ui->cmdPlay->setEnabled(m_sounds[std::size_t(m_activeSound)]->currentIndex() > 0);
}

void frmOptionsUser::play()
{
    QComboBox *combo = m_sounds[std::size_t(m_activeSound)];
    // messageOkOnly is set before either message and cleared only when the sound actually plays.
    m_session.messageOkOnly = true;
    if (combo->currentIndex() <= 0) {
        m_dialogs.messageWindow(m_session, text(439));
        return;
    }
    // soundFile is given both the learner's and the shared sound folders; an empty path means no
    // file was found.
    const QString path
        = UserOptions::soundFile(UserOptions::soundsFolder(m_session), combo->currentText(),
                                 UserOptions::sharedSoundsFolder(m_session));
    if (path.isEmpty()) {
        m_dialogs.messageWindow(m_session, text(259));
        return;
    }
    m_session.messageOkOnly = false;
    AudioPlayer::shared().playQuick(path, true);
}

void frmOptionsUser::setUpSpeech()
{
    const WordVoice::Settings settings = WordVoice::read(m_session);
    ui->chkSpeak->setChecked(settings.enabled);
    ui->spnRate->setValue(settings.rate);
    ui->spnPitch->setValue(settings.pitch);

    SpeechSynthesizer &synthesizer = SpeechSynthesizer::shared();
    const QList<SpeechVoice> voices = synthesizer.voices();
    auto *grid = qobject_cast<QGridLayout *>(ui->layVoices);
    const QStringList languages = UserOptions::speechLanguages(m_session);
    // One label and one combo are added per speech language, in the grid row matching its position
    // in the list.
    for (int row = 0; row < languages.size(); ++row) {
        const QString &language = languages.at(row);
        auto *label = new QLabel(language + QLatin1Char(':'), ui->tabSpeech);
        label->setObjectName(QStringLiteral("lblVoice_%1").arg(row));
        auto *combo = new QComboBox(ui->tabSpeech);
        combo->setObjectName(QStringLiteral("cmbVoice_%1").arg(row));
        label->setBuddy(combo);
        // The first entry leaves the choice to the table of voices.
        const QString automatic = WordVoice::defaultVoice(language, voices);
        // The first entry's caption names the voice that defaultVoice picks, or No voice when none
        // of the installed voices matches. Its empty data is what chooseVoice receives when that
        // entry is picked.
        QString automaticName = QStringLiteral("No voice");
        for (const SpeechVoice &voice : voices)
            if (voice.identifier == automatic)
                automaticName = QStringLiteral("Automatic (%1)").arg(voice.name);
        combo->addItem(automaticName, QString());
        for (const SpeechVoice &voice : voices)
            combo->addItem(voice.name, voice.identifier);
        const int chosen = combo->findData(WordVoice::chosenVoice(m_session, language));
        // A stored voice that is no longer installed (findData gives -1) falls back to the first
        // entry.
        combo->setCurrentIndex(std::max(chosen, 0));
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row, 1);
        grid->setColumnStretch(1, 1);
        // index is captured by value, so each combo saves under its own language.
        const int index = int(m_voices.size());
        m_voices.append({ language, combo });
        // Connected after setCurrentIndex above, so building the combos neither saves a choice nor
        // changes the active voice.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, index, combo] {
            m_activeVoice = index;
            WordVoice::chooseVoice(m_session, m_voices.at(index).first,
                                   combo->currentData().toString());
        });
        // activated also fires when the same entry is picked again, so Test can switch to a combo
        // whose choice does not change.
        connect(combo, &QComboBox::activated, this, [this, index] { m_activeVoice = index; });
    }
    // Test speaks the learning language's voice until another is chosen.
    m_activeVoice = std::min<int>(1, int(m_voices.size()) - 1);

    const bool available = synthesizer.available();
    ui->lblNoSpeech->setText(available ? QString()
                                       : QStringLiteral("The synthetic voice is not installed."));
    // Without a synthesizer the notice is shown and Test is disabled, but the voice lists are
    // still built.
    ui->lblNoSpeech->setVisible(!available);
    ui->cmdTestVoice->setEnabled(available);

    // Each change saves enabled, rate and pitch together.
    connect(ui->chkSpeak, &QCheckBox::toggled, this, &frmOptionsUser::saveSpeech);
    connect(ui->spnRate, &QSpinBox::valueChanged, this, &frmOptionsUser::saveSpeech);
    connect(ui->spnPitch, &QSpinBox::valueChanged, this, &frmOptionsUser::saveSpeech);
    connect(ui->cmdTestVoice, &QPushButton::clicked, this, &frmOptionsUser::testVoice);
}

void frmOptionsUser::saveSpeech()
{
    WordVoice::Settings settings;
    settings.enabled = ui->chkSpeak->isChecked();
    settings.rate = ui->spnRate->value();
    settings.pitch = ui->spnPitch->value();
    WordVoice::save(m_session, settings);
}

void frmOptionsUser::testVoice()
{
    if (m_voices.isEmpty())
        return;
    const QString language = m_voices.at(m_activeVoice).first;
    SpeechRequest request;
    request.voice = WordVoice::voiceFor(m_session, language);
    // An empty voice from voiceFor is reported, and nothing is played.
    if (request.voice.isEmpty()) {
        m_dialogs.warning(QStringLiteral("Speech"),
                          QStringLiteral("There is no voice for %1.").arg(language));
        return;
    }
    // Numbers are said in every language.
    request.text = QStringLiteral("1, 2, 3");
    // The test uses the rate and pitch currently shown.
    request.rate = ui->spnRate->value();
    request.pitch = ui->spnPitch->value();
    AudioPlayer::shared().playQuick(request.toSource(), true);
}

void frmOptionsUser::importSound()
{
    const QString chosen = m_dialogs.openFile(text(513), QDir::homePath(),
                                              QStringLiteral("Sound Files (*.mp3 *.wav)"));
    const QString folder = UserOptions::soundsFolder(m_session);
    // The folder is checked before the chosen file, so a missing folder is reported even when the
    // file dialog was cancelled.
    if (!QFileInfo(folder).isDir()) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(m_session,
                                QStringLiteral("Error 21\n") + text(514) + QLatin1Char(' ') + folder
                                    + QLatin1Char(' ') + text(515));
        return;
    }
    if (chosen.isEmpty())
        return;
    QString problem;
    // importTarget gives the destination path, or an empty string with the reason in problem.
    const QString target = UserOptions::importTarget(folder, chosen, &problem);
    if (target.isEmpty()) {
        m_dialogs.warning(QStringLiteral("Import File"), problem);
        return;
    }
    if (QFileInfo::exists(target)) {
        // Answering No to replacing an existing file shows a second message and imports nothing.
        if (m_dialogs.messageBox(QStringLiteral("Import File"), text(518), MessageIcon::Question,
                                 MessageButtons::YesNo)
            != DialogResult::Yes) {
            m_dialogs.messageBox(text(516), text(519), MessageIcon::Warning);
            return;
        }
    }
    if (!FileUtils::replaceFile(chosen, target)) {
        m_dialogs.warning(QStringLiteral("Import File"),
                          QStringLiteral("Unable to copy %1 into %2").arg(chosen, folder));
        return;
    }
    // The combos are refilled so the new sound appears, and each combo keeps its choice.
    fillSounds();
    updatePlay();

    const QString language = m_session.primaryLanguage.toLower();
    // The notice is shown only while the pair's ImportFile setting is not True (in any case) and
    // the primary language is not one of the three listed. The setting is then saved as True, so
    // the notice appears once.
    if (m_session.setting(m_session.pairSection, QStringLiteral("ImportFile"))
                .compare(QStringLiteral("True"), Qt::CaseInsensitive)
            != 0
        && language != QLatin1String("chineses") && language != QLatin1String("chineset")
        && language != QLatin1String("greek")) {
        m_session.messageOkOnly = true;
        m_dialogs.messageWindow(m_session, text(516) + QLatin1Char('\n') + text(517));
        m_session.saveSetting(m_session.pairSection, QStringLiteral("ImportFile"),
                              QStringLiteral("True"));
    }
}

void frmOptionsUser::showDirection()
{
    const QString primary = m_session.primaryLanguage;
    const QString learning = m_session.learningLanguageTitle;
    // primaryFirst decides which language is shown on each side.
    ui->lblPrimary->setText(m_session.primaryFirst ? primary : learning);
    ui->lblSecondary->setText(m_session.primaryFirst ? learning : primary);
}

void frmOptionsUser::changeDirection()
{
    QString problem;
    if (!UserOptions::changeDirection(m_session, &problem)) {
        m_dialogs.warning(QStringLiteral("User Options"),
                          QStringLiteral("Unable to change the order of the languages.\n")
                              + problem);
        return;
    }
    // The labels are refreshed only when the change succeeded. The hook lets the caller update its
    // own display.
    showDirection();
    if (m_services.showLanguagePair)
        m_services.showLanguagePair();
}

void frmOptionsUser::resetTimeKeeping()
{
    const QString title = QStringLiteral("Reset Timekeeping");
    if (m_dialogs.messageBox(title,
                             QStringLiteral("Are you sure you want to reset the practice records "
                                            "to zero"),
                             MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    QString problem;
    // Each failure returns before the box is ticked; only Done enables timekeeping and refreshes.
    switch (UserOptions::resetTimeKeeping(m_session, m_dialogs, &problem)) {
    case UserOptions::ResetResult::CannotDelete:
        m_dialogs.warning(title,
                          QStringLiteral("Unable to delete the old timekeeping file. Please "
                                         "close Glossarion, reopen it and the click reset "
                                         "again"));
        return;
    case UserOptions::ResetResult::CannotCreate:
        m_dialogs.warning(title,
                          QStringLiteral("Unable to create the timekeeping file.\n") + problem);
        return;
    case UserOptions::ResetResult::Done:
        break;
    }
    ui->chkTKEnabled->setChecked(true);
    if (m_services.refreshTimeKeeping)
        m_services.refreshTimeKeeping();
    m_dialogs.information(title, QStringLiteral("Reset Complete & Timekeeping Enabled"));
}

UserOptions::Values frmOptionsUser::shown() const
{
    UserOptions::Values v;
    v.autoShuffle = ui->chkAutoShuffle->isChecked();
    // The radio buttons map back to 0, 1 or 2, the same index used when loading.
    v.showChoices = ui->optChoices_2->isChecked() ? 2 : ui->optChoices_1->isChecked() ? 1 : 0;
    // Index back to seconds: index 4 is 5 seconds.
    v.showChoicesTime = ui->cmbTime->currentIndex() + 1;
    v.showTips = ui->chkShowTips->isChecked();
    v.removeWord = ui->chkRemoveWord->isChecked();
    for (std::size_t i = 0; i < m_sounds.size(); ++i) {
        // The "none" entry is stored as "None" whatever the interface language shows.
        const int index = m_sounds[i]->currentIndex();
        // Index -1 (no selection) is stored as an empty string, and any real sound as its shown
        // name.
        v.sounds[i] = index == 0 ? None : index < 0 ? QString() : m_sounds[i]->currentText();
    }
    // The index equals the minutes.
    v.targetMinutes = ui->cmbMinutes->currentIndex();
    v.timeKeepingEnabled = ui->chkTKEnabled->isChecked();
    v.updateInterval = ui->cmbUpdates->currentText();
    return v;
}

void frmOptionsUser::closeTab()
{
    // m_closing makes the save happen once per window, even if another Close path runs afterwards.
    if (m_closing)
        return;
    const UserOptions::Values v = shown();
    UserOptions::saveGeneral(m_session, v);
    // The testing window is told the new choice mode only when it is the one that opened this
    // window.
    if (m_session.openedFrom == QLatin1String("testing") && m_services.testChoices)
        m_services.testChoices(v.showChoices, v.showChoicesTime);
    const int device = ui->cmbDevices->currentIndex();
    // -1 means no device is listed, and an unchanged index is not stored again.
    if (device >= 0 && device != m_deviceAtOpening) {
        QString problem;
        if (!MicrophoneChoice::store(m_session, device, &problem))
            m_dialogs.warning(QStringLiteral("Microphone Input"),
                              QStringLiteral("Unable to keep the microphone chosen.\n") + problem);
    }
    // openedFrom is reset so that the next opening does not take the printing or testing paths.
    m_session.openedFrom = QStringLiteral("options");
    m_closing = true;
    QDialog::done(QDialog::Accepted);
}

void frmOptionsUser::closeTimeKeeping()
{
    if (m_closing)
        return;
    // Only the minutes and the enabled box are saved here; the rest of the form is dropped.
    UserOptions::saveTimeKeeping(m_session, ui->cmbMinutes->currentIndex(),
                                 ui->chkTKEnabled->isChecked());
    if (m_services.refreshTimeKeeping)
        m_services.refreshTimeKeeping();
    // The shuffle label follows the box as it is ticked; this Close does not keep the box.
    if (m_services.showAutoShuffle)
        m_services.showAutoShuffle(UserOptions::read(m_session).autoShuffle);
    m_closing = true;
    QDialog::done(QDialog::Accepted);
}

void frmOptionsUser::reject()
{
    // Escape or the title-bar close goes through the current tab's Close. The timekeeping tab
    // saves only its own values, and every other tab saves the general options.
    if (ui->uniTab1->currentIndex() == TimeKeepingTab)
        closeTimeKeeping();
    else
        closeTab();
}
