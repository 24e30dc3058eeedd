#include "firestore_emulator_test.h"
#include "switchable_relay.h"

#include "await_task.h"
#include "collection_reference.h"
#include "document_reference.h"
#include "platform_exception.h"

#include <QElapsedTimer>
#include <QTest>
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

TEST_F(FirestoreReconnectTest, CallsSucceedSoonAfterTheServiceIsBack)
{
    ASSERT_TRUE(read());

    // An outage long enough for the connection attempts to back off several times, with the
    // app's calls failing meanwhile.
    relay->switchOff();
    QElapsedTimer outage;
    outage.start();
    while (outage.elapsed() < 9000) {
        EXPECT_FALSE(read());
        QTest::qWait(250);
    }

    ASSERT_TRUE(relay->switchOn());
    QElapsedTimer back;
    back.start();
    while (!read() && back.elapsed() < 20000)
        QTest::qWait(100);
    EXPECT_LT(back.elapsed(), 2500);
}

} // namespace
