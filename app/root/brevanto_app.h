#pragma once

#include "auth_gate.h"
#include "holder_scope.h"

#include <account_provider.h>
#include <school_provider.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FirebaseAuth;
class KeyValueStore;
class NavigationStack;

namespace engine {
class Messenger;
}

// What the root may be given instead of the product's defaults.
struct BrevantoAppSettings
{
    // The store both holders share; without one, the user's store file, opened on first use.
    std::shared_ptr<KeyValueStore> store;
    AccountProviderSettings account;
    SchoolProviderSettings school;
    // The gate's two screens; without them, the sign-in and home screens.
    std::optional<GateScreens> screens;
};

// The root of the app's view: places the account and school holders above every screen, and
// holds the navigation stack whose bottom page is the authentication gate.
class BrevantoApp : public QWidget
{
    Q_OBJECT

public:
    // auth is null when the default cloud app could not be initialised; the gate and the holders
    // then fail when they are first built, and the failure is logged.
    BrevantoApp(engine::Messenger *messenger, std::shared_ptr<FirebaseAuth> auth,
                BrevantoAppSettings settings = {}, QWidget *parent = nullptr);
    ~BrevantoApp() override;

    HolderScope &holders() { return m_holders; }
    NavigationStack *navigation() const { return m_navigation; }
    // Null when it could not be built.
    _AuthGate *gate() const { return m_gate; }

    // What the user is told when the local store does not take the school holder's writes.
    static QString storeFailureMessage(const QString &reason);
    // What the user is told when saved timetables could not be read and were kept aside, naming
    // the file that holds them as `file`.
    static QString keptAsideMessage(const SchoolProvider::KeptAside &told, const QString &file);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void placeHolders();
    std::shared_ptr<KeyValueStore> store();
    void requireCloudApp() const;
    // Hands the account holder to the school holder on the next turn of the event loop; several
    // notifications before then make one hand-over.
    void scheduleAccountHandOver();
    GateScreens productScreens();
    // Opens the settings over the current page.
    void pushSettings();
    QWidget *makeRootPage();

    engine::Messenger *m_messenger;
    std::shared_ptr<FirebaseAuth> m_auth;
    BrevantoAppSettings m_settings;
    HolderScope m_holders;
    bool m_handOverScheduled = false;
    NavigationStack *m_navigation = nullptr;
    QPointer<_AuthGate> m_gate;
};
