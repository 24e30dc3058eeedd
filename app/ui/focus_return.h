#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

// Where the keyboard focus was inside part of a window, kept to put it back there after that
// part was covered or made anew: on the same control while it still shows, else on the control
// that took its place (one of the same kind and name, at the same place among those), else on
// the first control of the part.
class FocusReturn
{
public:
    FocusReturn() = default;

    // Notes the focused widget (the window's, while the window is not active) when it lies
    // inside scope; empty otherwise.
    static FocusReturn capture(QWidget *scope);
    // The same for widget, focused or not.
    static FocusReturn of(QWidget *widget, QWidget *scope);

    bool isEmpty() const { return _scope.isNull(); }
    // Gives the focus back; false when the scope is gone or holds no control to take it.
    bool restore() const;

private:
    QList<QWidget *> _alike() const;

    QPointer<QWidget> _scope;
    QPointer<QWidget> _widget;
    QString _name;
    QByteArray _type;
    qsizetype _place = 0;
};
