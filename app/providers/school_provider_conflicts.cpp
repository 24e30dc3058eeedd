// The school holder's answer to an upload the cloud refused because the document changed: the
// cloud's version is taken back where this machine knew it, and kept beside the local one where
// another computer changed it.
#include "school_provider.h"

#include "school_provider_sync_support.h"

#include "account_provider.h"
#include "cloud_write_queue.h"
#include "kept_slot_file.h"

#include <key_value_store.h>
#include <platform_exception.h>

#include <QCoroTimer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>

using namespace SchoolSyncSupport;

QCoro::Task<> SchoolProvider::_resolveConflict(QString uid, QString slotId, std::optional<Timestamp> refusedBase)
{
    const auto self = shared_from_this();
    FirebaseService service = *m_firebaseService;
    const CloudSlotDocument cloud = co_await service.loadSlot(uid, slotId);
    const qsizetype index = _indexOfSlot(slotId);
    if (m_disposed || index < 0 || !m_cloudRecords.isUnconfirmed(slotId, uid))
        co_return;
    const TimetableSlot local = m_slots.at(index);
    if (!cloud.exists) {
        // Deleted on another machine while this one held changes: the changes are kept, and the
        // slot goes up again as a new document.
        m_cloudRecords.put(slotId, CloudSlotRecord{.uid = uid, .version = std::nullopt, .unconfirmed = true,
                                                   .refused = std::nullopt});
        _notice(QStringLiteral("“%1” was deleted on another computer. Your changes on this computer are kept as a "
                               "saved timetable.")
                    .arg(local.name));
        co_await _saveSlots();
        _uploadSlot(uid, slotId);
        co_return;
    }
    if (!cloud.slot || !cloud.updateTime) {
        m_parked.insert(slotId);
        logLine(QStringLiteral("[SchoolProvider] The cloud copy of a saved timetable cannot be read; this "
                               "computer's copy stays as it is"));
        co_return;
    }
    const QString cloudContent = slotContentDigest(*cloud.slot);
    if (*cloud.slot == local) {
        m_cloudRecords.written(slotId, uid, *cloud.updateTime, true, cloudContent);
        m_confirmedAt.insert(slotId, ++m_confirmations);
        co_await _saveSlots();
        co_return;
    }
    // The cloud holds a version this machine had or sent (an upload whose answer was lost, or the
    // version an older data file was loaded with): nothing in it comes from elsewhere, so the
    // local changes go up over it.
    if (m_cloudRecords.isKnownContent(slotId, cloudContent) || cloudContent == slotContentDigest(local)) {
        if (refusedBase == cloud.updateTime) {
            // Refused over the very version it reads back: sending again would only repeat that.
            m_parked.insert(slotId);
            logLine(QStringLiteral("[SchoolProvider] The cloud refused a saved timetable over its own version; this "
                                   "computer's copy stays as it is"));
            co_return;
        }
        m_cloudRecords.rebase(slotId, uid, *cloud.updateTime, cloudContent);
        _storeQuietly();
        _uploadSlot(uid, slotId);
        co_return;
    }
    _keepLocalVersionBeside(uid, index, *cloud.slot, *cloud.updateTime);
    notifyListeners();
    co_await _saveSlots();
}

void SchoolProvider::_keepLocalVersionBeside(const QString &uid, qsizetype index, const TimetableSlot &cloudVersion,
                                             Timestamp cloudTime)
{
    // Both machines changed the slot: the cloud's version stays the slot, and this machine's
    // version is kept beside it under a name of its own.
    const TimetableSlot local = m_slots.at(index);
    const QString copyName = _freeSlotName(QStringLiteral("%1 (this computer, %2)")
                                               .arg(local.name, local.updatedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    const QString cloudContent = slotContentDigest(cloudVersion);
    const bool wasActive = m_activeSlotId == local.id;
    if (m_slots.size() < maxSlots()) {
        TimetableSlot copy = local;
        copy.id = _newId();
        copy.name = copyName;
        m_slots[index] = cloudVersion;
        m_cloudRecords.written(local.id, uid, cloudTime, true, cloudContent);
        m_slots.prepend(copy);
        m_cloudRecords.markUnconfirmed(copy.id, uid);
        // The working copy is this machine's version, so it goes on in the copy.
        if (wasActive)
            m_activeSlotId = copy.id;
        _notice(QStringLiteral("“%1” was changed on another computer. Both versions are kept: yours is now “%2”.")
                    .arg(local.name, copyName));
        _uploadSlot(uid, copy.id);
        return;
    }
    QString keptAs;
    try {
        keptAs = keepSlotInFolder(QFileInfo(m_store->filePath()).absolutePath(), local, copyName);
    } catch (const std::exception &error) {
        // Without a copy on disk this machine's version is not given up: it stays here, unsent,
        // and the other version stays in the cloud, until the next synchronisation tries again.
        m_parked.insert(local.id);
        _notice(QStringLiteral("“%1” was changed on another computer, and your version could not be kept aside: %2. "
                               "Both versions stay as they are: yours on this computer, the other in your cloud "
                               "account.")
                    .arg(local.name, QString::fromUtf8(error.what())),
                NoticeKind::Failure);
        return;
    }
    m_slots[index] = cloudVersion;
    m_cloudRecords.written(local.id, uid, cloudTime, true, cloudContent);
    if (wasActive)
        _fillFromSlot(cloudVersion);
    _notice(QStringLiteral("“%1” was changed on another computer. There is no room for a sixth saved timetable, so "
                           "your version is kept in %2.")
                .arg(local.name, QDir::toNativeSeparators(keptAs)));
}

void SchoolProvider::_notice(const QString &message, NoticeKind kind)
{
    logLine(QStringLiteral("[SchoolProvider] ") + message);
    if (m_cloudNoticeListener && !m_disposed)
        m_cloudNoticeListener(message, kind);
}

QString SchoolProvider::_freeSlotName(const QString &name) const
{
    const auto taken = [&](const QString &candidate) {
        const auto named = [&](const TimetableSlot &slot) { return slot.name == candidate; };
        return std::any_of(m_slots.cbegin(), m_slots.cend(), named) || m_held.holdsSlotNamed(candidate);
    };
    QString free = name;
    for (int n = 2; taken(free); ++n)
        free = QStringLiteral("%1 %2").arg(name).arg(n);
    return free;
}
