/*
 * A dialog for editing one word pair. Its labels show the session's two language names, and its
 * boxes start with the given words; when the session's learner is learning Arabic, the second box
 * is right to left. Save checks the boxes in order and reports the first one that is empty after
 * trimming, then gives it the focus. If neither is empty, the dialog accepts, and the caller reads
 * the trimmed words through primary() and secondary(). An event filter on both boxes moves the
 * caret to the end when a box gains the focus.
 */
#include "study/drills/frmDrillEdit.h"
#include "ui_frmDrillEdit.h"

#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QEvent>
#include <QTimer>

frmDrillEdit::frmDrillEdit(Session &session, DialogService &dialogs, const QString &primary,
                           const QString &secondary, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDrillEdit>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    ui->lblPrimary->setText(session.primaryLanguage);
    ui->lblSecondary->setText(session.learningLanguage);
    ui->txtPrimary->setText(primary);
    ui->txtSecondary->setText(secondary);
    if (session.arabicLearning) {
        ui->txtSecondary->setLayoutDirection(Qt::RightToLeft);
        ui->txtSecondary->setAlignment(Qt::AlignRight);
    }
    // The caret goes to the end of a box when it gets the focus.
    ui->txtPrimary->installEventFilter(this);
    ui->txtSecondary->installEventFilter(this);
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmDrillEdit::save);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmDrillEdit::~frmDrillEdit() = default;

QString frmDrillEdit::primary() const
{
    return ui->txtPrimary->text().trimmed();
}

QString frmDrillEdit::secondary() const
{
    return ui->txtSecondary->text().trimmed();
}

bool frmDrillEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // The move is queued with a zero-delay timer, so it runs after the focus-in event has been
        // fully handled, including the box's own handling. Passing false to end() moves the caret
        // without selecting text.
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, [box] { box->end(false); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmDrillEdit::save()
{
    const QList<QPair<QLineEdit *, QString>> boxes {
        { ui->txtPrimary, m_session.primaryLanguage },
        { ui->txtSecondary, m_session.learningLanguage },
    };
    // Boxes are checked primary first, so if both are empty only the primary language is named.
    for (const auto &[box, language] : boxes) {
        if (box->text().trimmed().isEmpty()) {
            m_session.messageOkOnly = true;
            m_dialogs.messageWindow(
                m_session, QStringLiteral("Enter a ") + language + QStringLiteral(" word"));
            box->setFocus();
            return;
        }
    }
    accept();
}
