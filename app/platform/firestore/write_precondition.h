#pragma once

#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

#include <compare>
#include <optional>

// A moment as the store keeps it, to the nanosecond. A document's update time must be compared
// exactly, so it is not rounded to a QDateTime's millisecond.
struct Timestamp
{
    qint64 seconds = 0;
    qint32 nanos = 0;

    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;

    // On the channel: {"seconds", "nanos"}; none for anything else.
    QVariantMap toChannel() const;
    static std::optional<Timestamp> fromChannel(const QVariant &value);
    // RFC 3339 in UTC with nine digits of fraction, which sorts as the moments do.
    QString toText() const;
    static std::optional<Timestamp> fromText(const QString &text);
};

// What the stored document must be for a write to go ahead: absent (exists false), present
// (exists true), or present with exactly this update time. The store refuses a write whose
// precondition does not hold, and nothing of the write is applied.
struct WritePrecondition
{
    std::optional<bool> exists;
    std::optional<Timestamp> updateTime;

    static WritePrecondition mustNotExist() { return {.exists = false, .updateTime = std::nullopt}; }
    static WritePrecondition updatedAt(Timestamp time) { return {.exists = std::nullopt, .updateTime = time}; }
    bool isNone() const { return !exists && !updateTime; }

    // On the channel: {"exists": bool} or {"updateTime": {"seconds", "nanos"}}.
    QVariantMap toChannel() const;
};
