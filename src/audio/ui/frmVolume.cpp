/*
 * Builds the mixer window around a clsVolume. For each knob it computes a level-per-pixel factor
 * from the line's range and the track height, then places the knob from the current level. The
 * window filters the knobs' mouse events, so dragging a knob moves it and writes its level
 * straight to the mixer. Scale labels are copied from the designed first labels.
 */
#include "audio/ui/frmVolume.h"
#include "ui_frmVolume.h"

#include "audio/AudioPaths.h"
#include "audio/AudioPlayer.h"
#include "audio/ui/Recorder.h"
#include "audio/ui/VolumeKnob.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

#include <cmath>

namespace {

// Uses the desktop theme's icon when there is one, else the style's standard pixmap; both are
// drawn at 24 by 24.
QPixmap lineIcon(QWidget *window, const char *themeName, QStyle::StandardPixmap fallback)
{
    QIcon icon = QIcon::fromTheme(QLatin1String(themeName));
    if (icon.isNull())
        icon = window->style()->standardIcon(fallback);
    return icon.pixmap(24, 24);
}

} // namespace

frmVolume::frmVolume(Session &session, DialogService &dialogs, QWidget *parent,
                     clsVolume::Options mixer)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmVolume>())
    , m_session(session)
{
    ui->setupUi(this);
    WindowTexts::showAsWritten(this);
    WindowTexts::apply(this, m_session, { { QStringLiteral("cmdClose"), 62 } });
    if (!m_session.text(318).isEmpty())
        setWindowTitle(QStringLiteral("Glossarion ") + m_session.text(318));
    SpecialFontRules::install(this, m_session);
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    ui->imgWave_0->setPixmap(lineIcon(this, "audio-volume-high", QStyle::SP_MediaVolume));
    ui->imgWave_1->setPixmap(lineIcon(this, "audio-input-microphone", QStyle::SP_MediaVolume));
    ui->imgWave_2->setPixmap(lineIcon(this, "media-playback-start", QStyle::SP_MediaPlay));

    m_knobs = { ui->picWave_0, ui->picWave_1, ui->picWave_2 };
    for (VolumeKnob *knob : m_knobs)
        knob->installEventFilter(this);
    m_trackTop = ui->Label1_0->y();
    m_trackHeight = ui->Label1_0->height();
    m_trackBottom = m_trackTop + m_trackHeight;
    m_halfKnob = ui->picWave_0->height() / 2;

    // With no microphone given, the device id of the input at index micDevice is used; an index
    // out of range leaves it empty.
    if (mixer.microphone.isEmpty()) {
        const QList<QAudioDevice> inputs = Recorder::inputDevices();
        if (m_session.micDevice >= 0 && m_session.micDevice < inputs.size())
            mixer.microphone = QString::fromUtf8(inputs.at(m_session.micDevice).id());
    }
    m_volume = std::make_unique<clsVolume>(dialogs, mixer);
    for (int i = 0; i < KnobCount; ++i) {
        // Example: a line ranging 0 to 65535 on a 200-pixel track gives 327.675 level units per
        // pixel; a line without a range gives 0, which placeKnob skips.
        m_factors[i]
            = double(m_volume->maximum(m_lines[i]) - m_volume->minimum(m_lines[i])) / m_trackHeight;
        placeKnob(i);
    }
    buildScales();
}

frmVolume::~frmVolume() = default;

void frmVolume::placeKnob(int index)
{
    // A line the mixer lacks has no range: its knob stays where it was designed.
    if (m_factors[index] <= 0)
        return;
    const double level = m_volume->level(m_lines[index]);
    VolumeKnob *knob = m_knobs[index];
    // Example with T 40, H 200, h 8 and that factor: level 32768 is 100 pixels, so the knob's top
    // goes to 240 - 8 - 100 = 132.
    knob->move(knob->x(), int(std::lround(m_trackBottom - m_halfKnob - level / m_factors[index])));
}

void frmVolume::buildScales()
{
    const double step = m_trackHeight / 10.0;
    // Each designed label gets ten copies, named for example Label2_1 to Label2_10 and reading 90
    // down to 0, each one tenth of the track lower; with H 200 the "0" sits 200 pixels below the
    // "100".
    for (QLabel *designed : { ui->Label2_0, ui->Label3_0 }) {
        const QString name = designed->objectName().chopped(1);
        for (int i = 1; i <= 10; ++i) {
            auto *label = new QLabel(QString::number(100 - 10 * i), this);
            label->setObjectName(name + QString::number(i));
            label->setAlignment(designed->alignment());
            label->setGeometry(designed->x(), designed->y() + int(std::lround(i * step)),
                               designed->width(), designed->height());
        }
    }
}

int frmVolume::knobIndex(QObject *object) const
{
    for (int i = 0; i < KnobCount; ++i)
        if (m_knobs[i] == object)
            return i;
    return -1;
}

bool frmVolume::eventFilter(QObject *watched, QEvent *event)
{
    const int index = knobIndex(watched);
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    VolumeKnob *knob = m_knobs[index];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_pressOffset = int(mouse->position().y());
        // Mouse events on a knob are consumed here, so the knob widget never handles them itself.
        return true;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return true;
        const int top = knob->y() + int(mouse->position().y()) - m_pressOffset;
        // Moves past either end are dropped, not clamped: the top may range from T - h to B - h,
        // which with T 40, B 240 and h 8 is 32 to 232, giving the full range and 0.
        if (top < m_trackTop - m_halfKnob || top > m_trackBottom - m_halfKnob)
            return true;
        knob->move(knob->x(), top);
        const double level = std::round((m_trackBottom - top - m_halfKnob) * m_factors[index]);
        m_volume->setLevel(m_lines[index], quint32(level));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Indices 0 and 2 are the master and playback knobs; releasing the microphone knob (1)
        // plays nothing.
        if (mouse->button() == Qt::LeftButton && index % 2 == 0)
            AudioPlayer::shared().playNotice(AudioPaths::mixerDing(m_session));
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}
