/*
 * Gives the sync files a flushed log line, the key that orders queued cloud writes, lookup and
 * newest-first insertion in slot lists, and the text and conflict test for failed writes.
 */
#pragma once

// Small helpers that the school holder's cloud synchronisation files share.

#include <timetable_slot.h>

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace SchoolSyncSupport {

inline void logLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Flushed at once, so the line shows even when stdout is buffered.
    std::fflush(stdout);
}

inline QString documentKey(const QString &uid, const QString &slotId)
{
    // The write queue keys each document's writes by this, e.g. uid u1 and slot s7 give u1/s7.
    return uid + QLatin1Char('/') + slotId;
}

inline const TimetableSlot *findSlot(const QList<TimetableSlot> &slots, const QString &id)
{
    for (const TimetableSlot &slot : slots)
        if (slot.id == id)
            return &slot;
    // The pointer is into the list itself and goes stale once that list changes.
    return nullptr;
}

// Newest first, like the cloud list.
inline void insertByUpdate(QList<TimetableSlot> &slots, const TimetableSlot &slot)
{
    // Goes before the first strictly older slot, so with times 5,3 a slot at 4 lands between them,
    // and one at 3 lands after the existing 3.
    const auto later = std::find_if(slots.begin(), slots.end(),
                                    [&](const TimetableSlot &other) { return other.updatedAt < slot.updatedAt; });
    slots.insert(later, slot);
}

inline QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The answers of a write whose precondition no longer holds.
inline bool isConflict(const QString &code)
{
    // `_sendSlot` resolves these answers against the cloud's version instead of rethrowing.
    return code == QStringLiteral("failed-precondition") || code == QStringLiteral("not-found") ||
           code == QStringLiteral("already-exists");
}

} // namespace SchoolSyncSupport
