/*
 * Checks color_scheme::isDark on the values a desktop portal may send. Only the number 1 counts as
 * dark, whether signed or unsigned, bare, or wrapped once or twice in D-Bus variants. Text, an
 * empty value and a nesting 20 deep count as light. gtkThemeVariant gives "dark" or "light" for
 * the two states.
 */
#include <color_scheme.h>

#include <QDBusVariant>

#include <gtest/gtest.h>

namespace {

QVariant wrapped(const QVariant &value, int times)
{
    // Wraps the value in QDBusVariant the given number of times. With zero it returns the value
    // unchanged.
    QVariant result = value;
    for (int i = 0; i < times; ++i)
        result = QVariant::fromValue(QDBusVariant(result));
    return result;
}

} // namespace

TEST(ColorSchemeTest, OnlyPreferDarkIsDark)
{
    struct Case
    {
        const char *name;
        QVariant value;
        bool dark;
    };
    const Case cases[] = {
        {"prefer dark", wrapped(1u, 1), true},
        {"prefer light", wrapped(2u, 1), false},
        {"no preference", wrapped(0u, 1), false},
        {"older Read wraps twice", wrapped(1u, 2), true},
        {"signed number", wrapped(1, 1), true},
        {"unwrapped number", QVariant(1u), true},
        {"text is not a scheme", wrapped(QStringLiteral("1"), 1), false},
        {"nothing", QVariant(), false},
        {"empty variant", wrapped(QVariant(), 1), false},
        {"wrapped too deep", wrapped(1u, 20), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(color_scheme::isDark(c.value), c.dark) << c.name;
}

TEST(ColorSchemeTest, ThemeVariantNames)
{
    EXPECT_EQ(color_scheme::gtkThemeVariant(true), QByteArrayLiteral("dark"));
    EXPECT_EQ(color_scheme::gtkThemeVariant(false), QByteArrayLiteral("light"));
}
