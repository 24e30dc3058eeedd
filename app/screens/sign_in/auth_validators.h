#pragma once

#include <QString>

// The sign-in form's field rules: each answers the message to show under its field, or an empty
// text when the field passes. They run only when the form is submitted.
namespace authValidators {

QString name(const QString &text);
QString email(const QString &text);
// Every character counts, spaces too, because the password is sent exactly as typed.
QString password(const QString &text);
QString confirmation(const QString &text, const QString &password);

} // namespace authValidators
