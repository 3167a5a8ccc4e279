#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace kodal::app {

// The busy-indicator bar (component class TDistractBar): a row, or a column, of equal bars, each lit or
// unlit, that a timer on the user-interface thread can animate to show that work goes on; a short caption
// may be spread over the bars, one letter per bar. Bar i is lit when bit i of the enable mask is set, so a
// bar has at most 32 bars. A value a setter refuses throws std::invalid_argument with the control's message
// and leaves the property as it was.
class BusyBar : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusyBar)
    Q_PROPERTY(bool animated READ isAnimated WRITE setAnimated)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int barSpacing READ barSpacing WRITE setBarSpacing)
    Q_PROPERTY(int barCount READ barCount WRITE setBarCount)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor barColorOn READ barColorOn WRITE setBarColorOn)
    Q_PROPERTY(QColor barColorOff READ barColorOff WRITE setBarColorOff)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(QColor barColorOnEnd READ barColorOnEnd WRITE setBarColorOnEnd)
    Q_PROPERTY(QColor barColorOffEnd READ barColorOffEnd WRITE setBarColorOffEnd)
    Q_PROPERTY(QColor lineColorEnd READ lineColorEnd WRITE setLineColorEnd)
    Q_PROPERTY(QColor fontColorEnd READ fontColorEnd WRITE setFontColorEnd)
    Q_PROPERTY(quint32 enableMask READ enableMask WRITE setEnableMask)
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(Process process READ process WRITE setProcess)
    Q_PROPERTY(int textSkip READ textSkip WRITE setTextSkip)
    Q_PROPERTY(TextAnimation textAnimation READ textAnimation WRITE setTextAnimation)
    Q_PROPERTY(int barBorderWidth READ barBorderWidth WRITE setBarBorderWidth)
    Q_PROPERTY(Options options READ options WRITE setOptions)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(int animProcessSkip READ animProcessSkip WRITE setAnimProcessSkip)
    Q_PROPERTY(int animTextSkip READ animTextSkip WRITE setAnimTextSkip)

public:
    // How the lit bars move (apNone ... apFillBounce).
    enum class Process { None, ToLeft, ToRight, Bounce, Double, Random, FillLeft, FillRight, FillBounce };
    Q_ENUM(Process)
    // How the caption moves (taNone ... taBounce).
    enum class TextAnimation { None, ToLeft, ToRight, Bounce };
    Q_ENUM(TextAnimation)
    enum class Option {
        DrawLine = 0x1,
        DrawText = 0x2,
        ColorOnUseEnd = 0x4,
        ColorOffUseEnd = 0x8,
        LineUseEnd = 0x10,
        FontUseEnd = 0x20,
        Bar3d = 0x40,
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    // The enable mask has one bit per bar.
    static constexpr int MaxBars = 32;

    explicit BusyBar(QWidget *parent = nullptr);
    ~BusyBar() override;

    bool isAnimated() const { return m_timer.isActive(); }
    void setAnimated(bool on);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int barSpacing() const { return m_barSpacing; }
    void setBarSpacing(int spacing);
    int barCount() const { return m_barCount; }
    // More bars than MaxBars are capped at MaxBars.
    void setBarCount(int count);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &c);
    QColor barColorOn() const { return m_on; }
    void setBarColorOn(const QColor &c);
    QColor barColorOff() const { return m_off; }
    void setBarColorOff(const QColor &c);
    QColor lineColor() const { return m_line; }
    void setLineColor(const QColor &c);
    QColor barColorOnEnd() const { return m_onEnd; }
    void setBarColorOnEnd(const QColor &c);
    QColor barColorOffEnd() const { return m_offEnd; }
    void setBarColorOffEnd(const QColor &c);
    QColor lineColorEnd() const { return m_lineEnd; }
    void setLineColorEnd(const QColor &c);
    QColor fontColorEnd() const { return m_fontEnd; }
    void setFontColorEnd(const QColor &c);
    quint32 enableMask() const { return m_mask; }
    void setEnableMask(quint32 mask);
    int interval() const { return m_interval; }
    // At least 1 millisecond; applies from the next tick.
    void setInterval(int ms);
    Process process() const { return m_process; }
    void setProcess(Process process);
    int textSkip() const { return m_textSkip; }
    void setTextSkip(int skip);
    TextAnimation textAnimation() const { return m_textAnimation; }
    // A new movement starts forward from the first bar.
    void setTextAnimation(TextAnimation animation);
    int barBorderWidth() const { return m_borderWidth; }
    void setBarBorderWidth(int width);
    Options options() const { return m_options; }
    void setOptions(Options options);
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);
    int animProcessSkip() const { return m_processSkip; }
    void setAnimProcessSkip(int skip);
    int animTextSkip() const { return m_textSkipTicks; }
    void setAnimTextSkip(int skip);

    // Switches one bar (indices outside the bars are ignored) or all bars off.
    void setBar(int index, bool lit);
    void clearBars();
    // The caption's letter on a bar, or a null character.
    QChar letterOnBar(int bar) const;
    // The rectangle bar `bar` is drawn in.
    QRect barRect(int bar) const;

    // One animation step, as the timer runs it: the strategy and the caption move when their skips allow,
    // the bar is repainted once, then animated() is sent.
    void tick();

    QSize sizeHint() const override { return {150, 20}; }

Q_SIGNALS:
    // After every tick (OnAnimate).
    void animated();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setUpProcess();
    void resetProcess();
    void stepProcess();
    void stepFill();
    void stepCaption();
    void changed();
    static QColor graded(const QColor &from, const QColor &to, double fraction);

    QString m_caption;
    int m_barSpacing = 3;
    int m_barCount = 10;
    QColor m_background;
    QColor m_on = Qt::green;
    QColor m_off = QColor(0, 128, 0);
    QColor m_line = Qt::black;
    QColor m_onEnd = Qt::green;
    QColor m_offEnd = QColor(0, 128, 0);
    QColor m_lineEnd = Qt::black;
    QColor m_fontEnd = Qt::black;
    quint32 m_mask = 0;
    int m_interval = 100;
    Process m_process = Process::None;
    int m_textSkip = 0;
    TextAnimation m_textAnimation = TextAnimation::None;
    int m_borderWidth = 1;
    Options m_options = Options(Option::DrawLine) | Option::DrawText;
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_processSkip = 0;
    int m_textSkipTicks = 0;

    // The running strategy's state.
    int m_position = 0;
    int m_second = 0; // the second lit bar of Double
    bool m_forward = true;
    bool m_lit = true;
    bool m_captionForward = true;
    bool m_running = false; // a strategy runs
    int m_processTicks = 0;
    int m_captionTicks = 0;
    QTimer m_timer{this};
};

} // namespace kodal::app

Q_DECLARE_OPERATORS_FOR_FLAGS(kodal::app::BusyBar::Options)
