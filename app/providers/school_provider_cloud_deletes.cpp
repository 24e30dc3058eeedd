// The school holder's deletes of slots from the cloud: recorded, sent in order with the uploads and
// again after a failure, and given up where another computer changed the slot meanwhile.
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

void SchoolProvider::_deleteSlotFromCloud(const QString &slotId)
{
    if (const std::optional<QString> uid = _signedInUid())
        _queueCloudWrite(*uid, slotId, &SchoolProvider::_sendDelete);
}

QCoro::Task<> SchoolProvider::_sendDelete(QString uid, QString slotId)
{
    const auto self = shared_from_this();
    const CloudSlotRecord *record = m_cloudRecords.find(slotId);
    if (m_disposed || !m_firebaseService || !m_cloudRecords.isDeleted(slotId, uid) || _indexOfSlot(slotId) >= 0)
        co_return;
    // Only over the version this machine last had: a newer one there is work from elsewhere.
    const std::optional<Timestamp> base = record->version;
    FirebaseService service = *m_firebaseService;
    bool refused = false;
    try {
        co_await service.deleteSlot(uid, slotId, base ? WritePrecondition::updatedAt(*base) : WritePrecondition{});
    } catch (const PlatformException &error) {
        if (m_disposed || !isConflict(error.code()))
            throw;
        refused = true;
    }
    if (m_disposed || !m_cloudRecords.isDeleted(slotId, uid))
        co_return;
    if (refused && m_cloudRecords.find(slotId)->version != base) {
        // An upload of this machine's landed meanwhile: the delete goes over that version.
        _queueCloudWrite(uid, slotId, &SchoolProvider::_sendDelete);
        co_return;
    }
    if (refused) {
        const CloudSlotDocument cloud = co_await service.loadSlot(uid, slotId);
        if (m_disposed || !m_cloudRecords.isDeleted(slotId, uid) || _indexOfSlot(slotId) >= 0)
            co_return;
        // A document that is gone needs no delete; one that cannot be read is left as it is. One
        // that holds a version this machine had or sent, whose answer never came, is deleted
        // over its update time.
        if (cloud.exists && cloud.slot && cloud.updateTime &&
            m_cloudRecords.isKnownContent(slotId, slotContentDigest(*cloud.slot))) {
            CloudSlotRecord over = *m_cloudRecords.find(slotId);
            over.version = cloud.updateTime;
            m_cloudRecords.put(slotId, over);
            _queueCloudWrite(uid, slotId, &SchoolProvider::_sendDelete);
        } else if (cloud.exists && cloud.slot && cloud.updateTime) {
            _restoreChangedAfterDelete(uid, *cloud.slot, *cloud.updateTime);
        } else {
            _forgetCloudRecord(slotId);
        }
    } else {
        _forgetCloudRecord(slotId);
    }
    _storeQuietly();
}

void SchoolProvider::_restoreChangedAfterDelete(const QString &uid, const TimetableSlot &cloudVersion,
                                                Timestamp cloudTime)
{
    // Another machine changed the slot after this one's base: its work is not deleted unseen.
    insertByUpdate(m_slots, cloudVersion);
    m_cloudRecords.put(cloudVersion.id, CloudSlotRecord{.uid = uid,
                                                        .version = cloudTime,
                                                        .unconfirmed = false,
                                                        .refused = std::nullopt,
                                                        .deleted = false,
                                                        .content = slotContentDigest(cloudVersion),
                                                        .sent = {}});
    if (!activeSlot()) {
        m_activeSlotId = cloudVersion.id;
        _fillFromSlot(cloudVersion);
    }
    _notice(QStringLiteral("“%1” was changed on another computer after you deleted it here; that version is kept.")
                .arg(cloudVersion.name));
    notifyListeners();
}
