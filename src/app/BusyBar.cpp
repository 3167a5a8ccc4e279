/*
 * Paints a row or column of bars, some of them lit, with an optional caption of one letter per
 * bar, and animates them from a timer. Each tick may advance the lit-bar strategy (Process) and
 * shift the caption, each after its own number of skipped ticks, and then repaints at once and
 * emits animated(). Which bars are lit lives in a bit mask, so every strategy works by writing
 * that mask, and setUpProcess() restarts the strategy whenever the animation or the process
 * changes.
 */
#include "app/BusyBar.h"

#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <stdexcept>

namespace kodal::app {

namespace {

// Throws std::invalid_argument with the given message when a setter's value is refused.
void refuseIf(bool refused, const char *message)
{
    if (refused)
        throw std::invalid_argument(message);
}

// Stores the value, then calls the given member; every caller passes changed(), which schedules a
// repaint.
template <typename T> void store(T &member, const T &value, BusyBar *bar, void (BusyBar::*after)())
{
    member = value;
    (bar->*after)();
}

} // namespace

BusyBar::BusyBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted: nothing to erase first
    setFont(QFont(QStringLiteral("Arial"), 10));
    m_background = palette().color(QPalette::Button);
    resize(150, 20);
    // setAnimated() starts the timer at 0 ms, and the first timeout then swaps in m_interval,
    // which is also how a later setInterval() takes effect.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The first tick comes at once, the later ones after the interval.
        if (m_timer.interval() != m_interval)
            m_timer.setInterval(m_interval);
        tick();
    });
}

BusyBar::~BusyBar()
{
    m_timer.stop();
}

void BusyBar::changed()
{
    update();
}

void BusyBar::setAnimated(bool on)
{
    if (on == m_timer.isActive())
        return;
    if (on)
        m_timer.start(0);
    else
        m_timer.stop();
    setUpProcess();
}

void BusyBar::setCaption(const QString &caption)
{
    store(m_caption, caption, this, &BusyBar::changed);
}

void BusyBar::setBarSpacing(int spacing)
{
    refuseIf(spacing < 0, "Invalid width");
    store(m_barSpacing, spacing, this, &BusyBar::changed);
}

void BusyBar::setBarCount(int count)
{
    refuseIf(count <= 0, "Invalid count");
    // Counts above MaxBars are cut down to it; a running strategy restarts over the new count.
    m_barCount = std::min(count, MaxBars);
    if (m_running)
        resetProcess();
    changed();
}

void BusyBar::setBackgroundColor(const QColor &c)
{
    store(m_background, c, this, &BusyBar::changed);
}
void BusyBar::setBarColorOn(const QColor &c)
{
    store(m_on, c, this, &BusyBar::changed);
}
void BusyBar::setBarColorOff(const QColor &c)
{
    store(m_off, c, this, &BusyBar::changed);
}
void BusyBar::setLineColor(const QColor &c)
{
    store(m_line, c, this, &BusyBar::changed);
}
void BusyBar::setBarColorOnEnd(const QColor &c)
{
    store(m_onEnd, c, this, &BusyBar::changed);
}
void BusyBar::setBarColorOffEnd(const QColor &c)
{
    store(m_offEnd, c, this, &BusyBar::changed);
}
void BusyBar::setLineColorEnd(const QColor &c)
{
    store(m_lineEnd, c, this, &BusyBar::changed);
}
void BusyBar::setFontColorEnd(const QColor &c)
{
    store(m_fontEnd, c, this, &BusyBar::changed);
}
void BusyBar::setEnableMask(quint32 mask)
{
    store(m_mask, mask, this, &BusyBar::changed);
}
void BusyBar::setOptions(Options options)
{
    store(m_options, options, this, &BusyBar::changed);
}
void BusyBar::setOrientation(Qt::Orientation o)
{
    store(m_orientation, o, this, &BusyBar::changed);
}

void BusyBar::setInterval(int ms)
{
    refuseIf(ms <= 0, "Invalid value");
    // No restart: the timer takes the new interval at its next timeout.
    m_interval = ms;
}

void BusyBar::setProcess(Process process)
{
    if (process == m_process)
        return;
    m_process = process;
    setUpProcess();
}

void BusyBar::setTextSkip(int skip)
{
    refuseIf(skip < 0, "Invalid value");
    store(m_textSkip, skip, this, &BusyBar::changed);
}

void BusyBar::setTextAnimation(TextAnimation animation)
{
    if (animation == m_textAnimation)
        return;
    m_textAnimation = animation;
    // A new text animation starts bouncing forward from the first bar, with no repaint asked for.
    m_captionForward = true;
    m_textSkip = 0;
}

