/*
 * Test fixture for the school provider's slot handling, built on SchoolFixture. It seeds a store
 * either with a slot list and an active slot id, or with the older layout of one key per part.
 * Then it builds and loads a provider from that store. loadSlots awaits every write before making
 * the provider, and awaits loadData before counting notifications, so notification counting is set
 * up only after loading has finished.
 */
#pragma once

#include "../storage/file_size_limit.h"
#include "school_fixture.h"

#include <key_value_store.h>

#include <QFile>
#include "await_task.h"

class SchoolProviderSlotsTest : public SchoolFixture
{
protected:
    // Gives an empty array when the store file cannot be opened, so a test can compare contents
    // without a separate existence check.
    QByteArray storeBytes() const
    {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A holder loaded from a store holding these slots, the first one active.
    std::shared_ptr<SchoolProvider> loadSlots(const QList<TimetableSlot> &slots)
    {
        auto store = openStore();
        awaitTask(store->setString(QStringLiteral("slots"), TimetableSlot::listToJson(slots)));
        // slots.first() needs a non-empty list. The first slot's id becomes the active one.
        awaitTask(store->setString(QStringLiteral("activeSlotId"), slots.first().id));
        auto provider = makeProvider(std::move(store));
        awaitTask(provider->loadData());
        countNotifications(*provider);
        return provider;
    }

    // Ids run id-1 to id-count, and slot i is dated i days before now, so id-1 is the newest. A
    // count of 0 gives an empty list.
    static QList<TimetableSlot> recentSlots(int count)
    {
        QList<TimetableSlot> slots;
        for (int i = 1; i <= count; ++i)
            slots.append(slotNamed(QStringLiteral("id-%1").arg(i), QStringLiteral("Slot %1").arg(i),
                                   QDateTime::currentDateTime().addDays(-i)));
        return slots;
    }

    void writeOlderKeys(KeyValueStore &store, const School &school)
    {
        // The per-key values come from one schoolSlot() so that the teachers, subjects, classes
        // and timetables agree with each other. snapshots is written as an empty JSON list.
        const TimetableSlot older = schoolSlot();
        awaitTask(store.setString(QStringLiteral("school"), school.toJsonString()));
        awaitTask(
            store.setString(QStringLiteral("teachers"), Teacher::listToJson(older.teachers)));
        awaitTask(
            store.setString(QStringLiteral("subjects"), Subject::listToJson(older.subjects)));
        awaitTask(
            store.setString(QStringLiteral("classes"), SchoolClass::listToJson(older.classes)));
        awaitTask(store.setString(QStringLiteral("timetables"),
                                       ClassTimetable::listToJson(older.timetables)));
        awaitTask(store.setString(QStringLiteral("snapshots"), QStringLiteral("[]")));
    }

    // These are the same six keys that writeOlderKeys writes, so a test can check each one.
    static inline const QStringList olderKeys = {
        QStringLiteral("school"),  QStringLiteral("teachers"),   QStringLiteral("subjects"),
        QStringLiteral("classes"), QStringLiteral("timetables"), QStringLiteral("snapshots")};
};
