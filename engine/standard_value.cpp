/*
 * Checks and normalizes the values that may cross a channel, recursing into lists and maps so that
 * every nested element meets the same rules.
 */
#include "standard_value.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace engine {

bool isStandardValue(const QVariant &value)
{
    switch (value.typeId()) {
    // An invalid QVariant has no type and counts as null.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), isStandardValue);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // Iterating a QVariantMap visits its values, so only values are checked; its keys are
        // always strings.
        return std::all_of(map.cbegin(), map.cend(), isStandardValue);
    }
    default:
        return false;
    }
}

// For example, a list holding int 1 and nullptr becomes a list holding qint64 1 and an invalid
// QVariant.
QVariant normalizedStandardValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        return QVariant::fromValue(static_cast<qint64>(value.toInt()));
    case QMetaType::Nullptr:
        // Null is given one form, the invalid QVariant, whichever way the sender wrote it.
        return {};
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = normalizedStandardValue(item);
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (QVariant &item : map)
            item = normalizedStandardValue(item);
        return map;
    }
    default:
        return value;
    }
}

} // namespace engine