void BusyBar::setBarBorderWidth(int width)
{
    refuseIf(width <= 0, "Invalid width");
    store(m_borderWidth, width, this, &BusyBar::changed);
}

void BusyBar::setAnimProcessSkip(int skip)
{
    refuseIf(skip < 0, "Invalid value");
    m_processSkip = skip;
}

void BusyBar::setAnimTextSkip(int skip)
{
    refuseIf(skip < 0, "Invalid value");
    m_textSkipTicks = skip;
}

void BusyBar::setBar(int index, bool lit)
{
    if (index < 0 || index >= m_barCount)
        return;
    const quint32 bit = quint32(1) << index;
    setEnableMask(lit ? (m_mask | bit) : (m_mask & ~bit));
}

void BusyBar::clearBars()
{
    setEnableMask(0);
}

QChar BusyBar::letterOnBar(int bar) const
{
    // With 10 bars, a skip of 3 and a three-letter caption, bar 3 gives k = 1, the first letter,
    // while bar 0 wraps to k = -2 + 10 = 8, past the caption, so it shows none.
    int k = bar - m_textSkip + 1;
    if (k <= 0)
        k += m_barCount;
    return k >= 1 && k <= m_caption.size() ? m_caption.at(k - 1) : QChar();
}

QRect BusyBar::barRect(int bar) const
{
    const bool across = m_orientation == Qt::Horizontal;
    const int length = across ? width() : height();
    const int n = m_barCount;
    // Bars share the length equally after the gaps, and the leftover pixels go half to each side:
    // 150 pixels, 10 bars and spacing 2 give size 13 and margin 1, so bar 2 starts at 1 + 2 * 15 =
    // 31.
    const int size = (length - (n - 1) * m_barSpacing) / n;
    const int margin = (length - n * size - (n - 1) * m_barSpacing) / 2;
    const int offset = margin + bar * (size + m_barSpacing);
    QRect r = across ? QRect(offset, 0, size, height()) : QRect(0, offset, width(), size);
    // The 3D shadow is drawn inside the slot, so the face shrinks by the border width.
    if (m_options.testFlag(Option::Bar3d))
        r.adjust(0, 0, -m_borderWidth, -m_borderWidth);
    return r;
}

QColor BusyBar::graded(const QColor &from, const QColor &to, double fraction)
{
    auto part = [fraction](int a, int b) {
        // Moves each channel that fraction of the way toward `to`, rounded: from 200 to 0 at 0.25
        // gives 200 - 50 = 150.
        const int step = int(std::lround(std::abs(a - b) * fraction));
        return a <= b ? a + step : a - step;
    };
    return QColor(part(from.red(), to.red()), part(from.green(), to.green()), part(from.blue(), to.blue()));
}

void BusyBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    for (int b = 0; b < m_barCount; ++b) {
        const QRect r = barRect(b);
        // The fraction runs from 1/n at the first bar to exactly 1 at the last, which gets the end
        // colour.
        const double f = double(b + 1) / m_barCount;
        const bool lit = (m_mask >> b) & 1u;
        QColor fill = lit ? m_on : m_off;
        if (lit && m_options.testFlag(Option::ColorOnUseEnd) && m_onEnd != m_on)
            fill = graded(m_on, m_onEnd, f);
        else if (!lit && m_options.testFlag(Option::ColorOffUseEnd) && m_offEnd != m_off)
            fill = graded(m_off, m_offEnd, f);
        p.fillRect(r, fill);
        if (m_options.testFlag(Option::DrawLine)) {
            p.setPen(m_options.testFlag(Option::LineUseEnd) ? graded(m_line, m_lineEnd, f) : m_line);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        if (const QChar letter = letterOnBar(b); m_options.testFlag(Option::DrawText) && !letter.isNull()) {
            const QColor font = palette().color(QPalette::WindowText);
            p.setPen(m_options.testFlag(Option::FontUseEnd) ? graded(font, m_fontEnd, f) : font);
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString(letter));
        }
        if (m_options.testFlag(Option::Bar3d)) {
            const int w = m_borderWidth;
            p.fillRect(QRect(r.left() + w, r.bottom() + 1, r.width(), w), Qt::black);
            p.fillRect(QRect(r.right() + 1, r.top() + w, w, r.height()), Qt::black);
        }
    }
}

void BusyBar::tick()
{
    // A skip of 0 steps on every tick, a skip of 2 on every third.
    if (++m_processTicks > m_processSkip) {
        stepProcess();
        m_processTicks = 0;
    }
    if (++m_captionTicks > m_textSkipTicks) {
        stepCaption();
        m_captionTicks = 0;
    }
    // repaint() paints at once rather than queueing, so each tick is drawn before animated() is
    // emitted.
    repaint();
    Q_EMIT animated();
}

