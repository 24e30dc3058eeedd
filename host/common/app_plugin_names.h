#pragma once

#include <array>
#include <string_view>

// The registration names of the app's plug-ins in the order in which the hosts register them:
// the three cloud plug-ins linked into the program first, then printing, sharing and URL
// launching from their own libraries.
namespace host {

inline constexpr std::array<std::string_view, 6> kAppPluginNames{
    "CloudFirestorePlugin", "FirebaseAuthPlugin", "FirebaseCorePlugin",
    "PrintingPlugin",       "SharePlugin",        "UrlLauncherPlugin",
};

// How many of kAppPluginNames are linked into the program rather than loaded from a library.
inline constexpr std::size_t kLinkedAppPluginCount = 3;

} // namespace host
