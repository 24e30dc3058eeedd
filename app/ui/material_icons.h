#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The glyphs of the Material Icons font that the screens show, by codepoint.
namespace icons {
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowForward = 0xe5e1;
inline constexpr char16_t autoFix = 0xe663; // the magic wand
inline constexpr char16_t book = 0xe865;
inline constexpr char16_t bookmark = 0xe866;
inline constexpr char16_t calendar = 0xe935;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t chevronLeft = 0xe5cb;
inline constexpr char16_t chevronRight = 0xe5cc;
inline constexpr char16_t className = 0xe86e; // "class"
inline constexpr char16_t close = 0xe5cd;
inline constexpr char16_t deleteOutline = 0xe92e;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t email = 0xe0be;
inline constexpr char16_t gridView = 0xe9b0;
inline constexpr char16_t infoOutline = 0xe88f;
inline constexpr char16_t lock = 0xe897;
inline constexpr char16_t lockOutline = 0xe899;
inline constexpr char16_t logout = 0xe9ba;
inline constexpr char16_t menuBook = 0xea19;
inline constexpr char16_t openInFull = 0xf1ce;
inline constexpr char16_t openInNew = 0xe89e;
inline constexpr char16_t people = 0xe7fb;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t personAdd = 0xe7fe;
inline constexpr char16_t personOutline = 0xe7ff;
inline constexpr char16_t print = 0xe8ad;
inline constexpr char16_t remove = 0xe15b;
inline constexpr char16_t schedule = 0xe8b5;
inline constexpr char16_t school = 0xe80c;
inline constexpr char16_t settings = 0xe8b8;
inline constexpr char16_t tableChart = 0xe265;
inline constexpr char16_t visibility = 0xe8f4;
inline constexpr char16_t visibilityOff = 0xe8f5;
inline constexpr char16_t warning = 0xe002;
// The settings screen and the user manual.
inline constexpr char16_t accountCircle = 0xe853;
inline constexpr char16_t arrowRight = 0xe5df;
inline constexpr char16_t backup = 0xe864;
inline constexpr char16_t business = 0xe0af;
inline constexpr char16_t collectionsBookmark = 0xe431;
inline constexpr char16_t helpOutline = 0xe8fd;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t language = 0xe894; // the globe
inline constexpr char16_t markEmailRead = 0xf18c;
inline constexpr char16_t markEmailUnread = 0xf18a;
inline constexpr char16_t phone = 0xe0cd;
inline constexpr char16_t send = 0xe163;
inline constexpr char16_t support = 0xef73;
} // namespace icons

// Draws Material icons from their font, shipped in the assets next to Roboto, so that every
// screen's icons match in weight and size without image files.
class MaterialIcons
{
public:
    static constexpr const char *family = "Material Icons";
    static constexpr const char *fileName = "MaterialIcons-Regular.ttf";

    // Registers the font from fontsDir; true when the family is then available.
    static bool load(const QString &fontsDir);
    static bool isAvailable();

    // The glyph in colour, size logical pixels square; transparent when the font is missing.
    static QPixmap pixmap(char16_t glyph, const QColor &color, int size = 24,
                          qreal devicePixelRatio = 2.0);
    static QIcon icon(char16_t glyph, const QColor &color, int size = 24);

    // The glyph drawn as its outline only, a band of the given width along every edge of its
    // shape, for icons whose outlined form the font lacks (the settings gear).
    static QPixmap outlinePixmap(char16_t glyph, const QColor &color, int size = 24,
                                 qreal devicePixelRatio = 2.0, qreal band = 1.5);
    static QIcon outlineIcon(char16_t glyph, const QColor &color, int size = 24);
};
