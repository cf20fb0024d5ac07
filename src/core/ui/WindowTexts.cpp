/*
 * Gives windows their translated texts and keeps captions readable. apply looks controls up by
 * object name and sets each caption through setCaption; showAsWritten and toolTipAsWritten keep
 * text from being read as markup; withFreeMnemonic picks an Alt key no other control of the window
 * uses. SpecialFontRules, an event filter owned by the window, runs its apply on each show and
 * resize, right-aligning every control for Arabic or setting the Chinese font family.
 */
#include "core/ui/WindowTexts.h"

#include "core/session/Session.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QSet>
#include <QTextDocument>
#include <QWidget>

namespace WindowTexts {

void showAsWritten(QWidget *window)
{
    if (!window)
        return;
    // Only labels still on AutoText change; a label set to rich text on purpose keeps it.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
}

void apply(QWidget *window, const Session &session, const QList<Entry> &entries)
{
    // With the English interface the window keeps the texts it was built with.
    if (!window || session.englishInterface())
        return;
    for (const Entry &entry : entries) {
        const QString text = session.text(entry.textId);
        if (entry.objectName == window->objectName()) {
            window->setWindowTitle(text);
            continue;
        }
        // findChild searches recursively and returns a single match, so entry names must be unique
        // in the window; a name that matches nothing is skipped.
        if (QObject *control = window->findChild<QObject *>(entry.objectName))
            setCaption(control, text);
    }
}

QString toolTipAsWritten(const QString &text)
{
    // Plain text is returned unchanged; text Qt would take for rich text is escaped and wrapped,
    // so its spaces and line breaks show as typed.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

bool setCaption(QObject *control, const QString &text)
{
    if (!control)
        return false;
    // A menu is a window of its own, but its caption is its title.
    if (auto *widget = qobject_cast<QWidget *>(control);
        widget && widget->isWindow() && !qobject_cast<QMenu *>(widget)) {
        widget->setWindowTitle(text);
        return true;
    }
    const QMetaObject *meta = control->metaObject();
    // The first writable QString property, text before title, is written: a button takes text, a
    // group box takes title. A property of another type, or none, gives false.
    for (const char *name : { "text", "title" }) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0 && meta->property(index).isWritable()
            && meta->property(index).metaType().id() == QMetaType::QString)
            return meta->property(index).write(control, text);
    }
    return false;
}

QString nameAsCaption(const QString &name)
{
    // Doubles each "&" so that it shows instead of marking a mnemonic: "Q&A" becomes "Q&&A".
    return QString(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

namespace {

// The position of the character after the single "&" of a caption, or -1.
qsizetype mnemonicPosition(const QString &caption)
{
    // Skips "&&" pairs, which show a single "&": "A&&B &Cd" gives 6, the position of "C". A single
    // "&" at the very end gives -1.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

QChar mnemonicOf(const QString &caption)
{
    const qsizetype at = mnemonicPosition(caption);
    return at < 0 ? QChar() : caption[at].toLower();
}

} // namespace

QString withFreeMnemonic(const QWidget *window, const QObject *control, const QString &caption)
{
    if (!window)
        return caption;
    QSet<QChar> taken;
    // The control being captioned is left out, so its own current mnemonic does not count as
    // taken.
    const auto note = [&taken, control](const QObject *owner, const QString &text) {
        if (owner == control)
            return;
        const QChar key = mnemonicOf(text);
        if (!key.isNull())
            taken.insert(key);
    };
    // Only widgets of this window count (children in windows of their own are skipped), and only
    // buttons, labels with a buddy and checkable group boxes.
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window)
            continue;
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            note(w, button->text());
        else if (auto *label = qobject_cast<const QLabel *>(w); label && label->buddy())
            note(w, label->text());
        else if (auto *group = qobject_cast<const QGroupBox *>(w); group && group->isCheckable())
            note(w, group->title());
    }
    // Menu bar titles take Alt keys too; only the first menu bar found is read.
    if (const auto *bar = window->findChild<const QMenuBar *>()) {
        for (const QAction *action : bar->actions())
            note(action, action->text());
    }
    const qsizetype own = mnemonicPosition(caption);
    if (own >= 0 && !taken.contains(caption[own].toLower()))
        return caption;
    // The caption without its own mnemonic ("&&" stays a shown "&").
    QString plain = caption;
    // Removes the "&" before the mnemonic letter: "&Save" becomes "Save".
    if (own >= 0)
        plain.remove(own - 1, 1);
    // Marks the first letter or digit whose key is free: "Save" with "s" taken becomes "S&ave".
    // When every letter is taken, the caption comes back without a mnemonic.
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain[i] == QLatin1Char('&')) {
            ++i; // a doubled "&"
            continue;
        }
        if (plain[i].isLetterOrNumber() && !taken.contains(plain[i].toLower()))
            return plain.left(i) + QLatin1Char('&') + plain.mid(i);
    }
    return plain;
}

} // namespace WindowTexts

SpecialFontRules::SpecialFontRules(QWidget *window, Session &session)
    : QObject(window)
    , m_window(window)
    , m_session(session)
{ }

SpecialFontRules *SpecialFontRules::install(QWidget *window, Session &session)
{
    auto *rules = new SpecialFontRules(window, session); // owned by the window
    // Only the window's own events are filtered; controls added later are reached at the window's
    // next show or resize.
    window->installEventFilter(rules);
    return rules;
}

bool SpecialFontRules::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        apply(m_window, m_session);
    return QObject::eventFilter(watched, event);
}

namespace {

void alignRight(QWidget *control)
{
    const QMetaObject *meta = control->metaObject();
    const int index = meta->indexOfProperty("alignment");
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    if (!property.isWritable())
        return;
    // Keeps the vertical part of the alignment and replaces only the horizontal part:
    // AlignLeft|AlignVCenter becomes AlignRight|AlignVCenter.
    const int current = property.read(control).toInt();
    const int wanted = (current & ~int(Qt::AlignHorizontal_Mask)) | int(Qt::AlignRight);
    if (wanted != current)
        property.write(control, QVariant::fromValue(Qt::Alignment(wanted)));
}

void setFamily(QWidget *control, const QString &family)
{
    // Only a real change, so that the relayout it causes does not feed back into the rules.
    if (control->font().family() == family)
        return;
    QFont font = control->font();
    font.setFamily(family);
    control->setFont(font);
}

} // namespace

void SpecialFontRules::apply(QWidget *window, const Session &session)
{
    if (!window || !session.specialFont)
        return;
    // Arabic comes first: when it is the primary language, controls are right-aligned and the
    // Chinese font name is not used.
    const bool arabic
        = session.primaryLanguage.compare(QLatin1String("arabic"), Qt::CaseInsensitive) == 0;
    if (!arabic && session.chineseFontName.isEmpty())
        return;
    QList<QWidget *> controls = window->findChildren<QWidget *>();
    if (arabic) {
        for (QWidget *control : controls)
            alignRight(control);
        return;
    }
    // The window's own font is set as well as the font of every descendant.
    setFamily(window, session.chineseFontName);
    for (QWidget *control : controls)
        setFamily(control, session.chineseFontName);
}
