/*
 * Keeps the label apart from the shown text, and _show derives enabled state, text and spinner
 * visibility from _label and _busy. A label set while busy is therefore stored and appears once
 * busy ends. The spinner sits centred over the button in its own layout.
 */
#include "auth_submit_button.h"

#include <circular_progress.h>
#include <style.h>
#include <theme.h>

#include <QHBoxLayout>

namespace {
constexpr int spinnerDiameter = 20;
}

AuthSubmitButton::AuthSubmitButton(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *inside = new QHBoxLayout(this);
    inside->setContentsMargins(0, 0, 0, 0);
    _progress = new CircularProgress(spinnerDiameter, this);
    _progress->setObjectName(QStringLiteral("submitProgress"));
    _progress->setColor(theme::color(theme::textOnDark));
    inside->addWidget(_progress, 0, Qt::AlignCenter);
    _show();
}

void AuthSubmitButton::setLabel(const QString &label)
{
    _label = label;
    _show();
}

void AuthSubmitButton::setBusy(bool busy)
{
    // A repeated value returns early and does not apply the busy style again.
    if (busy == _busy)
        return;
    _busy = busy;
    Style::setBusy(this, busy);
    _show();
}

void AuthSubmitButton::_show()
{
    setEnabled(!_busy);
    setText(_busy ? QString() : _label);
    _progress->setVisible(_busy);
}
