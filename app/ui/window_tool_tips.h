#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QTimer;
class QWidget;

// Shows the widgets' tooltips inside their own window, wrapped to its width and kept clear of
// its edges, instead of as a separate window that may run past the main window's edge or off
// the screen. A tooltip sits under its widget (above it where there is no room below) and
// goes when the pointer leaves the widget, on any click, key or wheel, or after a while.
class WindowToolTips : public QObject
{
    Q_OBJECT

public:
    // Takes over the tooltips of every widget of app; the object lives as long as app.
    static WindowToolTips *install(QObject *app);

    // The tooltip now shown in window, or null.
    static QLabel *current(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowToolTips(QObject *parent);
    void _show(QWidget *widget);
    void _hide();

    QPointer<QWidget> _for;
    QPointer<QLabel> _tip;
    QTimer *_expiry = nullptr;
};
