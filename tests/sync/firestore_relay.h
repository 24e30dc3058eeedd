#pragma once

#include <messenger.h>

#include <QByteArray>
#include <QHash>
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
    // Calls of the method reach the store at once, and their answers wait until releaseAnswers:
    // the caller then sees the store as it was when the call was served.
    void holdAnswers(const QString &method) { m_heldAnswerMethod = method; }
    void releaseAnswers();
    int heldAnswers() const { return int(m_heldAnswers.size()); }
    // The next `count` calls of the method reach the store, and their answers are lost on the way
    // back: the caller sees the call give up after its deadline although the store has done it, as
    // when the connection drops right after a commit or the server stalls past the deadline.
    void loseAnswers(const QString &method, int count = 1)
    {
        m_lostMethod = method;
        m_answersToLose = count;
    }
    int lostAnswers() const { return m_lostAnswers; }
    // Every call is answered "unavailable" without reaching the store, as on a machine without a
    // connection, until goOnline.
    void goOffline() { m_offline = true; }
    void goOnline() { m_offline = false; }
    int offlineCalls() const { return m_offlineCalls; }

    // Document writes ("DocumentReference#set") go to a dead port: the plug-in reads the
    // emulator's address per call, so the address is switched for the write and restored when
    // its answer is back. restoreWrites lets the next ones through again.
    void failWrites() { m_failWrites = true; }
    void restoreWrites() { m_failWrites = false; }
    int failedWrites() const { return m_failedWrites; }
    // Writes that reached the store (sent on, not to the dead port).
    int writesSent() const { return m_writesSent; }
    // Calls of the method whose answers have been handed back.
    int answered(const QString &method) const { return m_answered.value(method); }

private:
    struct Held
    {
        QVariant message;
        engine::Messenger::Reply reply;
    };

    void forward(const QVariant &message, engine::Messenger::Reply reply, bool toDeadPort);
    // Answers that come after the relay is gone pass straight on, counting nothing.
    std::weak_ptr<int> alive() const { return m_alive; }

    std::shared_ptr<int> m_alive = std::make_shared<int>();

    engine::Messenger *m_plugin;
    std::unique_ptr<engine::Messenger> m_front;
    QByteArray m_emulatorHost;
    QString m_heldMethod;
    QList<Held> m_held;
    QString m_heldAnswerMethod;
    QList<std::pair<engine::Messenger::Reply, QVariant>> m_heldAnswers;
    QString m_lostMethod;
    int m_answersToLose = 0;
    int m_lostAnswers = 0;
    bool m_offline = false;
    int m_offlineCalls = 0;
    int m_writesSent = 0;
    QHash<QString, int> m_answered;
    bool m_failWrites = false;
    int m_failedWrites = 0;
};
