#pragma once

#include "theme.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QTimer;

// A short message at the bottom of the window, on its own colour, that goes away by itself.
// A window shows one at a time: messages queue, and each shows for its whole time after the
// one before it has gone.
class SnackBar : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        Neutral,
        Success,
        Warning, // done, but not all of it
        Error
    };

    // Shows text at the bottom of anchor's window for the given time, at once when no other
    // message shows there, otherwise once the messages before it have gone.
    static SnackBar *showMessage(QWidget *anchor, const QString &text, Kind kind = Kind::Neutral,
                                 std::chrono::milliseconds duration = theme::snackBarDuration);
    static SnackBar *showMessage(QWidget *anchor, const QString &text, const QColor &background,
                                 std::chrono::milliseconds duration = theme::snackBarDuration);
    // The message now shown in anchor's window, if any.
    static SnackBar *current(QWidget *anchor);
    static QColor colorFor(Kind kind);

    QString text() const;
    QColor backgroundColor() const { return _background; }
    std::chrono::milliseconds duration() const { return _duration; }

    // Takes the message off the screen (or out of the queue) at once, and lets the next one
    // show; it is deleted on the next event-loop turn.
    void dismiss();

    // Adds a button (object name "snackBarAction") at the message's end that takes the message
    // away and runs act.
    void setAction(const QString &label, std::function<void()> act);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SnackBar(QWidget *host, const QString &text, const QColor &background,
             std::chrono::milliseconds duration);
    void _place();
    void _start();
    // Starts the oldest waiting message of host, unless one shows already.
    static void _showNext(QWidget *host);

    QWidget *_host = nullptr;
    QLabel *_label = nullptr;
    QColor _background;
    std::chrono::milliseconds _duration;
    QTimer *_timer = nullptr;
    qulonglong _ticket = 0;
    bool _started = false;
};
