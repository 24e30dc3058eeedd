#pragma once

#include <messenger.h>

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// Stands between a holder's Firestore client and the real plug-in on another messenger, so a
// test can hold calls of one method back until it releases them, or send the writes to a port
// where nothing listens. Everything else passes straight through.
class FirestoreRelay
{
public:
    explicit FirestoreRelay(engine::Messenger *plugin);
    ~FirestoreRelay();

    engine::Messenger *messenger() const { return m_front.get(); }

    // Calls of the method ("Query#get", ...) wait until release.
    void hold(const QString &method) { m_heldMethod = method; }
    void release();
    int heldCalls() const { return int(m_held.size()); }

    // Document writes ("DocumentReference#set") go to a dead port: the plug-in reads the
    // emulator's address per call, so the address is switched for the write and restored when
    // its answer is back.
    void failWrites() { m_failWrites = true; }
    int failedWrites() const { return m_failedWrites; }

private:
    struct Held
    {
        QVariant message;
        engine::Messenger::Reply reply;
    };

    void forward(const QVariant &message, engine::Messenger::Reply reply, bool toDeadPort);

    engine::Messenger *m_plugin;
    std::unique_ptr<engine::Messenger> m_front;
    QString m_heldMethod;
    QList<Held> m_held;
    bool m_failWrites = false;
    int m_failedWrites = 0;
};
