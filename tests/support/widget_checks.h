#pragma once

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Checks of what a user sees and reaches on a shown page: the keyboard walk through it, and
// whether anything in it is cut off.
namespace widgetChecks {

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

// The widgets inside scroll's content that end beyond what the viewport shows or a visible
// scroll bar reaches, or are narrower than their text needs; each named, empty when none.
inline QStringList cutOff(const QScrollArea *scroll, const QWidget *page)
{
    const QWidget *content = scroll->widget();
    const QScrollBar *across = scroll->horizontalScrollBar();
    const int reach = scroll->viewport()->width() + (across->isVisible() ? across->maximum() : 0);
    QStringList found;
    const auto widgets = content->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(page))
            continue;
        const int right = widget->mapTo(content, QPoint(widget->width(), 0)).x();
        bool squeezed = false;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            squeezed = !label->wordWrap() &&
                       label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored &&
                       label->width() < label->minimumSizeHint().width();
        } else if (qobject_cast<const QPushButton *>(widget)) {
            squeezed = widget->width() < widget->minimumSizeHint().width();
        }
        if (right > reach || squeezed)
            found << QString::fromStdString(describe(widget));
    }
    return found;
}

// Shows page as the whole content of window at size, as the app's window sets its content's
// size without asking it, and lets the layouts settle. The caller takes page back out of window
// before window goes, when page is not window's to delete.
inline void showAsWindowContent(QWidget &window, QWidget *page, QSize size)
{
    window.resize(size);
    page->setParent(&window);
    page->setGeometry(QRect(QPoint(0, 0), size));
    window.show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The widgets shown inside root that reach past the right edge of bounds, a rectangle in
// frame's coordinates (the window, or a dialog's surface); each named, empty when none.
inline QStringList pastRightEdge(const QWidget *root, const QWidget *frame, const QRect &bounds)
{
    QStringList found;
    const auto widgets = root->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(frame) || widget->isWindow())
            continue;
        const int right = widget->mapTo(frame, QPoint(widget->width(), 0)).x();
        if (right > bounds.right() + 1)
            found << QString::fromStdString(describe(widget));
    }
    return found;
}

} // namespace widgetChecks
