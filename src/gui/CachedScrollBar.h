#pragma once
// A scroll bar that keeps the images of the states it was drawn in, so that
// showing a state seen before is a copy of pixels instead of the style's
// drawing. A text page's scroll bar takes a new range with every block, and
// the style's gradients cost more than the rest of the page.

#include <QScrollBar>

class CachedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    CachedScrollBar(Qt::Orientation orientation, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