void BusyBar::setUpProcess()
{
    // A strategy that stops leaves every bar off; a new one runs only while animated.
    if (m_running)
        clearBars();
    m_running = isAnimated() && m_process != Process::None;
    m_processTicks = 0;
    m_captionTicks = 0;
    if (m_running)
        resetProcess();
}

void BusyBar::resetProcess()
{
    const int last = m_barCount - 1;
    m_forward = true;
    m_lit = true;
    m_position = 0;
    // Starting points: ToRight from the last bar, Double with its second light on the last bar,
    // and the fills from cleared bars with m_lit on.
    switch (m_process) {
    case Process::ToRight:
        m_position = last;
        break;
    case Process::Double:
        m_second = last;
        break;
    case Process::FillLeft:
    case Process::FillBounce:
        clearBars();
        break;
    case Process::FillRight:
        m_position = last;
        clearBars();
        break;
    default:
        break;
    }
}

void BusyBar::stepProcess()
{
    const int last = m_barCount - 1;
    int &p = m_position;
    if (!m_running)
        return;
    switch (m_process) {
    case Process::None:
        return;
    case Process::ToLeft:
        if (p > last)
            p = 0;
        setEnableMask(quint32(1) << p++);
        return;
    case Process::ToRight:
        if (p < 0)
            p = last;
        setEnableMask(quint32(1) << p--);
        return;
    case Process::Bounce:
        // With 4 bars this lights 0, 1, 2, 3, jumps from 4 back to 2, lights 2, 1, 0, and resumes
        // from -1 at 1, so the end bars are never lit twice running.
        if (m_forward && p > last) {
            p = last - 1;
            m_forward = false;
        } else if (!m_forward && p < 0) {
            p = 1;
            m_forward = true;
        }
        clearBars();
        setBar(p, true);
        p += m_forward ? 1 : -1;
        return;
    case Process::Double:
        // Two lights cross: one moves up from bar 0, the other down from the last, each wrapping
        // on its own.
        if (p > last)
            p = 0;
        if (m_second < 0)
            m_second = last;
        clearBars();
        setBar(p++, true);
        setBar(m_second--, true);
        return;
    case Process::Random:
        // A random value below 2^n, so any pattern of the n bars can come up.
        setEnableMask(quint32(QRandomGenerator::global()->bounded(quint64(1) << m_barCount)));
        return;
    case Process::FillLeft:
    case Process::FillRight:
    case Process::FillBounce:
        stepFill();
        return;
    }
}

void BusyBar::stepFill()
{
    const int last = m_barCount - 1;
    int &p = m_position;
    setBar(p, m_lit);
    const bool leftward = m_process == Process::FillRight || (m_process == Process::FillBounce && !m_forward);
    p += leftward ? -1 : 1;
    if (p >= 0 && p <= last)
        return;
    // FillLeft lights bars 0 to last, then darkens them in the same direction, and FillRight does
    // the same from the last bar down; FillBounce lights upward, darkens downward from the last
    // bar, lights downward, darkens upward from bar 0, and repeats.
    if (m_process == Process::FillBounce) {
        // Past an end the fill turns round while lit, and starts again from the other side while dark.
        const bool pastLast = p > last;
        m_forward = pastLast ? !m_lit : m_lit;
        p = m_forward ? 0 : last;
    } else {
        p = m_process == Process::FillLeft ? 0 : last;
    }
    m_lit = !m_lit;
}

void BusyBar::stepCaption()
{
    const int n = m_barCount;
    int skip = m_textSkip;
    switch (m_textAnimation) {
    case TextAnimation::None:
        return;
    case TextAnimation::ToLeft:
        // Shifts the caption one bar, wrapping between 0 and n - 1.
        skip = skip + 1 > n - 1 ? 0 : skip + 1;
        break;
    case TextAnimation::ToRight:
        skip = skip - 1 < 0 ? n - 1 : skip - 1;
        break;
    case TextAnimation::Bounce:
        if (m_captionForward) {
            ++skip;
            // With 10 bars and a three-letter caption the skip climbs to 7, and the next step's 8
            // gives 3 + 8 > 10, which sets it to 10 - 3 - 1 = 6 and turns back; going down, -1
            // becomes 1.
            if (m_caption.size() + skip > n) {
                // A caption as long as the bar, or longer, has no room to move: it stays at the first bar.
                skip = std::max(0, n - int(m_caption.size()) - 1);
                m_captionForward = false;
            }
        } else if (--skip < 0) {
            skip = 1;
            m_captionForward = true;
        }
        break;
    }
    m_textSkip = skip;
    changed();
}

} // namespace kodal::app
