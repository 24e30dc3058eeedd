#pragma once

#include <timetable_slot.h>
#include <write_precondition.h>

#include <QDateTime>
#include <QMap>
#include <QStringList>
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
    // The content (slotContentDigest) of the version the local slot was last in step with: what
    // this machine last had from the cloud or last had confirmed there. For a slot of a data
    // file that kept no records, the content it was loaded with.
    std::optional<QString> content;
    // The contents of the uploads sent since whose answers never came: any of them may be in the
    // cloud. Every one is an earlier state of the local slot, like `content`, so a cloud document
    // holding one of them holds nothing from another machine.
    QStringList sent;

    bool operator==(const CloudSlotRecord &) const = default;
};

// The digest of what a slot's cloud document holds, apart from its update time ("updatedAt"): the
// same for a version sent and the same version read back, whatever order or form the store hands
// the fields back in, and different as soon as any value of the timetable differs.
QString slotContentDigest(const TimetableSlot &slot);

// The records of every slot this machine knows in the cloud, by slot id. Stored as one JSON
// object: {"<slot id>": {"uid", "version" (RFC 3339 text), "unconfirmed", "refused" (ms since
// the epoch), "content" (digest), "sent" (array of digests)}}, members present only when set.
// A record with an empty "uid" belongs to no known account: it only keeps a content.
class CloudSlotRecords
{
public:
    const CloudSlotRecord *find(const QString &slotId) const;
    std::optional<Timestamp> versionFor(const QString &slotId, const QString &uid) const;
    bool isUnconfirmed(const QString &slotId, const QString &uid) const;
    // The account whose unconfirmed changes the slot holds, if any.
    std::optional<QString> unconfirmedFor(const QString &slotId) const;
    bool isRefused(const QString &slotId, const QDateTime &updatedAt) const;
    bool isKeptOffCloud(const QString &slotId) const;

    // A save for this account: a record of another account is replaced, as its version says
    // nothing about this account's documents.
    void markUnconfirmed(const QString &slotId, const QString &uid);
    // The cloud now holds `version` of the slot, whose content is `content`; confirmed unless the
    // local slot changed since.
    void written(const QString &slotId, const QString &uid, Timestamp version, bool confirmed, QString content);
    // The cloud holds, as `version`, content that this machine had: the local slot's changes go up
    // over it. The slot stays unconfirmed.
    void rebase(const QString &slotId, const QString &uid, Timestamp version, QString content);
    // An upload of this content is about to be sent.
    void sending(const QString &slotId, const QString &content);
    // Whether the content is one that the local slot has had: in step with the cloud, or sent.
    bool isKnownContent(const QString &slotId, const QString &content) const;
    // The slot's content as a start of the program loaded it counts as known: as the content
    // last in step with the cloud when none is recorded and the slot holds no unconfirmed
    // changes; with unconfirmed changes as possibly sent, since the last upload before the
    // program ended may have landed without its answer.
    void knowLoadedContent(const QString &slotId, const QString &content);
    bool needsLoadedContent(const QString &slotId) const;
    void refuse(const QString &slotId, const QString &uid, const QDateTime &updatedAt);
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
