#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

// One notch of a mouse wheel over the middle of widget, delivered as the window system
// delivers it: to the widget under the pointer first and, when that one ignores it, on to its
// parents. downward turns the wheel towards the user, which scrolls a page down.
inline void turnWheel(QWidget *widget, bool downward = true)
{
    const QPoint local = widget->rect().center();
    const QPoint delta(0, downward ? -120 : 120);
    QWheelEvent event(QPointF(local), QPointF(widget->mapToGlobal(local)), QPoint(), delta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}
