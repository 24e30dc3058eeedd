#pragma once

#include <write_precondition.h>

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

// What this machine knows of one slot's document in a user's cloud account.
struct CloudSlotRecord
{
    // The account the rest of the record is about.
    QString uid;
    // The update time of the cloud version the local slot was last in step with: uploads go
    // ahead only while the cloud document still has it. None: the slot was never in step with a
    // cloud version of this account, so an upload may only create the document.
    std::optional<Timestamp> version;
    // The local slot holds changes that the cloud has not confirmed.
    bool unconfirmed = false;
    // The `updatedAt` of a local version that the cloud cannot take (too large); it is not sent
    // again, and the slot is kept on this machine only until a later version fits.
    std::optional<QDateTime> refused;
    // The slot was deleted here and the cloud has not confirmed the delete of its document: it
    // is sent again, and only over `version`.
    bool deleted = false;

    bool operator==(const CloudSlotRecord &) const = default;
};

// The records of every slot this machine knows in the cloud, by slot id. Stored as one JSON
// object: {"<slot id>": {"uid", "version" (RFC 3339 text), "unconfirmed", "refused" (ms since
// the epoch), "deleted"}}, members present only when set.
class CloudSlotRecords
{
public:
    const CloudSlotRecord *find(const QString &slotId) const;
    std::optional<Timestamp> versionFor(const QString &slotId, const QString &uid) const;
    bool isUnconfirmed(const QString &slotId, const QString &uid) const;
    bool isRefused(const QString &slotId, const QDateTime &updatedAt) const;
    bool isKeptOffCloud(const QString &slotId) const;
    // The slot's delete for this account still has to reach the cloud.
    bool isDeleted(const QString &slotId, const QString &uid) const;

    // A save for this account: a record of another account is replaced, as its version says
    // nothing about this account's documents.
    void markUnconfirmed(const QString &slotId, const QString &uid);
    // The cloud now holds `version` of the slot; confirmed unless the local slot changed since.
    void written(const QString &slotId, const QString &uid, Timestamp version, bool confirmed);
    void refuse(const QString &slotId, const QString &uid, const QDateTime &updatedAt);
    // Deleted here while this account is signed in; the version known so far stays the base.
    void markDeleted(const QString &slotId, const QString &uid);
    void forget(const QString &slotId);
    void put(const QString &slotId, CloudSlotRecord record);

    const QMap<QString, CloudSlotRecord> &all() const { return m_records; }

    // True when anything changed since the last takeChanged.
    bool takeChanged() { return std::exchange(m_changed, false); }
    bool changed() const { return m_changed; }
    void markChanged() { m_changed = true; }

    QString encode() const;
    // Throws ModelReadError for text of another shape.
    static CloudSlotRecords decode(const QString &text);
    // The older record of unconfirmed slots: {"<slot id>": "<user id>"}.
    static CloudSlotRecords decodeUnconfirmed(const QString &text);

private:
    QMap<QString, CloudSlotRecord> m_records;
    bool m_changed = false;
};
