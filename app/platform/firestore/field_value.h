#pragma once

#include <QVariant>

// Placeholders for values that the store fills in itself.
class FieldValue
{
public:
    // Set to the store's time of the write.
    static QVariant serverTimestamp();
};
