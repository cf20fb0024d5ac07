#include "frmTest.h"
#include "ui_frmTest.h"

#include "AudioPlayer.h"
#include "DialogService.h"
#include "Session.h"
#include "StudyClock.h"
#include "TestMenus.h"
#include "WindowTexts.h"
#include "frmTip.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

namespace T = TestTypes;

frmTest::frmTest(Session &session, DialogService &dialogs, QWidget *mainWindow,
                 std::unique_ptr<TestPauses> pauses)
    : QMainWindow(nullptr)
    , ui(std::make_unique<Ui::frmTest>())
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
    m_tmrChoices = new QTimer(this);
    m_tmrChoices->setInterval(1000);
    connect(m_tmrChoices, &QTimer::timeout, this, &frmTest::choicesTick);
    m_tmrClickStop = new QTimer(this);
    m_tmrClickStop->setInterval(500);
    m_tmrClickStop->setSingleShot(true);
    connect(m_tmrClickStop, &QTimer::timeout, this, [this] {
        if (ui->CmdNext->isEnabled() && ui->CmdNext->isVisible())
            ui->CmdNext->setFocus();
    });

    connect(ui->cmdStart, &QPushButton::clicked, this, &frmTest::start);
    connect(ui->cmdClickStart, &QPushButton::clicked, this, &frmTest::start);
    connect(ui->CmdNext, &QPushButton::clicked, this, &frmTest::next);
    connect(ui->cmdAnswer, &QPushButton::clicked, this, &frmTest::showAnswer);
    connect(ui->cmdShowChoices, &QPushButton::clicked, this, &frmTest::showChoicesNow);
    connect(ui->cmdRepeat, &QPushButton::clicked, this, &frmTest::repeat);
    connect(ui->cmdHotlist, &QPushButton::clicked, this, &frmTest::hotlist);
    connect(ui->cmdRemoveWord, &QPushButton::clicked, this, &frmTest::removeWord);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmTest::closeClicked);
    connect(ui->mnuClose, &QAction::triggered, this, &frmTest::menuClose);
    for (int i = 0; i < TestEngine::WordsPerTest; ++i)
        connect(box(i), &QPushButton::clicked, this, [this, i] { choiceClicked(i); });
    TestMenus::connect(this, session, dialogs);

    // Initialize: the show-choices mode, then Load.
    load();
    const QString testing = session.pairSubSection(QStringLiteral("Testing"));
    const int mode = ChoiceCover::modeOf(
        session.setting(testing, QStringLiteral("ShowChoices"), QStringLiteral("0")));
    ui->lblChoiceMode->setText(QString::number(mode));
    ui->lblChoiceMode->hide();
    m_cover = ChoiceCover(
        session.setting(testing, QStringLiteral("ShowChoicesTime"), QStringLiteral("3")).toInt());
    showCover(mode != ChoiceCover::Visible);
    ui->lblMode->setText(mode == ChoiceCover::Countdown
                             ? ChoiceCover::countdownText(m_cover.showChoicesTime())
                             : mode == ChoiceCover::OnButton ? ChoiceCover::buttonText()
                                                             : QString());
    ui->cmdShowChoices->hide();
    ui->cmdRemoveWord->hide();
    ui->cmdRepeat->hide();
    ui->lblShowAnswer->hide();
    ui->lblAlternative->hide();
    ui->lblExplanation->hide();
    ui->lblWordCroatian->hide();
    ui->fraImage->hide();
    for (const char *name : { "imgCorrect_0", "imgCorrect_1", "imgWrong_0", "imgWrong_1",
                              "lblResult_0", "lblResult_1" })
        findChild<QWidget *>(QString::fromLatin1(name))->hide();
    ui->CmdNext->setEnabled(false);
    ui->cmdAnswer->setEnabled(false);
    ui->cmdHotlist->setEnabled(false);
    ui->fraChoice->setEnabled(false);
    SpecialFontRules::install(this, session);
    if (session.primaryLanguage.compare(QLatin1String("german"), Qt::CaseInsensitive) == 0) {
        QFont font = ui->cmdRepeat->font();
        font.setPointSize(8);
        ui->cmdRepeat->setFont(font);
    }
    m_view->setDefault(QStringLiteral("cmdStart"));
}

frmTest::~frmTest()
{
    // Unload: no test outlives its window.
    m_engine->run().testRunning = false;
    m_engine->run().currentRow = 0;
    AudioPlayer::shared().stopAll();
}

