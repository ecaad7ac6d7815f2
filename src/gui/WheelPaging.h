#pragma once
// Paging with the mouse wheel. Over a hex page each notch (120 units of
// angle, summed from a touchpad's small deltas) is one block down or up.
// Over a text page the wheel scrolls the text; once the text can scroll no
// further that way, the next notch pages.

#include "WheelSteps.h"

#include <QObject>

class QAbstractScrollArea;
class QWidget;

class WheelPaging : public QObject {
    Q_OBJECT
public:
    explicit WheelPaging(QObject *parent);

    // Every notch over page pages.
    void watchPage(QWidget *page);
    // Notches over text page only at the end the wheel turns towards.
    void watchText(QAbstractScrollArea *text);

signals:
    // Blocks to move: positive towards the file's end.
    void pageRequested(int blocks);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WheelSteps m_steps;
};
