#include "firestore_emulator_test.h"
#include "switchable_relay.h"

#include "await_task.h"
#include "collection_reference.h"
#include "document_reference.h"
#include "platform_exception.h"

#include <QDeadlineTimer>
#include <QUrl>

namespace {

class FirestoreReconnectTest : public FirestoreEmulatorTest
{
protected:
    void SetUp() override
    {
        FirestoreEmulatorTest::SetUp();
        emulator = qgetenv("FIRESTORE_EMULATOR_HOST");
        const QUrl address(QStringLiteral("tcp://") + QString::fromLatin1(emulator));
        relay = std::make_unique<SwitchableRelay>(QHostAddress(address.host()), quint16(address.port()));
        ASSERT_TRUE(relay->switchOn());
        qputenv("FIRESTORE_EMULATOR_HOST", "127.0.0.1:" + QByteArray::number(relay->port()));
    }
    void TearDown() override
    {
        qputenv("FIRESTORE_EMULATOR_HOST", emulator);
        relay.reset();
    }

    bool read()
    {
        try {
            awaitTask(firestore->collection(uniqueName(QStringLiteral("reconnect"))).doc(QStringLiteral("d")).get());
            return true;
        } catch (const PlatformException &) {
            return false;
        }
    }

    QByteArray emulator;
    std::unique_ptr<SwitchableRelay> relay;
};

TEST_F(FirestoreReconnectTest, TheFirstCallAfterAnOutageSucceeds)
{
    ASSERT_TRUE(read());

    // An outage long enough for the channel's attempts to reach the service to back off several
    // times. Every call made meanwhile fails; each first waits briefly for the connection.
    relay->switchOff();
    const QDeadlineTimer outage(std::chrono::seconds(9));
    do {
        EXPECT_FALSE(read());
    } while (!outage.hasExpired());

    // The channel's next attempt comes within its bounded back-off, which a call waits for: the
    // very first call once the service is back reaches it.
    ASSERT_TRUE(relay->switchOn());
    EXPECT_TRUE(read());
}

} // namespace
