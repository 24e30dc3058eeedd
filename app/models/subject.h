#pragma once

#include "json_support.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

struct Subject
{
    QString id;
    QString name;
    // Shown and edited by the screens; generation does not use it.
    std::int64_t periodsPerWeek = 3;
    std::int64_t colorIndex = 0;

    // ARGB colours chosen by colorIndex modulo 12.
    static constexpr std::array<std::uint32_t, 12> palette = {
        0xFF1565C0, 0xFF2E7D32, 0xFF6A1B9A, 0xFFE65100, 0xFFC62828, 0xFF00838F,
        0xFF4527A0, 0xFF558B2F, 0xFF37474F, 0xFFF9A825, 0xFF00695C, 0xFF283593,
    };

    std::uint32_t color() const;

    Json toJson() const;
    static Subject fromJson(const Json &object);
    static QString listToJson(const QList<Subject> &list);
    static QList<Subject> listFromJson(const QString &text);
    static QList<Subject> listFromJsonList(const Json &maps);

    bool operator==(const Subject &) const = default;
};
