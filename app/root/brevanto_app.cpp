/*
 * Builds the app's root widget. It places factories for the account and school holders in its
 * HolderScope, then a navigation stack whose bottom page is the authentication gate, or an error
 * page when the gate cannot be built. The holder factories route the school holder's store
 * failures, cloud notices and kept-aside reports to snack bars on the root. Each change the
 * account holder reports leads to a deferred hand-over of the account to the school holder.
 * Teardown deletes the stack before disposing of the holders, and a close request is decided by
 * the stack.
 */
#include "brevanto_app.h"

#include "app_log.h"
#include "error_hooks.h"
#include "error_page.h"
#include "unawaited.h"

#include <firebase_auth.h>
#include <firebase_service.h>
#include <firestore.h>
#include <key_value_store.h>
#include <navigation_stack.h>
#include <snack_bar.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

BrevantoApp::BrevantoApp(engine::Messenger *messenger, std::shared_ptr<FirebaseAuth> auth,
                         BrevantoAppSettings settings, QWidget *parent)
    : QWidget(parent), m_messenger(messenger), m_auth(std::move(auth)), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("brevantoApp"));
    setWindowTitle(QStringLiteral("Brevanto"));
    // The holders are placed before the root page is made, because the gate's screens read them
    // from m_holders when they are built.
    placeHolders();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_navigation = new NavigationStack(makeRootPage(), this);
    layout->addWidget(m_navigation);
}

BrevantoApp::~BrevantoApp()
{
    // The screens hold the holders and listen to them: they go first, then the holders.
    delete m_navigation;
    // Nulled so that closeEvent, which checks it, accepts the close at once instead of sending the
    // event to a deleted stack.
    m_navigation = nullptr;
    m_holders.dispose();
}

void BrevantoApp::closeEvent(QCloseEvent *event)
{
    // The window is asked to close: the screens decide, as edits may be waiting in them.
    if (!m_navigation) {
        event->accept();
        return;
    }
    // A separate event is sent to the stack and its answer is copied onto the window's event, so a
    // screen that ignores the request keeps the window open.
    QCloseEvent request;
    QCoreApplication::sendEvent(m_navigation, &request);
    event->setAccepted(request.isAccepted());
}

QWidget *BrevantoApp::makeRootPage()
{
    try {
        // Screens given in the settings win over the product's; the gate's constructor throws
        // without auth, which is caught below.
        m_gate = new _AuthGate(m_auth, m_settings.screens ? *m_settings.screens : productScreens());
        return m_gate;
    } catch (...) {
        const QString failure = ErrorHooks::describe(std::current_exception());
        ErrorHooks::reportFrameworkError(failure);
        // m_gate stays null on this path, which gate() reports.
        return new ErrorPage(failure, QStringLiteral("rootError"));
    }
}

void BrevantoApp::requireCloudApp() const
{
    // Each holder factory calls this first, so building a holder without the cloud app throws
    // instead of creating a provider with null auth.
    if (!m_auth)
        throw std::runtime_error("[core/no-app] No Firebase App '[DEFAULT]' has been created");
}

QString BrevantoApp::storeFailureMessage(const QString &reason)
{
    return QStringLiteral("Your changes could not be saved: %1. They are kept only until Brevanto closes.").arg(reason);
}

QString BrevantoApp::keptAsideMessage(const SchoolProvider::KeptAside &told, const QString &file)
{
    // Three cases: WithLastValues, WithoutSome with told.unreadable as its count (for example, 2
    // gives "2 of your saved timetables…"), and any other start, which gets the empty-list
    // message.
    if (told.start == SchoolProvider::KeptAside::Start::WithLastValues)
        return QStringLiteral("Your data file could not be read as written: a setting stood in it more than once, "
                              "and Brevanto took the last. The file as it was is kept as %1.")
            .arg(file);
    if (told.start == SchoolProvider::KeptAside::Start::WithoutSome)
        return QStringLiteral("%1 of your saved timetables could not be read. The list as it was is kept as %2; "
                              "Brevanto started with the others.")
            .arg(told.unreadable)
            .arg(file);
    return QStringLiteral("Your saved timetables could not be read. They were kept as %1; Brevanto started with an "
                          "empty list.")
        .arg(file);
}

std::shared_ptr<KeyValueStore> BrevantoApp::store()
{
    // Created on first call and stored in m_settings, so both holders get the same store.
    if (!m_settings.store)
        m_settings.store = std::make_shared<KeyValueStore>();
    return m_settings.store;
}

void BrevantoApp::placeHolders()
{
    m_holders.place<AccountProvider>([this](HolderScope &) {
        requireCloudApp();
        auto account = AccountProvider::create(m_auth, FirebaseService(Firestore::instance(m_messenger)),
                                               store(), m_settings.account);
        unawaited(account->loadAccount());
        return account;
    });
    m_holders.place<SchoolProvider>([this](HolderScope &scope) {
        requireCloudApp();
        // Read through the scope, so the school holder always gets the holder's account provider.
        const std::shared_ptr<AccountProvider> account = scope.read<AccountProvider>();
        auto school = SchoolProvider::create(store(), FirebaseService(Firestore::instance(m_messenger)),
                                             m_settings.school);
        // The holder only reports a store that stopped taking its writes; the root tells the
        // user, whatever screen is showing.
        school->setStoreFailureListener([root = QPointer<BrevantoApp>(this)](const QString &reason) {
            // The QPointer makes a report that arrives after the root is gone only skip the snack
            // bar.
            if (root)
                SnackBar::showMessage(root, storeFailureMessage(reason), SnackBar::Kind::Error);
        });
        // Likewise what happened to a timetable the cloud could not simply take.
        school->setCloudNoticeListener(
            [root = QPointer<BrevantoApp>(this)](const QString &message, SchoolProvider::NoticeKind kind) {
                if (root)
                    SnackBar::showMessage(root, message,
                                          kind == SchoolProvider::NoticeKind::Failure ? SnackBar::Kind::Error
                                                                                      : SnackBar::Kind::Neutral);
            });
        school->setKeptAsideListener([root = QPointer<BrevantoApp>(this)](const SchoolProvider::KeptAside &told) {
            // The log names the full path, while the snack bar shows only the file name.
            AppLog::write(QStringLiteral("[SchoolProvider] ") + keptAsideMessage(told, told.path));
            if (root)
                SnackBar::showMessage(root, keptAsideMessage(told, QFileInfo(told.path).fileName()),
                                      SnackBar::Kind::Error);
        });
        // Loading starts before the account is attached; the account is handed over here and again
        // after each account change.
        unawaited(school->loadData());
        school->setAccountProvider(account);
        account->addListener([this] { scheduleAccountHandOver(); });
        return school;
    });
}

void BrevantoApp::scheduleAccountHandOver()
{
    // Several notifications in one turn of the event loop schedule only one timer.
    if (m_handOverScheduled)
        return;
    m_handOverScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared first, so a notification during the hand-over schedules a new one.
        m_handOverScheduled = false;
        // Skipped while the holders are being disposed, or when the school holder was never
        // created, so that a hand-over never builds it.
        if (m_holders.isDisposed() || !m_holders.isCreated<SchoolProvider>())
            return;
        m_holders.read<SchoolProvider>()->setAccountProvider(m_holders.read<AccountProvider>());
    });
}
