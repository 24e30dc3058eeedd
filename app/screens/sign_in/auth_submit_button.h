#pragma once

#include <QPushButton>
#include <QString>

class CircularProgress;

// The form's full-width navy button. While busy it is disabled and shows a small white spinning
// ring in place of its label, keeping its colour so that the ring stays visible.
class AuthSubmitButton : public QPushButton
{
    Q_OBJECT

public:
    explicit AuthSubmitButton(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return _label; }
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }

private:
    void _show();

    QString _label;
    bool _busy = false;
    CircularProgress *_progress = nullptr;
};
