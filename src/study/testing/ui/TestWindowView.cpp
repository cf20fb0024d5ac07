#include "study/testing/ui/TestWindowView.h"

#include "core/session/Session.h"
#include "core/ui/PictureDisplay.h"
#include "core/ui/WindowTexts.h"
#include "study/testing/ui/frmMessageTest.h"
#include "study/testing/ui/frmRemoveConfirm.h"
#include "study/timekeeping/TimeKeeping.h"
#include "study/ui/StudyClock.h"
#include "study/ui/TimeKeeperPanel.h"
#include "words/CategoryLayout.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSizePolicy>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

TestWindowView::TestWindowView(QWidget *window, Session &session, DialogService &dialogs,
                               QWidget *mainWindow, StudyClock *clock)
    : m_window(window)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_mainWindow(mainWindow)
    , m_clock(clock)
{
    // What comes and goes with each word keeps its place while hidden, so that the board and the
    // buttons stay where they are from one word to the next.
    static const char *const changing[] = {
        "lblWords",    "fraImage",    "lblShowAnswer", "lblAlternative",  "lblExplanation",
        "lblResult_0", "lblResult_1", "imgCorrect_0",  "imgCorrect_1",    "imgWrong_0",
        "imgWrong_1",  "cmdRepeat",   "cmdRemoveWord", "lblClockStopped",
    };
    for (const char *name : changing)
        if (QWidget *w = widget(QLatin1String(name))) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
    // Repeat shows a caption or a picture (setGraphicalStyle): it is as high as the higher of
    // the two from the start, so that its row does not grow when the picture comes.
    if (auto *repeat = m_window->findChild<QAbstractButton *>(QStringLiteral("cmdRepeat"))) {
        const int plain = repeat->sizeHint().height();
        repeat->setIcon(graphicalIcon());
        const int graphical = repeat->sizeHint().height();
        repeat->setIcon(QIcon());
        repeat->setMinimumHeight(std::max(plain, graphical));
    }
}

QIcon TestWindowView::graphicalIcon() const
{
    return m_window->style()->standardIcon(QStyle::SP_MediaVolumeMuted);
}

QObject *TestWindowView::find(const QString &element) const
{
    if (QWidget *w = m_window->findChild<QWidget *>(element))
        return w;
    return m_window->findChild<QAction *>(element);
}

QWidget *TestWindowView::widget(const QString &element) const
{
    return m_window->findChild<QWidget *>(element);
}

int TestWindowView::pixels(int twips) const
{
    return qRound(twips * m_window->logicalDpiX() / 1440.0);
}

QAbstractButton *TestWindowView::defaultButton() const
{
    return m_default.isEmpty() ? nullptr : m_window->findChild<QAbstractButton *>(m_default);
}

namespace {

// The choice boxes show words: an "&" in a word is shown, not taken as the box's Alt key.
bool isChoiceBox(const QString &element)
{
    return element.startsWith(QLatin1String("cmdChoice_"));
}

} // namespace

void TestWindowView::setText(const QString &element, const QString &text)
{
    if (auto *edit = m_window->findChild<QLineEdit *>(element))
        edit->setText(text);
    else if (QObject *object = find(element)) {
        // A caption set while the test runs ("&End Test") must not take the mnemonic of a
        // button already on the window ("&Enter").
        WindowTexts::setCaption(object,
                                isChoiceBox(element) ? WindowTexts::nameAsCaption(text)
                                    : qobject_cast<QAbstractButton *>(object)
                                    ? WindowTexts::withFreeMnemonic(m_window, object, text)
                                    : text);
        if (auto *box = qobject_cast<QWidget *>(object); box && isChoiceBox(element))
            nameChoiceBox(box);
    }
}

void TestWindowView::nameChoiceBox(QWidget *box)
{
    // A box with a word is read by its word; an empty one needs a name of its own.
    const QString word = box->property("text").toString().trimmed();
    const int number = box->objectName().section(QLatin1Char('_'), 1).toInt() + 1;
    box->setAccessibleName(word.isEmpty() ? QStringLiteral("Empty box %1").arg(number) : QString());
}

QString TestWindowView::text(const QString &element) const
{
    if (QObject *object = find(element)) {
        if (auto *menu = qobject_cast<QMenu *>(object))
            return menu->title();
        const QString text = object->property("text").toString();
        return isChoiceBox(element) ? QString(text).replace(QLatin1String("&&"), QLatin1String("&"))
                                    : text;
    }
    return QString();
}

void TestWindowView::setVisible(const QString &element, bool visible)
{
    if (QObject *object = find(element)) {
        if (auto *menu = qobject_cast<QMenu *>(object))
            menu->menuAction()->setVisible(visible);
        else if (auto *w = qobject_cast<QWidget *>(object))
            w->setVisible(visible);
        else if (auto *action = qobject_cast<QAction *>(object))
            action->setVisible(visible);
    }
}

void TestWindowView::setEnabled(const QString &element, bool enabled)
{
    if (QObject *object = find(element)) {
        if (auto *menu = qobject_cast<QMenu *>(object))
            menu->menuAction()->setEnabled(enabled);
        else if (auto *w = qobject_cast<QWidget *>(object))
            w->setEnabled(enabled);
        else if (auto *action = qobject_cast<QAction *>(object))
            action->setEnabled(enabled);
    }
    if (enabled && element == m_pendingFocus)
        setFocus(element);
}

