/*
 * The type-the-answer test window, built on TestWindow and its engine. The constructor translates
 * captions, fills the special-character panel and disables input; the words themselves are loaded
 * later by activated(), which event() queues when the window is shown or activated. start() opens
 * a round and enables typing. enter() locks the field and hands the trimmed text to checkAnswer(),
 * and next() asks the engine for a word and unlocks the field. The field's read-only state is the
 * shared signal that an answer was given: it gates both the Enter button and the special
 * characters.
 */
#include "study/testing/ui/frmTestTypeAnswer.h"
#include "ui_frmTestTypeAnswer.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/ExtraCharacters.h"
#include "core/ui/WindowTexts.h"
#include "core/ui/frmWarning.h"
#include "study/testing/ui/TestMenus.h"
#include "study/ui/StudyClock.h"

#include <QTimer>

frmTestTypeAnswer::frmTestTypeAnswer(Session &session, DialogService &dialogs, QWidget *mainWindow,
                                     std::unique_ptr<TestPauses> pauses)
    : TestWindow(session, dialogs, std::move(pauses), RemovalTitles::Plain)
    , ui(std::make_unique<Ui::frmTestTypeAnswer>())
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    setUpTest(mainWindow);

    connect(ui->cmdEnter, &QPushButton::clicked, this, &frmTestTypeAnswer::enter);
    // textChanged also fires on clear() and setText(), but Enter is re-enabled only while the
    // field is writable, so it stays disabled after an answer.
    connect(ui->txtTypeAnswer, &QLineEdit::textChanged, this, [this] {
        if (!ui->txtTypeAnswer->isReadOnly())
            ui->cmdEnter->setEnabled(true);
    });
    // textEdited fires only on the learner's own edits, so only typing counts as activity on the
    // clock.
    connect(ui->txtTypeAnswer, &QLineEdit::textEdited, this, [this] { clock()->noteActivity(); });
    // The buttons are found by the object names cmdSC_i; each lambda captures its own index.
    for (int i = 0; i < ExtraCharacters::maxCharacters; ++i)
        connect(specialButton(i), &QPushButton::clicked, this, [this, i] { specialCharacter(i); });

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
    loadSoundsState();
    // The field reads right to left when either the learned language or the primary language is
    // Arabic.
    if (session.arabicLearning)
        ui->txtTypeAnswer->setLayoutDirection(Qt::RightToLeft);
    if (session.primaryLanguage.compare(QLatin1String("arabic"), Qt::CaseInsensitive) == 0)
        ui->txtTypeAnswer->setLayoutDirection(Qt::RightToLeft);

    // Enter, the field and the special characters stay disabled until start().
    ui->cmdEnter->setEnabled(false);
    ui->txtTypeAnswer->setEnabled(false);
    ui->fraSpecialCharacters->setEnabled(false);
    finishSetUp();

    // The keyboard warning once the window is up.
    QTimer::singleShot(0, this, &frmTestTypeAnswer::keyboardWarning);
}

frmTestTypeAnswer::~frmTestTypeAnswer() = default;

frmTestTypeAnswer *frmTestTypeAnswer::open(Session &session, DialogService &dialogs,
                                           QWidget *mainWindow, std::unique_ptr<TestPauses> pauses)
{
    return openMaximized<frmTestTypeAnswer>(session, dialogs, mainWindow, std::move(pauses));
}

