#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <chrono>

// The app's look in named values. Screens take their colours and sizes from here and never
// repeat a hex value; the style sheet is built from the same values. A subject's own colour
// comes from Subject::palette, not from here.
namespace theme {

// Material 3 light scheme around the navy seed, which is also the primary colour.
inline constexpr QRgb navy = 0xFF1A237E;
inline constexpr QRgb indigo = 0xFF283593; // end of the navy header gradients
inline constexpr QRgb navyHover = 0xFF283593;
inline constexpr QRgb navyPressed = 0xFF0D1659;
inline constexpr QRgb primaryContainer = 0xFFE8EAF6;
inline constexpr QRgb onPrimaryContainer = 0xFF0D1659;

inline constexpr QRgb pageBackground = 0xFFF5F7FA;
inline constexpr QRgb surface = 0xFFFFFFFF;
inline constexpr QRgb dialogSurface = 0xFFFFFFFF;
inline constexpr QRgb surfaceVariant = 0xFFF5F5F5;

// The accent of each set-up screen, equal to the step colour of its card on the home screen.
inline constexpr QRgb schoolSetupAccent = 0xFF1565C0;
inline constexpr QRgb subjectsAccent = 0xFF2E7D32;
inline constexpr QRgb teachersAccent = 0xFF6A1B9A;
inline constexpr QRgb classesAccent = 0xFFE65100;
inline constexpr QRgb savedTimetablesTeal = 0xFF00695C;
// The teacher timetables' colour.
inline constexpr QRgb deepPurple = 0xFF4A148C;
// The light violet behind the period labels of a teacher's week.
inline constexpr QRgb teachersContainer = 0xFFEDE7F6;

// The bands of the full timetable, one colour per period, repeating after eight.
inline constexpr std::array<QRgb, 8> periodBands = {0xFF283593, 0xFF00695C, 0xFF4527A0,
                                                    0xFF1565C0, 0xFF558B2F, 0xFF6A1B9A,
                                                    0xFFAD1457, 0xFF0277BD};

// Snack bars and status marks.
inline constexpr QRgb successGreen = 0xFF4CAF50;
inline constexpr QRgb errorRed = 0xFFF44336;
inline constexpr QRgb deleteRed = 0xFFEF5350;
inline constexpr QRgb snackBarNeutral = 0xFF323232;
inline constexpr QRgb warningOrange = 0xFFF57C00;
// A result that holds only in part; dark enough for white text (4.6:1).
inline constexpr QRgb partialOrange = 0xFFC75000;

// What dims the window behind a dialog.
inline constexpr QRgb scrim = 0xFF000000;
inline constexpr double scrimOpacity = 0.32;

// Set-up lists and forms: a class's count of assigned subjects, complete or not; the weekly
// periods of a class against its week; a teacher's capacity.
inline constexpr QRgb completeGreen = 0xFF43A047;
inline constexpr QRgb incompleteOrange = 0xFFFB8C00;
inline constexpr QRgb remainingGreen = 0xFF388E3C;
inline constexpr QRgb overLimitBorder = 0xFFE57373;
inline constexpr QRgb weekBorder = 0xFF9FA8DA;
inline constexpr QRgb weekBar = 0xFF3F51B5;
inline constexpr QRgb capacityContainer = 0xFFF3E5F5; // the light purple of the capacity bar
inline constexpr QRgb swatchSelectedBorder = 0xFF000000;


// Message boxes inside a form: a light fill, the status colour as border, dark text.
inline constexpr QRgb errorContainer = 0xFFFFEBEE;
inline constexpr QRgb onErrorContainer = 0xFFB71C1C;
inline constexpr QRgb successContainer = 0xFFE8F5E9;
inline constexpr QRgb onSuccessContainer = 0xFF1B5E20;

// Text and lines on light surfaces.
inline constexpr QRgb textPrimary = 0xFF1B1B21;
inline constexpr QRgb textSecondary = 0xFF616161;
inline constexpr QRgb textHint = 0xFF9E9E9E;
inline constexpr QRgb textOnDark = 0xFFFFFFFF;
inline constexpr QRgb outline = 0xFFBDBDBD;
inline constexpr QRgb divider = 0xFFE0E0E0;
inline constexpr QRgb disabledFill = 0xFFE0E0E0;
inline constexpr QRgb disabledText = 0xFF9E9E9E;

// The settings screen's cards and the user manual's boxes.
inline constexpr QRgb accountBlue = 0xFF1565C0;
inline constexpr QRgb attentionOrange = 0xFFFF9800; // unverified e-mail, the manual's warnings
inline constexpr QRgb textMuted = 0xFF757575;
inline constexpr QRgb blueGrey = 0xFF607D8B;
inline constexpr QRgb activeSlotFill = 0xFFE0F2F1;
inline constexpr QRgb activeSlotBorder = 0xFF4DB6AC;
inline constexpr QRgb mutedBoxFill = 0xFFFAFAFA;
inline constexpr QRgb mutedBoxBorder = 0xFFEEEEEE;
inline constexpr QRgb inactiveAvatar = 0xFFBDBDBD;
inline constexpr QRgb warningBoxFill = 0xFFFFF3E0;
inline constexpr QRgb warningBoxBorder = 0xFFFFCC80;
inline constexpr QRgb infoBoxFill = 0xFFE3F2FD;
inline constexpr QRgb infoBoxBorder = 0xFFBBDEFB;
inline constexpr QRgb infoBlue = 0xFF2196F3;

// The colours that status texts take (Style::setTextColor); the style sheet has a rule for
// each, so that a label changes colour by a property instead of a style sheet of its own.
inline constexpr QRgb textTones[] = {warningOrange,  completeGreen, incompleteOrange,
                                     remainingGreen, errorRed,      navy,
                                     teachersAccent, classesAccent, successGreen,
                                     textSecondary,  textHint};

inline constexpr const char *fontFamily = "Roboto";
inline constexpr int bodyFontPixels = 14;

// Sizes in logical pixels.
inline constexpr int cardRadius = 14;
inline constexpr int cardElevation = 2;
inline constexpr int cardPadding = 16;
inline constexpr int appBarHeight = 64;
inline constexpr int buttonHeight = 40;
// The ring that marks the control with the keyboard focus, drawn inside its edge.
inline constexpr int focusRingWidth = 2;
inline constexpr int fieldRadius = 12;
inline constexpr int snackBarRadius = 8;
inline constexpr int snackBarMargin = 16;
inline constexpr int pagePadding = 16;

inline constexpr std::chrono::milliseconds snackBarDuration{4000};

// What a widget and its descendants take as their accent in the style sheet: filled buttons,
// text buttons, focused field borders and sliders.
enum class Accent
{
    Navy,
    SchoolSetup,
    Subjects,
    Teachers,
    Classes,
    Teal,
    Danger
};

inline QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// The colour with its alpha replaced; stored colours are opaque, so this is the opacity.
inline QColor withOpacity(QRgb argb, double opacity)
{
    QColor c = QColor::fromRgba(argb);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

QRgb accentColor(Accent accent);
QString accentName(Accent accent);

} // namespace theme
