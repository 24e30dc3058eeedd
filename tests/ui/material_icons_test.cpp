/*
 * Loads the icon font from the fonts directory given at build time and checks what the icon
 * helpers draw. A 24-unit pixmap at a device pixel ratio of 2 is 48×48 pixels. inkedPixels counts
 * its nearly opaque pixels and checks that each one carries the requested colour. The disabled
 * icon must be faint but not empty, and the outline pixmap must stay inside the filled glyph while
 * leaving its body hollow.
 */
#include "material_icons.h"
#include "theme.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Counts the pixels that the glyph covers, and checks that they carry its colour.
int inkedPixels(const QImage &image, const QColor &color)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Anti-aliased edge pixels below 250 alpha are skipped, so only fully drawn pixels
            // must match the colour exactly.
            if (pixel.alpha() < 250)
                continue;
            ++inked;
            // rgb() drops alpha on both sides, so only the colour channels are compared.
            EXPECT_EQ(pixel.rgb(), color.rgb()) << x << "," << y;
        }
    }
    return inked;
}

TEST(MaterialIconsTest, DrawsTheNamedGlyphsInTheirColour)
{
    ASSERT_TRUE(MaterialIcons::load(QStringLiteral(BREVANTO_FONTS_DIR)));
    const QColor navy = theme::color(theme::navy);

    const QImage gear = MaterialIcons::pixmap(icons::settings, navy, 24, 2.0).toImage();
    const QImage bin = MaterialIcons::pixmap(icons::deleteOutline, navy, 24, 2.0).toImage();
    EXPECT_EQ(gear.size(), QSize(48, 48));
    EXPECT_GT(inkedPixels(gear, navy), 100);
    EXPECT_GT(inkedPixels(bin, navy), 50);
    // Two different glyphs must not render to the same image.
    EXPECT_NE(gear, bin);
    // Glyphs sit inside their square: the corners stay clear.
    EXPECT_EQ(gear.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(bin.pixelColor(47, 47).alpha(), 0);
}

TEST(MaterialIconsTest, AnIconHasAFadedDisabledForm)
{
    ASSERT_TRUE(MaterialIcons::load(QStringLiteral(BREVANTO_FONTS_DIR)));
    const QIcon icon = MaterialIcons::icon(icons::print, theme::color(theme::navy));
    const QImage normal = icon.pixmap(QSize(24, 24), 2.0).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), 2.0, QIcon::Disabled).toImage();
    int strongest = 0;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x)
            strongest = std::max(strongest, disabled.pixelColor(x, y).alpha());
    EXPECT_GT(inkedPixels(normal, theme::color(theme::navy)), 50);
    EXPECT_GT(strongest, 0);
    // Any pixel at 110 alpha or more fails, however small the glyph.
    EXPECT_LT(strongest, 110);
}

TEST(MaterialIconsTest, AnOutlineIsTheRimOfTheFilledGlyph)
{
    ASSERT_TRUE(MaterialIcons::load(QStringLiteral(BREVANTO_FONTS_DIR)));
    const QColor white = theme::color(theme::textOnDark);
    const QImage filled = MaterialIcons::pixmap(icons::settings, white, 24, 2.0).toImage();
    const QImage outline = MaterialIcons::outlinePixmap(icons::settings, white, 24, 2.0).toImage();
    ASSERT_EQ(outline.size(), filled.size());

    int filledInk = 0;
    int outlineInk = 0;
    int outsideTheGlyph = 0;
    for (int y = 0; y < filled.height(); ++y) {
        for (int x = 0; x < filled.width(); ++x) {
            // Any coverage at all counts as inside the filled glyph, while ink on either image
            // needs alpha above 160. The looser test keeps the outline's anti-aliased rim from
            // counting as outside.
            const bool inFilled = filled.pixelColor(x, y).alpha() > 0;
            const bool inOutline = outline.pixelColor(x, y).alpha() > 160;
            filledInk += filled.pixelColor(x, y).alpha() > 160 ? 1 : 0;
            outlineInk += inOutline ? 1 : 0;
            outsideTheGlyph += inOutline && !inFilled ? 1 : 0;
        }
    }
    // Every inked pixel of the outline lies on the gear, and the gear's body is hollow.
    EXPECT_EQ(outsideTheGlyph, 0);
    // With 1000 filled pixels, the outline must have between 251 and 799.
    EXPECT_GT(outlineInk, filledInk / 4);
    EXPECT_LT(outlineInk, filledInk * 4 / 5);
    // Between the rim and the hub, where the filled gear is solid, the outline is empty.
    const QPoint body(filled.width() / 2, filled.height() / 2 - 13);
    EXPECT_GT(filled.pixelColor(body).alpha(), 200);
    EXPECT_EQ(outline.pixelColor(body).alpha(), 0);
}

} // namespace
