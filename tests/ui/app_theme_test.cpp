/*
 * Checks that AppTheme loads the bundled Roboto fonts from the fonts directory and applies them,
 * together with a style sheet, to the application. When the directory has no fonts, it must fall
 * back to the system font and log a line. The parameterised AccentStyleTest renders a button on a
 * page styled through Style and compares one grabbed pixel and the button's text palette against
 * theme colours. Its cases cover the default, page accent, the button's own accent and the danger
 * accent, for both filled and text buttons. The fixture resets the style sheet and the font after
 * each case, because both are application-wide state shared by every test in the process.
 */
#include "app_theme.h"
#include "style.h"
#include "theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Restores the application's look after each case, so that other cases start plain.
class AppThemeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        qApp->setFont(savedFont);
    }

    // Captured when the fixture is built, before the case changes the font, so that TearDown can
    // put it back.
    QFont savedFont = QApplication::font();
};

TEST_F(AppThemeTest, LoadsRobotoFromTheAssetsFonts)
{
    // BREVANTO_FONTS_DIR must expand to a string literal, because it is passed to QStringLiteral.
    EXPECT_TRUE(AppTheme::loadFonts(QStringLiteral(BREVANTO_FONTS_DIR)));

    // Stdout is captured around apply so the test can assert that no "[Theme]" line was printed
    // when the fonts were found.
    testing::internal::CaptureStdout();
    AppTheme::apply(*qApp, QStringLiteral(BREVANTO_FONTS_DIR));
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Roboto"));
    EXPECT_EQ(QApplication::font().pixelSize(), theme::bodyFontPixels);
    EXPECT_EQ(log.find("[Theme]"), std::string::npos) << log;
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

TEST_F(AppThemeTest, FallsBackToTheSystemFontWithALogLineWhenTheFontsAreMissing)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(AppTheme::loadFonts(empty.path()));

    // Read before apply so that the fallback can be compared with the font already in use.
    const QString systemFamily = QApplication::font().family();
    testing::internal::CaptureStdout();
    AppTheme::apply(*qApp, empty.path());
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_NE(log.find("[Theme] Roboto not found in"), std::string::npos) << log;
    EXPECT_EQ(QApplication::font().family(), systemFamily);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

struct ButtonCase
{
    const char *name;
    std::optional<theme::Accent> pageAccent;
    std::optional<theme::Accent> buttonAccent;
    Style::ButtonKind kind;
    QRgb expectedFill; // 0 when the button shows the page through
    QRgb expectedText;
};

// Makes gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << c.name;
}

// Inherits AppThemeTest's TearDown, so each parameter leaves the application look reset for the
// next one.
class AccentStyleTest : public AppThemeTest, public ::testing::WithParamInterface<ButtonCase>
{
};

// Renders a button on a light page and reads its fill beside the label and its text colour.
TEST_P(AccentStyleTest, ButtonsTakeTheirOwnAccentOverTheirPagesAndKeepTheirKind)
{
    const ButtonCase &c = GetParam();
    // The whole theme is applied first, because the accent and kind properties only take effect
    // through its style sheet.
    AppTheme::apply(*qApp, QStringLiteral(BREVANTO_FONTS_DIR));
    QWidget page;
    Style::setPage(&page);
    auto *layout = new QVBoxLayout(&page);
    auto *button = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(button);
    if (c.pageAccent)
        Style::setAccent(&page, *c.pageAccent);
    if (c.buttonAccent)
        Style::setAccent(button, *c.buttonAccent);
    Style::setButtonKind(button, c.kind);
    page.resize(200, 80);
    // Polishing applies the style sheet now, so the pixels and palette read below reflect it
    // without showing the page.
    page.ensurePolished();
    button->ensurePolished();

    const QImage image = page.grab().toImage();
    // Samples 14 pixels in from the button's left edge at its vertical centre, inside the button
    // but clear of the label: a button centred at (100, 40) and 180 wide gives (100 - (90 - 14),
    // 40) = (24, 40).
    const QPoint besideLabel = button->geometry().center() - QPoint(button->width() / 2 - 14, 0);
    const QColor fill = image.pixelColor(besideLabel);
    // A zero expectedFill means the page background should show at the sample point.
    const QColor expectedFill =
        c.expectedFill ? theme::color(c.expectedFill) : theme::color(theme::pageBackground);
    EXPECT_EQ(fill, expectedFill) << fill.name().toStdString();
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), theme::color(c.expectedText));
}

// The last argument names each generated case after its name field, so failures read as, for
// example, Buttons/AccentStyleTest.ButtonsTake...(OwnAccentWinsOverThePage).
INSTANTIATE_TEST_SUITE_P(
    Buttons, AccentStyleTest,
    ::testing::Values(
        ButtonCase{
            "FilledIsNavy", {}, {}, Style::ButtonKind::Filled, theme::navy, theme::textOnDark},
        ButtonCase{"FilledTakesThePageAccent",
                   theme::Accent::Subjects,
                   {},
                   Style::ButtonKind::Filled,
                   theme::subjectsAccent,
                   theme::textOnDark},
        ButtonCase{"TextIsNavyOnThePage", {}, {}, Style::ButtonKind::Text, 0, theme::navy},
        ButtonCase{"TextTakesThePageAccentAndStaysText",
                   theme::Accent::Classes,
                   {},
                   Style::ButtonKind::Text,
                   0,
                   theme::classesAccent},
        ButtonCase{"OwnAccentWinsOverThePage", theme::Accent::Teachers, theme::Accent::Teal,
                   Style::ButtonKind::Filled, theme::savedTimetablesTeal, theme::textOnDark},
        ButtonCase{"RedTextButtonOnAnAccentPage", theme::Accent::SchoolSetup, theme::Accent::Danger,
                   Style::ButtonKind::Text, 0, theme::errorRed}),
    [](const ::testing::TestParamInfo<ButtonCase> &info) { return info.param.name; });

} // namespace
