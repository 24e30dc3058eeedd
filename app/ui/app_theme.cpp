/*
 * Sets up the application's look in one pass on the QApplication. apply picks the Fusion style and
 * registers the bundled Roboto faces through loadFonts. It then loads the icon font and sets the
 * font, the palette built from theme colours, the style sheet, the in-window tooltips and the
 * input rules. A missing asset only produces a log line, so start-up goes on with the system font
 * or blank icons.
 */
#include "app_theme.h"

#include "input_rules.h"
#include "material_icons.h"
#include "style_sheet.h"
#include "theme.h"
#include "window_tool_tips.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

#include <cstdio>

namespace {

// Flushes at once, so the line shows up even when stdout is buffered and the process stops soon
// after.
void log(const QString &text)
{
    std::printf("[Theme] %s\n", qUtf8Printable(text));
    std::fflush(stdout);
}

// setColor without a group sets every colour group, so active and inactive share these colours.
// The three Disabled entries must come last: set earlier, a later all-group call for the same role
// would overwrite them.
QPalette materialPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, theme::color(theme::pageBackground));
    palette.setColor(QPalette::WindowText, theme::color(theme::textPrimary));
    palette.setColor(QPalette::Base, theme::color(theme::surface));
    palette.setColor(QPalette::AlternateBase, theme::color(theme::surfaceVariant));
    palette.setColor(QPalette::Text, theme::color(theme::textPrimary));
    palette.setColor(QPalette::PlaceholderText, theme::color(theme::textHint));
    palette.setColor(QPalette::Button, theme::color(theme::surface));
    palette.setColor(QPalette::ButtonText, theme::color(theme::navy));
    palette.setColor(QPalette::Highlight, theme::color(theme::navy));
    palette.setColor(QPalette::HighlightedText, theme::color(theme::textOnDark));
    palette.setColor(QPalette::ToolTipBase, theme::color(theme::snackBarNeutral));
    palette.setColor(QPalette::ToolTipText, theme::color(theme::textOnDark));
    palette.setColor(QPalette::Link, theme::color(theme::navy));
    palette.setColor(QPalette::Disabled, QPalette::Text, theme::color(theme::disabledText));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, theme::color(theme::disabledText));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, theme::color(theme::disabledText));
    return palette;
}

} // namespace

bool AppTheme::loadFonts(const QString &fontsDir)
{
    const QDir dir(fontsDir);
    // Only files named Roboto-*.ttf are tried. An empty or missing folder yields no files, and
    // loadFonts then returns false.
    const QStringList files = dir.entryList({QStringLiteral("Roboto-*.ttf")}, QDir::Files);
    bool loaded = false;
    for (const QString &file : files) {
        // addApplicationFont returns -1 for a file it cannot use; that file is logged and skipped
        // while the rest still load.
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        if (id < 0) {
            log(QStringLiteral("Could not load font file %1").arg(file));
            continue;
        }
        // loaded becomes true once any registered file reports the theme's family and stays true.
        // A file of another family loads but does not count.
        loaded = loaded || QFontDatabase::applicationFontFamilies(id).contains(
                               QString::fromLatin1(theme::fontFamily));
    }
    return loaded;
}

void AppTheme::apply(QApplication &app, const QString &fontsDir)
{
    // Fusion draws every control from the palette and style sheet alone, so the look is the
    // same on every desktop.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);

    // Starts from the application's current font, so when Roboto is missing only the pixel size
    // below changes.
    QFont font = app.font();
    if (loadFonts(fontsDir)) {
        font.setFamily(QString::fromLatin1(theme::fontFamily));
    } else {
        log(QStringLiteral("Roboto not found in %1; using the system font %2")
                .arg(QDir::toNativeSeparators(fontsDir), font.family()));
    }
    if (!MaterialIcons::load(fontsDir))
        log(QStringLiteral("Material Icons not found in %1; icons stay blank")
                .arg(QDir::toNativeSeparators(fontsDir)));
    // Set after the family choice, so both paths get the same body size.
    font.setPixelSize(theme::bodyFontPixels);
    app.setFont(font);
    app.setPalette(materialPalette());
    app.setStyleSheet(applicationStyleSheet());
    WindowToolTips::install(&app);
    // The keys, the wheel and the focus ring of every widget, from the first window on.
    InputRules::install();
}
