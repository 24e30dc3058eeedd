#pragma once

#include <QString>

#include <chrono>

// What the host may set for the authentication plug-in; tests pass a token folder of their own
// and may point it at another emulator or shorten the time-out.
struct FirebaseAuthPluginOptions
{
    // The per-user folder for the kept sign-in where no keychain runs.
    QString tokenFolder;
    bool useKeychain = true;
    QString keychainService;
    // "host:port" of the Auth emulator; empty for the real services.
    QString emulatorHost;
    std::chrono::milliseconds requestTimeout{15000};

    // The app's per-user data folder, the system keychain, and FIREBASE_AUTH_EMULATOR_HOST.
    static FirebaseAuthPluginOptions defaults();
};
