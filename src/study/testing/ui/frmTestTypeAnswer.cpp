#include "frmTestTypeAnswer.h"
#include "ui_frmTestTypeAnswer.h"

#include "AudioPlayer.h"
#include "DialogService.h"
#include "Session.h"
#include "SpecialCharacters.h"
#include "StudyClock.h"
#include "TestMenus.h"
#include "WindowTexts.h"
#include "frmWarning.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

frmTestTypeAnswer::frmTestTypeAnswer(Session &session, DialogService &dialogs, QWidget *mainWindow,
                                     std::unique_ptr<TestPauses> pauses)
    : QMainWindow(nullptr)
    , ui(std::make_unique<Ui::frmTestTypeAnswer>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_pauses(pauses ? std::move(pauses) : std::make_unique<EventLoopPauses>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_clock = new StudyClock(session, this, StudyClock::testIdleLimit(session));
    m_view = std::make_unique<TestWindowView>(this, session, dialogs, mainWindow, m_clock);
    m_view->unload = [this] { unload(); };
    m_engine = std::make_unique<TestEngine>(session, dialogs, *m_view, *m_pauses);

    ui->lblClockStopped->hide();
    connect(m_clock, &StudyClock::idleChanged, ui->lblClockStopped, &QWidget::setVisible);
    connect(ui->cmdStart, &QPushButton::clicked, this, &frmTestTypeAnswer::start);
    connect(ui->cmdEnter, &QPushButton::clicked, this, &frmTestTypeAnswer::enter);
    connect(ui->cmdAnswer, &QPushButton::clicked, this, &frmTestTypeAnswer::showAnswer);
    connect(ui->CmdNext, &QPushButton::clicked, this, &frmTestTypeAnswer::next);
    connect(ui->cmdRepeat, &QPushButton::clicked, this, &frmTestTypeAnswer::repeat);
    connect(ui->cmdHotlist, &QPushButton::clicked, this, &frmTestTypeAnswer::hotlist);
    connect(ui->cmdRemoveWord, &QPushButton::clicked, this, &frmTestTypeAnswer::removeWord);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmTestTypeAnswer::closeClicked);
    connect(ui->mnuClose, &QAction::triggered, this, &frmTestTypeAnswer::closeClicked);
    connect(ui->txtTypeAnswer, &QLineEdit::textChanged, this, [this] {
        if (!ui->txtTypeAnswer->isReadOnly())
            ui->cmdEnter->setEnabled(true);
    });
    connect(ui->txtTypeAnswer, &QLineEdit::textEdited, this, [this] { m_clock->noteActivity(); });
    for (int i = 0; i < SpecialCharacters::maxCharacters; ++i)
        connect(specialButton(i), &QPushButton::clicked, this, [this, i] { specialCharacter(i); });
    TestMenus::connect(this, session, dialogs);

    // Initialize.
    applyTexts();
    ui->lblCategory->setText(session.currentCategoryTitle);

    // Load.
    setWindowTitle(
        QStringLiteral("Glossarion - ")
        + (session.text(295).isEmpty() ? QStringLiteral("Type Answer") : session.text(295)));
    ui->lblWait->hide();
    if (session.accentedLearning)
        loadSpecialCharacters();
    else
        ui->fraSpecialCharacters->hide();
    ui->lblWords->setText(QStringLiteral("\n*** ")
                          + (session.text(262).isEmpty()
                                 ? QStringLiteral("Click Start Test to begin")
                                 : session.text(262))
                          + QStringLiteral(" ***"));
    session.menuRefreshNeeded = true;
    session.soundsEnabled = session.setting(session.userSection(QStringLiteral("General\\Sounds")),
                                            QStringLiteral("Enabled"), QStringLiteral("0"));
    TestMenus::showSoundsState(this, session);
    if (session.arabicLearning)
        ui->txtTypeAnswer->setLayoutDirection(Qt::RightToLeft);
    if (session.primaryLanguage.compare(QLatin1String("arabic"), Qt::CaseInsensitive) == 0)
        ui->txtTypeAnswer->setLayoutDirection(Qt::RightToLeft);

    ui->cmdRemoveWord->hide();
    ui->cmdRepeat->hide();
    ui->lblShowAnswer->hide();
    ui->lblAlternative->hide();
    ui->lblExplanation->hide();
    ui->fraImage->hide();
    for (const char *name : { "imgCorrect_0", "imgCorrect_1", "imgWrong_0", "imgWrong_1",
                              "lblResult_0", "lblResult_1" })
        findChild<QWidget *>(QString::fromLatin1(name))->hide();
    ui->CmdNext->setEnabled(false);
    ui->cmdEnter->setEnabled(false);
    ui->cmdAnswer->setEnabled(false);
    ui->cmdHotlist->setEnabled(false);
    ui->txtTypeAnswer->setEnabled(false);
    ui->fraSpecialCharacters->setEnabled(false);
    SpecialFontRules::install(this, session);
    m_view->setDefault(QStringLiteral("cmdStart"));

    // The keyboard warning once the window is up.
    QTimer::singleShot(0, this, &frmTestTypeAnswer::keyboardWarning);
}

