/*
 * A modal dialog that shows every listed category's name in a box, each with a choice between
 * words and phrases, and writes all names and kinds to the cats table on Apply. An event filter on
 * the boxes remembers a box's text when it gets the focus and checks the box when the focus leaves
 * it. A blank name is refused, and a name another box already has is replaced by the remembered
 * text. m_refused keeps a refocused box from overwriting the remembered text, and m_unchecked lets
 * one box skip a single check on leaving. Apply checks all names together, asks for confirmation,
 * writes, and flags the menus for refresh.
 */
#include "words/ui/frmRenameAll.h"
#include "ui_frmRenameAll.h"

#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "words/CategoryOperations.h"
#include "words/CatsTable.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>

namespace L = CategoryLayout;

frmRenameAll::frmRenameAll(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmRenameAll>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    SpecialFontRules::install(this, session);
    CatsTable::Contents cats;
    // If the table cannot be read, Apply is disabled. The boxes then get empty names from
    // QList::value, and each row has Words checked unless its kind reads as Phrase.
    try {
        cats = CatsTable(session).read();
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Change Category Names"), QString::fromUtf8(e.what()));
        ui->cmdApply->setEnabled(false);
    }
    for (int i = 0; i < L::ListedCount; ++i) {
        auto *box = findChild<QLineEdit *>(QStringLiteral("txtOldName_%1").arg(i));
        auto *words = findChild<QRadioButton *>(QStringLiteral("optWords_%1").arg(i));
        auto *phrases = findChild<QRadioButton *>(QStringLiteral("optPhrases_%1").arg(i));
        // One button group per row keeps the two choices exclusive within that row only.
        auto *pair = new QButtonGroup(this);
        pair->addButton(words);
        pair->addButton(phrases);
        box->setText(cats.names.value(i));
        // The boxes stand in a column under one heading; a screen reader names each by its row.
        box->setAccessibleName(QStringLiteral("Name of category %1").arg(i + 1));
        (cats.kinds.value(i) == L::Kind::Phrase ? phrases : words)->setChecked(true);
        box->installEventFilter(this);
        m_boxes << box;
        m_words << words;
        m_phrases << phrases;
    }
    connect(ui->cmdApply, &QPushButton::clicked, this, &frmRenameAll::apply);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmRenameAll::~frmRenameAll() = default;

void frmRenameAll::run(Session &session, DialogService &dialogs, QWidget *parent)
{
    // The dialog lives on the stack and exec blocks until Apply accepts it or Cancel rejects it.
    frmRenameAll window(session, dialogs, parent);
    window.exec();
}

bool frmRenameAll::eventFilter(QObject *watched, QEvent *event)
{
    // Objects that are not boxes give index -1 and pass straight through to QDialog.
    const int box = int(m_boxes.indexOf(static_cast<QLineEdit *>(watched)));
    if (box >= 0 && event->type() == QEvent::FocusIn) {
        // A box sent back to after a refusal keeps the text it had before.
        if (!m_refused)
            m_remembered = m_boxes[box]->text();
        m_refused = false;
        // Queued, so the text is selected only after the focus change has been handled.
        QMetaObject::invokeMethod(m_boxes[box], &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (box >= 0 && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box or another window taking the focus, or leaving by Cancel, is no
        // leaving of the box.
        const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != ui->cmdCancel;
        // A box marked by a refusal or by Apply skips exactly one check when the focus leaves it,
        // then is checked normally again.
        if (m_unchecked == box)
            m_unchecked = -1;
        else if (leaving)
            boxLeft(box);
    }
    return QDialog::eventFilter(watched, event);
}

void frmRenameAll::boxLeft(int box)
{
    QLineEdit *edit = m_boxes[box];
    // Whitespace-only counts as empty. The text stays as typed and the focus returns to the box.
    if (edit->text().trimmed().isEmpty()) {
        m_dialogs.warning(QStringLiteral("Change Category Names"),
                          QStringLiteral("Please enter a category name"));
        m_refused = true;
        edit->setFocus();
        return;
    }
    for (int other = 0; other < m_boxes.size(); ++other) {
        // The box is compared with every other box using CategoryOperations::sameName. On the
        // first match, it gets its remembered text back.
        if (other != box && CategoryOperations::sameName(edit->text(), m_boxes[other]->text())) {
            m_dialogs.warning(QStringLiteral("Change Category Name"),
                              QStringLiteral("You already have a category with this name"));
            edit->setText(m_remembered);
            m_unchecked = box;
            m_refused = true;
            edit->setFocus();
            return;
        }
    }
}

QStringList frmRenameAll::names() const
{
    QStringList list;
    // Names are trimmed, so surrounding spaces never reach the table.
    for (const QLineEdit *box : m_boxes)
        list << box->text().trimmed();
    return list;
}

void frmRenameAll::apply()
{
    const QStringList list = names();
    // A problem with box >= 0 blocks the write and sends the focus to that box, which skips its
    // next check on leaving.
    if (const auto problem = CategoryOperations::namesProblem(list); problem.box >= 0) {
        m_dialogs.warning(problem.caption, problem.text);
        m_unchecked = problem.box;
        m_boxes[problem.box]->setFocus();
        return;
    }
    if (m_dialogs.messageBox(
            QStringLiteral("Change Category Names"),
            QStringLiteral("Are you sure you want to change these category names. "),
            MessageIcon::Question, MessageButtons::YesNo)
        != DialogResult::Yes)
        return;
    QList<L::Kind> kinds;
    // The kinds are listed in the same row order as the names.
    for (const QRadioButton *phrases : m_phrases)
        kinds << (phrases->isChecked() ? L::Kind::Phrase : L::Kind::Word);
    try {
        CatsTable(m_session).writeAll(list, kinds);
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Change Category Names"), QString::fromUtf8(e.what()));
        return;
    }
    // The menu refresh flag is only set after the write succeeded.
    m_session.menuRefreshNeeded = true;
    accept();
}
