#pragma once

#include <QString>

class QApplication;

// Gives the whole application its look once at start: the Roboto font from the assets, the
// Material palette, the one style sheet and tooltips drawn inside their window.
class AppTheme
{
public:
    // fontsDir is the assets' font folder; without Roboto there the system font is used and
    // a log line says so.
    static void apply(QApplication &app, const QString &fontsDir);

    // Registers every Roboto face found in fontsDir; true when at least one of them gave the
    // Roboto family.
    static bool loadFonts(const QString &fontsDir);
};
