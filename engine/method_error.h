#pragma once

#include <QString>
#include <QVariant>

namespace engine {

// An error answer of a plug-in: a short machine-readable code, a text for people, and optional
// details in the standard encoding.
struct MethodError
{
    QString code;
    QString message;
    QVariant details;
};

} // namespace engine