void TestWindowView::setDefault(const QString &element)
{
    if (auto *old = qobject_cast<QPushButton *>(defaultButton()))
        old->setDefault(false);
    m_default = element;
    if (auto *button = m_window->findChild<QPushButton *>(element))
        button->setDefault(true);
}

void TestWindowView::setFocus(const QString &element)
{
    // A disabled control takes the focus when it is enabled; until then the focus stays where it
    // is.
    QWidget *w = widget(element);
    if (!w)
        return;
    if (!w->isEnabled()) {
        m_pendingFocus = element;
        return;
    }
    m_pendingFocus.clear();
    w->setFocus();
}

void TestWindowView::setToolTip(const QString &element, const QString &text)
{
    if (QWidget *w = widget(element))
        w->setToolTip(text);
}

void TestWindowView::setAccessibleName(const QString &element, const QString &text)
{
    if (QWidget *w = widget(element))
        w->setAccessibleName(text);
}

void TestWindowView::setTag(const QString &element, const QString &tag)
{
    if (QObject *object = find(element))
        object->setProperty("tag", tag);
}

QString TestWindowView::tag(const QString &element) const
{
    const QObject *object = find(element);
    return object ? object->property("tag").toString() : QString();
}

void TestWindowView::setLocked(const QString &element, bool locked)
{
    if (auto *edit = m_window->findChild<QLineEdit *>(element))
        edit->setReadOnly(locked);
}

void TestWindowView::setGeometryTwips(const QString &element, int top, int height, int width)
{
    // The windows are laid out by layouts: heights and widths become the control's least size,
    // and the layouts place it.
    Q_UNUSED(top)
    QWidget *w = widget(element);
    if (!w)
        return;
    if (height >= 0)
        w->setMinimumHeight(pixels(height));
    if (width >= 0)
        w->setMinimumWidth(pixels(width));
}

void TestWindowView::setGraphicalStyle(const QString &element, bool graphical)
{
    auto *button = m_window->findChild<QAbstractButton *>(element);
    if (!button)
        return;
    // The caption of the standard style is kept while the picture is shown.
    if (graphical) {
        if (!button->property("graphical").toBool())
            button->setProperty("caption", button->text());
        button->setIcon(graphicalIcon());
    } else {
        button->setIcon(QIcon());
        if (button->property("graphical").toBool())
            button->setText(button->property("caption").toString());
    }
    button->setProperty("graphical", graphical);
}

void TestWindowView::showPicture(const QString &pictureName, const QString &archiveName)
{
    PictureDisplay::show(m_window, m_session, pictureName, archiveName);
}

void TestWindowView::repaint()
{
    m_window->repaint();
}

bool TestWindowView::askTestMessage(const QString &text, bool okOnly)
{
    m_session.messageOkOnly = okOnly;
    // A question closed without Yes or No (Escape, the close box) is a No, whatever an earlier
    // message window left in dialogAnswer.
    if (!okOnly)
        m_session.dialogAnswer = false;
    frmMessageTest message(m_session, m_window);
    message.setMessage(text);
    message.exec();
    m_session.messageOkOnly = false;
    return m_session.dialogAnswer;
}

bool TestWindowView::confirmRemoval(const QString &titlePrimary, const QString &primary,
                                    const QString &titleSecondary, const QString &secondary)
{
    frmRemoveConfirm confirm(m_session, m_window);
    confirm.setWord(titlePrimary, primary, titleSecondary, secondary);
    confirm.exec();
    return !m_session.dialogAnswer;
}

void TestWindowView::stopClock()
{
    if (m_clock)
        m_clock->stop();
}

void TestWindowView::noteActivity()
{
    if (m_clock)
        m_clock->noteActivity();
}

void TestWindowView::addStudyTime(int sessionValue)
{
    if (m_mainWindow)
        if (auto *panel = m_mainWindow->findChild<TimeKeeperPanel *>()) {
            panel->addStudyTime(sessionValue);
            return;
        }
    TimeKeeping(m_session, m_dialogs).addStudyTime(sessionValue);
}

void TestWindowView::mainWindowBanked(int row)
{
    auto *grid = m_mainWindow
        ? m_mainWindow->findChild<QTableWidget *>(QStringLiteral("FlxSubjects"))
        : nullptr;
    if (!grid || row < 1 || row >= grid->rowCount())
        return;
    if (QTableWidgetItem *item = grid->item(row, 3))
        item->setText(QString::number(item->text().toInt() + 1));
}

void TestWindowView::mainWindowHotList(int words)
{
    auto *grid = m_mainWindow
        ? m_mainWindow->findChild<QTableWidget *>(QStringLiteral("FlxSubjects"))
        : nullptr;
    const int row = CategoryLayout::HotList;
    if (!grid || row >= grid->rowCount())
        return;
    for (int column : { 1, 2 })
        if (QTableWidgetItem *item = grid->item(row, column))
            item->setText(QString::number(words));
}

void TestWindowView::showMainWindow()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void TestWindowView::unloadWindow()
{
    if (unload)
        unload();
}
