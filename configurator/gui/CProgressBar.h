#pragma once
#include <QWidget>
#include <cstdint>

namespace kivrel::configurator::gui {

// The flat two-colour progress bar of both windows: light grey area, green part from the left.
// The owner writes m_nPercent and then calls update(). Window thread only.
class CProgressBar : public QWidget {
public:
    explicit CProgressBar(QWidget* parent = nullptr);

    int32_t m_nPercent = 0;  // 0-100 are meant; others are drawn clamped to that range

    /// Width of the green part for a client width: width * percent / 100, truncated.
    static int FilledWidth(int width, int32_t percent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kivrel::configurator::gui