frmTest *frmTest::open(Session &session, DialogService &dialogs, QWidget *mainWindow,
                       std::unique_ptr<TestPauses> pauses)
{
    auto *window = new frmTest(session, dialogs, mainWindow, std::move(pauses)); // deletes on close
    window->showMaximized();
    return window;
}

QPushButton *frmTest::box(int index) const
{
    return findChild<QPushButton *>(QStringLiteral("cmdChoice_%1").arg(index));
}

void frmTest::load()
{
    Session &s = m_session;
    if (s.openedFrom == QLatin1String("test"))
        return;
    s.soundsEnabled = s.setting(s.userSection(QStringLiteral("General\\Sounds")),
                                QStringLiteral("Enabled"), QStringLiteral("0"));
    TestMenus::showSoundsState(this, s);
    s.menuRefreshNeeded = true;
    ui->lblWords->setText(QStringLiteral("\n*** ") + s.text(262) + QStringLiteral(" ***"));
    ui->cmdClickStart->show();
}

void frmTest::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The work of a new layout runs once the resize is over, so that messages and the tip
    // window do not open inside it.
    if (!m_layoutQueued) {
        m_layoutQueued = true;
        QTimer::singleShot(0, this, &frmTest::laidOut);
    }
}

void frmTest::laidOut()
{
    m_layoutQueued = false;
    Session &s = m_session;
    if (m_unloading)
        return;
    ui->cmdStart->setFocus();
    if (!m_engine->run().testRunning) {
        if (!m_engine->loadTest()) {
            // Nothing to test: back to the main window.
            m_view->showMainWindow();
            unload();
            return;
        }
        const QString tips = s.userSection(QStringLiteral("General\\Tips"));
        if (s.setting(tips, QStringLiteral("FirstTest"), QStringLiteral("0"))
            == QLatin1String("0")) {
            s.openedFrom = QStringLiteral("firsttest");
            frmTip tip(s, m_dialogs, this);
            tip.exec();
            s.saveSetting(tips, QStringLiteral("FirstTest"), QStringLiteral("1"));
            s.openedFrom.clear();
        }
        ui->lblWords->setText(QStringLiteral("*** Starting Round One ***"));
    }
}

void frmTest::showCover(bool covered)
{
    ui->fraCover->setVisible(covered);
    if (covered)
        ui->fraCover->raise();
}

void frmTest::applyChoiceMode()
{
    const int mode = ChoiceCover::modeOf(ui->lblChoiceMode->text());
    m_cover.apply(mode);
    showCover(m_cover.covered());
    ui->cmdClickStart->hide();
    if (mode == ChoiceCover::Visible) {
        ui->cmdShowChoices->hide();
        m_tmrChoices->stop();
        return;
    }
    ui->fraMode->show();
    ui->cmdShowChoices->show();
    ui->cmdShowChoices->setText(QStringLiteral("Show Choices &Now"));
    m_view->setDefault(QStringLiteral("cmdShowChoices"));
    ui->lblMode->setText(m_cover.label());
    if (m_cover.timerRunning())
        m_tmrChoices->start();
    else
        m_tmrChoices->stop();
}

void frmTest::start()
{
    TestRun &r = m_engine->run();
    if (r.testRunning && !r.nextRoundPending)
        return; // a round is under way
    m_clock->start();
    ui->fraImage->hide();
    applyChoiceMode();
    if (m_session.testType == T::HearWord)
        ui->lblWords->hide();
    r.nextRoundPending = false;
    m_boardAnswered = false;
    r.wordAnswered = false;
    r.testComplete = false;
    m_engine->startRound();
    ui->CmdNext->setFocus();
    for (int i = 0; i <= r.lastChoiceIndex; ++i)
        box(i)->setEnabled(true);
    ui->cmdClickStart->hide();
}

void frmTest::next()
{
    m_clock->noteActivity();
    TestRun &r = m_engine->run();
    r.wordAnswered = false;
    m_boardAnswered = false;
    applyChoiceMode();
    ui->fraChoice->setEnabled(true);
    m_tmrClickStop->start();
    ui->CmdNext->setEnabled(false);
    ui->lblAlternative->hide();
    ui->cmdRemoveWord->setEnabled(true);
    ui->cmdHotlist->setEnabled(true);
    ui->cmdAnswer->setEnabled(true);
    m_engine->showNextWord();
    if (m_session.testType == T::HearWord) {
        ui->fraImage->hide();
        ui->cmdRepeat->setEnabled(true);
    }
}

