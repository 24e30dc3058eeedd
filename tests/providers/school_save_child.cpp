// A program that saves and saves: it loads the school holder from the store file it is given and
// renames the school "Round <n>" for n = 1, 2, ..., two edits at a time, saying on standard output
// when each edit is asked for ("requested <n>") and when its save has completed ("saved <n>").
// The kill test ends it with SIGKILL at chosen moments.

#include <key_value_store.h>
#include <school_provider.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

void say(const char *what, qint64 round)
{
    std::printf("%s %lld\n", what, static_cast<long long>(round));
    std::fflush(stdout);
}

QString roundName(qint64 round)
{
    return QStringLiteral("Round %1").arg(round);
}

QCoro::Task<> saveForever(std::shared_ptr<SchoolProvider> provider)
{
    co_await provider->loadData();
    for (qint64 round = 1;; round += 2) {
        say("requested", round);
        QCoro::Task<> first = provider->updateSchool(School{.name = roundName(round)});
        say("requested", round + 1);
        QCoro::Task<> second = provider->updateSchool(School{.name = roundName(round + 1)});
        co_await first;
        say("saved", round);
        co_await second;
        say("saved", round + 1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    auto provider = SchoolProvider::create(std::make_shared<KeyValueStore>(QString::fromLocal8Bit(argv[1])));
    QTimer::singleShot(0, &application, [provider] { saveForever(provider); });
    return QCoreApplication::exec();
}