frmTestTypeAnswer::~frmTestTypeAnswer()
{
    m_engine->run().testRunning = false;
    m_engine->run().currentRow = 0;
    AudioPlayer::shared().stopAll();
}

frmTestTypeAnswer *frmTestTypeAnswer::open(Session &session, DialogService &dialogs,
                                           QWidget *mainWindow, std::unique_ptr<TestPauses> pauses)
{
    auto *window = new frmTestTypeAnswer(session, dialogs, mainWindow,
                                         std::move(pauses)); // deletes itself on close
    window->showMaximized();
    return window;
}

void frmTestTypeAnswer::applyTexts()
{
    const Session &s = m_session;
    if (s.englishInterface())
        return;
    auto menu = [&](const char *name, int id) {
        if (!s.text(id).isEmpty())
            if (QObject *o = findChild<QObject *>(QString::fromLatin1(name)))
                WindowTexts::setCaption(o, QStringLiteral("&") + s.text(id));
    };
    menu("mnuFile", 112);
    menu("mnuClose", 62);
    menu("mnuVolume", 313);
    menu("mnuSounds", 500);
    menu("mnuSoundsEnabled", 520);
    menu("mnuSoundsDisabled", 284);
    menu("mnuHelp", 132);
    menu("mnuContents", 72);
    menu("mnuWebsite", 323);
    if (!s.text(7).isEmpty())
        ui->mnuAbout->setText(QStringLiteral("&") + s.text(7) + QStringLiteral(" Glossarion"));
    WindowTexts::apply(this, s,
                       { { QStringLiteral("CmdNext"), 174 },
                         { QStringLiteral("cmdAnswer"), 252 },
                         { QStringLiteral("cmdEnter"), 105 },
                         { QStringLiteral("cmdStart"), 348 },
                         { QStringLiteral("cmdHotlist"), 9 },
                         { QStringLiteral("cmdClose"), 62 },
                         { QStringLiteral("lblBankedStatusLabel"), 80 },
                         { QStringLiteral("Label1_0"), 240 },
                         { QStringLiteral("Label1_1"), 330 },
                         { QStringLiteral("Label1_2"), 77 },
                         { QStringLiteral("Label1_3"), 139 },
                         { QStringLiteral("Label1_4"), 330 },
                         { QStringLiteral("Label1_5"), 249 },
                         { QStringLiteral("Label1_6"), 241 },
                         { QStringLiteral("Label1_7"), 328 },
                         { QStringLiteral("lblSpecialCharacters"), 366 } });
}

QPushButton *frmTestTypeAnswer::specialButton(int index) const
{
    return findChild<QPushButton *>(QStringLiteral("cmdSC_%1").arg(index));
}

void frmTestTypeAnswer::loadSpecialCharacters()
{
    const SpecialCharacters::List list = SpecialCharacters::load(m_session);
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < SpecialCharacters::maxCharacters; ++i)
        buttons << specialButton(i);
    if (!list.problem.isEmpty()) {
        m_dialogs.messageBox(QStringLiteral("Glossarion"), list.problem, MessageIcon::None,
                             MessageButtons::Ok);
        return;
    }
    SpecialCharacters::fillButtons(buttons, list.characters);
}

void frmTestTypeAnswer::keyboardWarning()
{
    Session &s = m_session;
    if (!s.nonLatinScript || m_unloading)
        return;
    if (s.setting(s.pairSection, QStringLiteral("Keyboard"))
            .compare(QLatin1String("true"), Qt::CaseInsensitive)
        == 0)
        return;
    s.warningKind = QStringLiteral("keyboard");
    frmWarning warning(s, this);
    warning.exec();
}

bool frmTestTypeAnswer::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // The test words are loaded when the window becomes active, and once it is shown in case the
    // desktop does not activate it.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &frmTestTypeAnswer::activated);
    return handled;
}

void frmTestTypeAnswer::activated()
{
    if (m_unloading || m_loadFailed || m_engine->run().testRunning)
        return;
    if (!m_engine->loadTest()) {
        m_loadFailed = true;
        m_view->showMainWindow();
        unload();
    }
}

void frmTestTypeAnswer::start()
{
    TestRun &r = m_engine->run();
    if (r.testRunning && !r.nextRoundPending)
        return;
    r.nextRoundPending = false;
    m_engine->startRound();
    m_clock->start();
    r.wordAnswered = false;
    ui->txtTypeAnswer->setEnabled(true);
    ui->txtTypeAnswer->setFocus();
    ui->cmdEnter->setEnabled(true);
    m_view->setDefault(QStringLiteral("cmdEnter"));
    r.testComplete = false;
}