void frmTest::choiceClicked(int index)
{
    m_clock->noteActivity();
    TestRun &r = m_engine->run();
    if (r.wordAnswered) {
        m_dialogs.information(QStringLiteral("Word Already Answered"),
                              QStringLiteral("Click \" Next Word \" to continue"));
        return;
    }
    const QString caption = box(index)->text().trimmed();
    if (!r.testRunning) {
        m_dialogs.information(QStringLiteral("Error"),
                              QStringLiteral("Please click the start button to begin testing"));
        return;
    }
    if (caption.isEmpty() && !r.removeMode) {
        if (index != 0)
            m_dialogs.information(QStringLiteral("Error"),
                                  QStringLiteral("Select a box that contains a word"));
        else
            showAnswer();
        return;
    }
    r.givenAnswer = caption;
    r.wordAnswered = true;
    ui->cmdShowChoices->hide();
    m_tmrChoices->stop();
    m_cover.uncover();
    showCover(false);
    ui->cmdRepeat->setEnabled(true);
    m_boardAnswered = true;
    ui->cmdRemoveWord->setEnabled(false);
    m_engine->checkAnswer();
    if (m_unloading || r.testComplete)
        return;
    if (r.focusStartAfterAnswer) {
        r.focusStartAfterAnswer = false;
        ui->cmdStart->setFocus();
    } else {
        ui->CmdNext->setFocus();
    }
    ui->lblExplanation->hide();
}

void frmTest::showAnswer()
{
    TestRun &r = m_engine->run();
    if (!r.testRunning || r.wordAnswered)
        return;
    m_clock->noteActivity();
    ui->cmdRemoveWord->setEnabled(false);
    ui->cmdRepeat->setEnabled(true);
    r.wordAnswered = true;
    showCover(false);
    m_tmrChoices->stop();
    m_cover.uncover();
    r.givenAnswer = AnswerCheck::ShowAnswerSentinel;
    m_engine->checkAnswer();
    if (!m_unloading)
        ui->CmdNext->setFocus();
}

void frmTest::showChoicesNow()
{
    m_cover.uncover();
    m_tmrChoices->stop();
    ui->cmdShowChoices->hide();
    showCover(false);
}

void frmTest::choicesTick()
{
    const bool opened = m_cover.tick();
    ui->lblMode->setText(m_cover.label());
    if (opened) {
        showCover(false);
        ui->cmdShowChoices->hide();
        m_tmrChoices->stop();
    }
}

void frmTest::repeat()
{
    const TestRun &r = m_engine->run();
    if (m_view->tag(QStringLiteral("cmdRepeat")) == QLatin1String("no audio")) {
        m_dialogs.warning(QStringLiteral("Repeat Word"),
                          QStringLiteral("No audio found for this word"));
    } else if (r.nextRoundPending) {
        start();
    } else if (QFileInfo(r.playedAudioPath).isFile()) {
        AudioPlayer::shared().playQuick(r.playedAudioPath, false);
    }
}

void frmTest::hotlist()
{
    m_engine->addToHotlist();
    if (m_boardAnswered)
        ui->CmdNext->setFocus();
    else
        ui->cmdAnswer->setFocus();
    ui->cmdHotlist->setEnabled(false);
}

void frmTest::removeWord()
{
    TestRun &r = m_engine->run();
    if (!r.testRunning || r.wordAnswered || !m_engine->prepareRemoval(true))
        return;
    choiceClicked(0);
    if (r.removeMode) {
        // The answer was refused: nothing was removed.
        r.removeMode = false;
        return;
    }
    if (m_unloading)
        return;
    for (const char *name : { "lblResult_0", "lblResult_1" }) {
        auto *result = findChild<QLabel *>(QString::fromLatin1(name));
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

void frmTest::closeClicked()
{
    AudioPlayer::shared().stopAll();
    m_session.openedFrom = QStringLiteral("test");
    if (m_closing)
        return;
    m_closing = true;
    const bool closed = m_engine->closeTest();
    TestMenus::saveSoundsState(m_session);
    // Kept open: the next close asks again.
    if (!closed)
        m_closing = false;
}

void frmTest::menuClose()
{
    // File > Close closes the test as the Close button does.
    closeClicked();
}

void frmTest::unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    m_clock->stop();
    m_tmrChoices->stop();
    m_tmrClickStop->stop();
    close();
}

void frmTest::closeEvent(QCloseEvent *event)
{
    if (m_unloading) {
        event->accept();
        return;
    }
    // The close box asks as the Close button does.
    event->ignore();
    QTimer::singleShot(0, this, &frmTest::closeClicked);
}

void frmTest::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_closing = false;
}

void frmTest::keyPressEvent(QKeyEvent *event)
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
