/*
 * Reads the portal's color-scheme value after unwrapping up to eight D-Bus variant layers, and
 * maps the answer to a title-bar theme name.
 */
#include "color_scheme.h"

#include <QDBusVariant>

namespace color_scheme {

bool isDark(const QVariant &portalValue)
{
    QVariant value = portalValue;
    // Bounded, so that a malformed answer cannot keep us here.
    for (int depth = 0; depth < 8 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();

    switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        // Only integer types count. A uint 1 wrapped twice is dark, while a string "1" falls to
        // the default case and counts as light.
        return value.toLongLong() == 1;
    default:
        return false;
    }
}

QByteArray gtkThemeVariant(bool dark)
{
    return dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
}

} // namespace color_scheme
