#pragma once
// The file tabs' bar: a tab bar that measures each text once. A bar lays out
// every tab again whenever one is added, removed or renamed, measuring each
// tab's text anew; with hundreds of tabs that makes one more tab cost as
// much as all of them.

#include <QHash>
#include <QSize>
#include <QString>
#include <QTabBar>

class FileTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit FileTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void changeEvent(QEvent *event) override;

private:
    // By text: the tabs carry no icons or buttons, and neither the size nor
    // the shape of the bar changes, so the text alone sets a tab's size (the
    // cache goes when the font or the style does).
    mutable QHash<QString, QSize> m_sizes;
};
