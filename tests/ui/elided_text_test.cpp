/*
 * Checks that long text is cut to fit instead of widening its widgets. ElidedLabel shortens its
 * text with an ellipsis and puts the whole text in its tooltip, and its static elide cuts only the
 * variable name between fixed words. ListCard and AppBar keep their buttons inside an 800-pixel
 * window however long the name. A separate test checks that colourContrast adjusts a colour until
 * it reaches a 4.5 ratio on its own tinted background while keeping its hue. The fixture installs
 * the application style sheet for each case and clears it afterwards.
 */
#include "app_bar.h"
#include "colour_contrast.h"
#include "elided_label.h"
#include "list_card.h"
#include "style_sheet.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three hundred characters with no spaces, so no line break can make it fit; only cutting can.
const QString longWord = QString(QStringLiteral("Montgomery")).repeated(30);

// Delivers posted events and then processes pending ones, so that work queued by show, resize or a
// text change is done before the checks.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class ElidedTextTest : public ::testing::Test
{
public:
    void SetUp() override { qApp->setStyleSheet(applicationStyleSheet()); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_F(ElidedTextTest, ALabelCutsItsTextToItsWidthAndTellsTheWholeOfItInTheTooltip)
{
    ElidedLabel label(longWord);
    label.resize(200, 30);
    label.show();
    settle();
    EXPECT_TRUE(label.isElided());
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    // The cut text must still fit the label's width, measured with the label's own font.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.width());
    EXPECT_EQ(label.fullText(), longWord);
    EXPECT_EQ(label.toolTip(), longWord);
    // It never asks for the whole text's width, only prefers it.
    EXPECT_LT(label.minimumSizeHint().width(), 40);
    EXPECT_GE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(longWord));

    // Room enough: the whole text and no tooltip.
    label.setFullText(QStringLiteral("Ann"));
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.text(), QStringLiteral("Ann"));
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST_F(ElidedTextTest, ANameBetweenFixedWordsIsWhatIsCut)
{
    const QFontMetrics metrics(QApplication::font());
    const QString before = QStringLiteral("\u26a0 Exceeds ");
    const QString after = QStringLiteral("'s capacity by 3 periods");
    // Leaves 60 pixels for the name beyond the fixed words, so the name must be cut while its
    // first letters, "Mont", are kept.
    const int width = metrics.horizontalAdvance(before + after) + 60;
    const QString shown = ElidedLabel::elide(metrics, before, longWord, after, width);
    EXPECT_TRUE(shown.startsWith(before + QStringLiteral("Mont")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026") + after)) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), width);
    // Too narrow even for the fixed words: the whole is cut.
    const QString narrow = ElidedLabel::elide(metrics, before, longWord, after, 50);
    EXPECT_LE(metrics.horizontalAdvance(narrow), 50);
    // A short name at 1000 pixels comes back unchanged, with no ellipsis.
    EXPECT_EQ(ElidedLabel::elide(metrics, before, QStringLiteral("Ann"), after, 1000),
              before + QStringLiteral("Ann") + after);
}

// A card and a bar with their buttons: a long name takes what the buttons leave.
TEST_F(ElidedTextTest, ALongNameLeavesTheButtonsOfACardAndABarInView)
{
    ListCard card;
    card.setName(longWord);
    card.setDetail(longWord);
    AppBar bar(longWord);
    QToolButton *action = bar.addIconAction(QIcon(), QStringLiteral("Settings"));
    // Each widget becomes its own top-level window, 800 pixels wide at its preferred height.
    for (QWidget *widget : {static_cast<QWidget *>(&card), static_cast<QWidget *>(&bar)}) {
        widget->resize(800, widget->sizeHint().height());
        widget->show();
    }
    settle();
    // The minimum size hints must not grow with the name, or no layout could shrink the widgets to
    // 800.
    EXPECT_LE(card.minimumSizeHint().width(), 800);
    EXPECT_LE(bar.minimumSizeHint().width(), 800);
    for (QWidget *button : {static_cast<QWidget *>(card.editButton()),
                            static_cast<QWidget *>(card.deleteButton()),
                            static_cast<QWidget *>(action)}) {
        // Each button's right edge, mapped into its window, must lie within the window's width.
        const QWidget *top = button->window();
        EXPECT_LE(button->mapTo(top, QPoint(button->width(), 0)).x(), top->width());
    }
    // name() and title() still return the full text, even though the labels show it cut.
    EXPECT_EQ(card.name(), longWord);
    EXPECT_EQ(bar.title(), longWord);
    // The labels are found by object name; both the name and the detail are cut and carry the full
    // text as their tooltip.
    for (auto *label : {card.findChild<QLabel *>(QStringLiteral("cardName")),
                        card.findChild<QLabel *>(QStringLiteral("cardDetail"))}) {
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(label->toolTip(), longWord);
    }
}

// Every subject colour made readable on its own 15 % tint over white.
TEST(ColourContrastTest, DarkensATextColourJustEnoughToBeReadOnItsBackground)
{
    const QColor white = Qt::white;
    const QRgb palette[] = {0xFF1565C0, 0xFF2E7D32, 0xFF6A1B9A, 0xFFE65100, 0xFFC62828, 0xFF00838F,
                            0xFF4527A0, 0xFF558B2F, 0xFF37474F, 0xFFF9A825, 0xFF00695C, 0xFF283593};
    for (const QRgb argb : palette) {
        QColor tint = QColor::fromRgba(argb);
        // Setting the alpha and then calling over() blends the colour at 15 % onto white to make
        // the background.
        tint.setAlphaF(0.15F);
        const QColor background = colourContrast::over(tint, white);
        const QColor text = colourContrast::readableOn(QColor::fromRgba(argb), background);
        // Prints the failing colour in hex.
        EXPECT_GE(colourContrast::ratio(text, background), 4.5) << std::hex << argb;
        // The hue stays recognisable.
        if (QColor::fromRgba(argb).hslHue() >= 0) {
            // The hue may drift by at most 2 degrees.
            EXPECT_LE(std::abs(text.hslHue() - QColor::fromRgba(argb).hslHue()), 2)
                << std::hex << argb;
        }
    }
    // A colour that already reads well stays as it is.
    EXPECT_EQ(colourContrast::readableOn(QColor(0x1A, 0x23, 0x7E), white), QColor(0x1A, 0x23, 0x7E));
    // Black on white is expected at 21 and white on white at 1, the two ends of the ratio's range.
    EXPECT_NEAR(colourContrast::ratio(Qt::black, white), 21.0, 0.01);
    EXPECT_NEAR(colourContrast::ratio(white, white), 1.0, 0.001);
}

} // namespace