void frmTestTypeAnswer::applyTexts()
{
    const Session &s = session();
    // An English interface keeps the captions from the form. Otherwise each caption is replaced
    // only when its text exists, and the leading "&" makes its first letter the shortcut key.
    if (s.englishInterface())
        return;
    // A menu name with no matching child is skipped, because findChild() returns null.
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
    // cmdHotlist takes no interface text: the engine gives it its caption for every word.
    WindowTexts::apply(this, s,
                       { { QStringLiteral("CmdNext"), 174 },
                         { QStringLiteral("cmdAnswer"), 252 },
                         { QStringLiteral("cmdEnter"), 105 },
                         { QStringLiteral("cmdStart"), 348 },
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
    const ExtraCharacters::List list = ExtraCharacters::load(session());
    // When the list reports a problem, its message is shown and the buttons stay unfilled.
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < ExtraCharacters::maxCharacters; ++i)
        buttons << specialButton(i);
    if (!list.problem.isEmpty()) {
        dialogs().messageBox(QStringLiteral("Glossarion"), list.problem, MessageIcon::None,
                             MessageButtons::Ok);
        return;
    }
    ExtraCharacters::fillButtons(buttons, list.characters);
}

void frmTestTypeAnswer::keyboardWarning()
{
    Session &s = session();
    // The warning appears only for a non-Latin script, and not once the pair's Keyboard setting
    // reads "true" in any letter case.
    if (!s.nonLatinScript || isUnloading())
        return;
    if (s.setting(s.pairSection, QStringLiteral("Keyboard"))
            .compare(QLatin1String("true"), Qt::CaseInsensitive)
        == 0)
        return;
    // warningKind tells frmWarning which warning to show.
    s.warningKind = QStringLiteral("keyboard");
    frmWarning warning(s, this);
    warning.exec();
}

bool frmTestTypeAnswer::event(QEvent *event)
{
    // The base class handles the event first. Show and activation can each queue activated() more
    // than once, so activated() guards against repeats.
    const bool handled = QMainWindow::event(event);
    // The test words are loaded when the window becomes active, and once it is shown in case the
    // desktop does not activate it.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        QTimer::singleShot(0, this, &frmTestTypeAnswer::activated);
    return handled;
}

void frmTestTypeAnswer::activated()
{
    // m_loadFailed stops a later activation from loading again while the window unloads after a
    // failed load.
    if (isUnloading() || m_loadFailed || engine().run().testRunning)
        return;
    if (!engine().loadTest()) {
        m_loadFailed = true;
        view().showMainWindow();
        unload();
    }
}

void frmTestTypeAnswer::start()
{
    TestRun &r = engine().run();
    // The same guard as in the multiple-choice window: nothing happens mid-round, and the next
    // round starts only while nextRoundPending is set.
    if (r.testRunning && !r.nextRoundPending)
        return;
    r.nextRoundPending = false;
    engine().startRound();
    clock()->start();
    r.wordAnswered = false;
    ui->txtTypeAnswer->setEnabled(true);
    ui->txtTypeAnswer->setFocus();
    ui->cmdEnter->setEnabled(true);
    view().setDefault(QStringLiteral("cmdEnter"));
    r.testComplete = false;
}

void frmTestTypeAnswer::enter()
{
    if (!acceptsAnswer())
        return;
    TestRun &r = engine().run();
    // Input that is blank after trimming counts as Show Answer, and wordAnswered is cleared again
    // before showAnswer() runs.
    r.wordAnswered = true;
    const QString typed = ui->txtTypeAnswer->text().trimmed();
    if (typed.isEmpty()) {
        r.wordAnswered = false;
        showAnswer();
        view().setDefault(QStringLiteral("CmdNext"));
        return;
    }
    // The field is made read-only, not disabled, so the typed text stays readable and the
    // textChanged handler does not re-enable Enter.
    ui->txtTypeAnswer->setReadOnly(true);
    ui->fraSpecialCharacters->setEnabled(false);
    ui->lblAlternative->hide();
    r.givenAnswer = typed;
    ui->cmdRepeat->hide();
    if (r.testRunning) {
        ui->cmdEnter->setEnabled(false);
        view().setDefault(QStringLiteral("CmdNext"));
    }
    // repaint() draws the locked field at once, before checkAnswer() runs.
    repaint();
    // removeMode is read before checkAnswer(), so Repeat comes back afterwards only when this
    // answer was not given for a removal.
    const bool removal = r.removeMode;
    checkAnswer();
    // checkAnswer() may unload the window, and then no control is touched.
    if (isUnloading())
        return;
    ui->cmdRepeat->setVisible(!removal);
    ui->cmdRemoveWord->setEnabled(false);
}

void frmTestTypeAnswer::showAnswer()
{
    if (!acceptsAnswer())
        return;
    ui->fraSpecialCharacters->setEnabled(false);
    ui->cmdEnter->setEnabled(false);
    ui->txtTypeAnswer->setReadOnly(true);
    checkShownAnswer();
}

void frmTestTypeAnswer::next()
{
    clock()->noteActivity();
    ui->cmdRemoveWord->setEnabled(true);
    engine().showNextWord();
    engine().run().wordAnswered = false;
    ui->fraSpecialCharacters->setEnabled(true);
    ui->CmdNext->setEnabled(false);
    ui->cmdEnter->setEnabled(true);
    view().setDefault(QStringLiteral("cmdEnter"));
    // The field is cleared while still read-only and only then made writable.
    ui->txtTypeAnswer->clear();
    ui->txtTypeAnswer->setReadOnly(false);
    ui->txtTypeAnswer->setFocus();
    ui->cmdRepeat->hide();
}

void frmTestTypeAnswer::specialCharacter(int index)
{
    // Once the answer is given the field is read-only, so the special buttons no longer insert
    // anything.
    if (ui->txtTypeAnswer->isReadOnly())
        return;
    ExtraCharacters::insert(ui->txtTypeAnswer, specialButton(index)->text());
}

void frmTestTypeAnswer::answerForRemoval()
{
    // A removal is answered through enter(), so the typed text goes through the same path as a
    // normal answer.
    enter();
}

bool frmTestTypeAnswer::endTest()
{
    // The sound state is saved and a menu refresh is requested before the engine closes the test;
    // closeTest()'s result is returned.
    TestMenus::saveSoundsState(session());
    session().menuRefreshNeeded = true;
    return engine().closeTest();
}
