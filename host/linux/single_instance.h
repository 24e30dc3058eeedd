#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Keeps a second copy of the program from running over the same data folder, where each copy
// would write the data file from its own memory and lose the other's edits. The first copy
// holds a lock file in the data folder and listens on a local socket of the user's; a later copy
// asks it there to bring its window to the front, and ends.
class SingleInstance : public QObject
{
public:
    enum class Claim
    {
        // This copy runs: it holds the lock, or no lock can be made there at all.
        First,
        // Another copy holds the folder and has brought its window to the front.
        OtherRaised,
        // Another copy holds the folder and did not answer in time.
        OtherUnreachable
    };

    explicit SingleInstance(QString dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder, or asks the copy that holds it for its window for at most answerTimeout
    // (a copy that is just starting may not listen yet).
    Claim claim(std::chrono::milliseconds answerTimeout = std::chrono::seconds(5));
    // What the first copy does when a later one asks for its window.
    void onRaiseRequested(std::function<void()> raise) { m_raise = std::move(raise); }

    // The local socket of the copy that holds the data folder, in the user's runtime folder.
    static QString serverName(const QString &dataFolder);
    // The lock file in the data folder.
    static QString lockPath(const QString &dataFolder);

private:
    void listen();
    void answer(QLocalSocket *connection);
    bool askToRaise(std::chrono::milliseconds timeout) const;

    QString m_dataFolder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void()> m_raise;
};