void frmTestTypeAnswer::enter()
{
    TestRun &r = m_engine->run();
    if (!r.testRunning || r.wordAnswered)
        return;
    m_clock->noteActivity();
    r.wordAnswered = true;
    const QString typed = ui->txtTypeAnswer->text().trimmed();
    if (typed.isEmpty()) {
        r.wordAnswered = false;
        showAnswer();
        m_view->setDefault(QStringLiteral("CmdNext"));
        return;
    }
    ui->txtTypeAnswer->setReadOnly(true);
    ui->fraSpecialCharacters->setEnabled(false);
    ui->lblAlternative->hide();
    r.givenAnswer = typed;
    ui->cmdRepeat->hide();
    if (r.testRunning) {
        ui->cmdEnter->setEnabled(false);
        m_view->setDefault(QStringLiteral("CmdNext"));
    }
    repaint();
    const bool removal = r.removeMode;
    m_engine->checkAnswer();
    if (m_unloading)
        return;
    ui->cmdRepeat->setVisible(!removal);
    ui->cmdRemoveWord->setEnabled(false);
}

void frmTestTypeAnswer::showAnswer()
{
    TestRun &r = m_engine->run();
    if (!r.testRunning || r.wordAnswered)
        return;
    m_clock->noteActivity();
    ui->fraSpecialCharacters->setEnabled(false);
    ui->cmdEnter->setEnabled(false);
    ui->txtTypeAnswer->setReadOnly(true);
    r.wordAnswered = true;
    r.givenAnswer = AnswerCheck::ShowAnswerSentinel;
    m_engine->checkAnswer();
}

void frmTestTypeAnswer::next()
{
    m_clock->noteActivity();
    ui->cmdRemoveWord->setEnabled(true);
    m_engine->showNextWord();
    m_engine->run().wordAnswered = false;
    ui->fraSpecialCharacters->setEnabled(true);
    ui->CmdNext->setEnabled(false);
    ui->cmdEnter->setEnabled(true);
    m_view->setDefault(QStringLiteral("cmdEnter"));
    ui->txtTypeAnswer->clear();
    ui->txtTypeAnswer->setReadOnly(false);
    ui->txtTypeAnswer->setFocus();
    ui->cmdRepeat->hide();
}

void frmTestTypeAnswer::specialCharacter(int index)
{
    if (ui->txtTypeAnswer->isReadOnly())
        return;
    SpecialCharacters::insert(ui->txtTypeAnswer, specialButton(index)->text());
}

void frmTestTypeAnswer::repeat()
{
    const TestRun &r = m_engine->run();
    if (m_view->tag(QStringLiteral("cmdRepeat")) == QLatin1String("no audio"))
        m_dialogs.warning(QStringLiteral("Repeat Word"),
                          QStringLiteral("No audio found for this word"));
    else if (QFileInfo(r.playedAudioPath).isFile())
        AudioPlayer::shared().playQuick(r.playedAudioPath, false);
}

void frmTestTypeAnswer::hotlist()
{
    m_engine->addToHotlist();
    if (m_engine->run().wordAnswered)
        ui->CmdNext->setFocus();
    else
        ui->cmdAnswer->setFocus();
    ui->cmdHotlist->setEnabled(false);
}

void frmTestTypeAnswer::removeWord()
{
    TestRun &r = m_engine->run();
    if (!r.testRunning || r.wordAnswered || !m_engine->prepareRemoval(false))
        return;
    enter();
    if (r.removeMode) {
        r.removeMode = false;
        return;
    }
    if (m_unloading)
        return;
    for (QLabel *result : { ui->lblResult_0, ui->lblResult_1 }) {
        result->setText(QStringLiteral("Word Removed"));
        result->show();
    }
    ui->imgCorrect_0->hide();
    ui->imgCorrect_1->hide();
    ui->cmdRemoveWord->setEnabled(false);
    ui->cmdRepeat->setEnabled(false);
    ui->cmdHotlist->setEnabled(false);
    ui->cmdAnswer->setEnabled(false);
}

void frmTestTypeAnswer::closeClicked()
{
    AudioPlayer::shared().stopAll();
    m_session.openedFrom = QStringLiteral("test");
    if (m_closing)
        return;
    m_closing = true;
    TestMenus::saveSoundsState(m_session);
    m_session.menuRefreshNeeded = true;
    if (!m_engine->closeTest())
        m_closing = false;
}

void frmTestTypeAnswer::unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    m_clock->stop();
    close();
}

void frmTestTypeAnswer::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    event->ignore();
    QTimer::singleShot(0, this, &frmTestTypeAnswer::closeClicked);
}

void frmTestTypeAnswer::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_closing = false;
}

void frmTestTypeAnswer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QAbstractButton *button = m_view->defaultButton();
        if (button && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}
