#pragma once
// The row of work-mode buttons under the caption bar. The current mode stays highlighted;
// hovering highlights a button, leaving gives the highlight back to the current mode.
// UI thread.
#include "shell/common/workmode.h"

#include <QWidget>

#include <array>

class QToolButton;

class TModeBar : public QWidget
{
    Q_OBJECT
public:
    explicit TModeBar(QWidget* parent = nullptr);

    void SetCurrentMode(EWorkMode mode);
    QToolButton* Button(EWorkMode mode) const { return Buttons[size_t(mode)]; }

Q_SIGNALS:
    void ModeClicked(EWorkMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QToolButton*, WorkModeCount> Buttons{};
};
