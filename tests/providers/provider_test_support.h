/*
 * ProviderFixture gives each test a fresh temporary folder holding one store file and builds
 * SchoolProvider holders on it with a 30 ms generation pause. It reads the file back through new
 * KeyValueStore instances, so checks see what reached the file rather than what a holder keeps in
 * memory.
 */
#pragma once

#include "../storage/catch_error.h"

#include <key_value_store.h>
#include <school_provider.h>
#include <timetable_slot.h>

#include <QCoroTask>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <exception>
#include <memory>

// A holder over a real store file in a fresh folder, with a short generation pause.
class ProviderFixture : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString storePath() const { return dir.filePath(QStringLiteral("store.json")); }
    std::shared_ptr<KeyValueStore> openStore() const
    {
        // Each call opens a new store on the same file in this test's folder.
        return std::make_shared<KeyValueStore>(storePath());
    }

    std::shared_ptr<SchoolProvider> makeProvider(std::shared_ptr<KeyValueStore> store)
    {
        return SchoolProvider::create(
            std::move(store),
            SchoolProviderSettings{.generationPause = std::chrono::milliseconds(30)});
    }

    // Counts notifications of the holder.
    int notifications = 0;
    void countNotifications(SchoolProvider &provider)
    {
        // The listener captures the fixture, so the fixture must outlive any notification the
        // provider sends.
        provider.addListener([this] { ++notifications; });
    }

    // What a fresh store instance reads back from the file.
    QList<TimetableSlot> storedSlots() const
    {
        // A missing "slots" key is passed on to listFromJson as an empty text.
        return TimetableSlot::listFromJson(
            openStore()->getString(QStringLiteral("slots")).value_or(QString()));
    }
    std::optional<QString> storedActiveId() const
    {
        return openStore()->getString(QStringLiteral("activeSlotId"));
    }

    static TimetableSlot slotNamed(const QString &id, const QString &name,
                                   const QDateTime &createdAt)
    {
        // updatedAt equals createdAt, and the school takes the slot's name.
        return TimetableSlot{.id = id,
                             .name = name,
                             .createdAt = createdAt,
                             .updatedAt = createdAt,
                             .school = School{.name = name}};
    }
};
