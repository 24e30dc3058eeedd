/*
 * Builds the tagged map that marks a field for the store's write time.
 */
#include "field_value.h"

#include "firestore_data.h"

#include <QVariantMap>

QVariant FieldValue::serverTimestamp()
{
    return QVariantMap{{FirestoreData::typeKey(), QStringLiteral("serverTimestamp")}};
}
