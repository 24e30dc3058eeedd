// A program that loads the school holder from the store file it is given, renames the school to
// the name it is given and quits at once, without waiting for the save: its event loop ends as
// it does when the window is closed.

#include <key_value_store.h>
#include <school_provider.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QTimer>

#include <memory>

namespace {

QCoro::Task<> renameAndQuit(std::shared_ptr<SchoolProvider> provider, QString name)
{
    co_await provider->loadData();
    // Not awaited: the edit is asked for and the program goes straight on to quit.
    [[maybe_unused]] QCoro::Task<> save = provider->updateSchool(School{.name = name});
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    auto provider = SchoolProvider::create(std::make_shared<KeyValueStore>(QString::fromLocal8Bit(argv[1])));
    const QString name = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(0, &application, [provider, name] { renameAndQuit(provider, name); });
    return QCoreApplication::exec();
}
