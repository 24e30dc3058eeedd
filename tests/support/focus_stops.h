#pragma once

#include <QApplication>
#include <QImage>
#include <QList>
#include <QTest>
#include <QWidget>

// Keyboard walks over a shown, active window, as a user tabbing through a page.
namespace focusStops {

// The widgets that Tab visits, from the first one the window focuses, each once.
inline QList<QWidget *> visitedByTab(QWidget *window, int limit = 200)
{
    QList<QWidget *> stops;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return stops;
    QWidget *start = QApplication::focusWidget();
    if (!start) {
        QTest::keyClick(window, Qt::Key_Tab);
        start = QApplication::focusWidget();
    }
    for (QWidget *now = start; now && stops.size() < limit;) {
        if (stops.contains(now))
            break;
        stops << now;
        QTest::keyClick(now, Qt::Key_Tab);
        now = QApplication::focusWidget();
    }
    return stops;
}

// True when the widget looks different while it has the keyboard focus than without it.
inline bool showsFocus(QWidget *widget)
{
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage focused = widget->grab().toImage();
    widget->clearFocus();
    QApplication::processEvents();
    const QImage unfocused = widget->grab().toImage();
    return focused != unfocused;
}

// A name for messages: the object name, else the class name.
inline std::string describe(const QWidget *widget)
{
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return name.toStdString();
}

} // namespace focusStops
