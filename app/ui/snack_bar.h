#pragma once

#include "theme.h"

#include <QColor>
#include <QWidget>

#include <chrono>

class QLabel;
class QTimer;

// A short message at the bottom of the window, on its own colour, that goes away by itself.
// A window shows one at a time: a new message replaces the one on screen.
class SnackBar : public QWidget
{
    Q_OBJECT

public:
    enum class Kind
    {
        Neutral,
        Success,
        Error
    };

    // Shows text at the bottom of anchor's window for the given time.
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

    // Takes the message off the screen at once; it is deleted on the next event-loop turn.
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    SnackBar(QWidget *host, const QString &text, const QColor &background,
             std::chrono::milliseconds duration);
    void _place();

    QWidget *_host = nullptr;
    QLabel *_label = nullptr;
    QColor _background;
    std::chrono::milliseconds _duration;
    QTimer *_timer = nullptr;
};
