#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The desktop's light or dark preference as the freedesktop settings portal gives it: the
// setting "color-scheme" of the namespace "org.freedesktop.appearance", a number where 1 means
// "prefer dark", 2 "prefer light" and 0 "no preference".
namespace color_scheme {

inline const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
inline const QString kKey = QStringLiteral("color-scheme");

// True only for "prefer dark". Accepts the value however deeply it is wrapped in D-Bus variants
// (the older Read call wraps it twice); anything unreadable counts as light.
bool isDark(const QVariant &portalValue);

// The value of the X11 window property _GTK_THEME_VARIANT, which window managers use to draw a
// window's title bar light or dark.
QByteArray gtkThemeVariant(bool dark);

} // namespace color_scheme
