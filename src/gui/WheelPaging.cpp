#include "WheelPaging.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
const char *const TextProperty = "pagraWheelText";
}

WheelPaging::WheelPaging(QObject *parent)
    : QObject(parent)
{
}

void WheelPaging::watchPage(QWidget *page)
{
    m_steps.reset();
    page->installEventFilter(this);
}

void WheelPaging::watchText(QAbstractScrollArea *text)
{
    m_steps.reset();
    // The wheel reaches a scroll area's viewport.
    text->viewport()->setProperty(TextProperty, QVariant::fromValue<QObject *>(text));
    text->viewport()->installEventFilter(this);
}

bool WheelPaging::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const int delta = wheel->angleDelta().y();
    // Sideways turns and zooming are the widget's own.
    if (delta == 0 || (wheel->modifiers() & Qt::ControlModifier))
        return false;
    if (auto *text = qobject_cast<QAbstractScrollArea *>(watched->property(TextProperty).value<QObject *>())) {
        const QScrollBar *bar = text->verticalScrollBar();
        const bool atEnd = delta < 0 ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
        if (!atEnd) {
            m_steps.reset(); // the text scrolls; paging starts afresh at its end
            return false;
        }
    }
    // Taken even when no block follows, so the window area behind does
    // not scroll instead.
    const int notches = m_steps.add(delta);
    if (notches != 0)
        emit pageRequested(-notches);
    return true;
}
