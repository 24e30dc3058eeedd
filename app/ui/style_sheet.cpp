/*
 * Assembles the application's single style sheet as text. The base rules carry @name@
 * placeholders, which are filled with theme colours and sizes. Then, for each accent, two rule
 * sets are appended: first rules for widgets below a widget that carries the accent property, then
 * rules for widgets that carry it themselves. After those come one colour rule per known text
 * tone, the italic tone rule, and a short final block. The order decides which of two equally
 * specific rules wins: the later one. That is why a widget's own accent beats its page's, a tone
 * colour beats a text-style colour, and the final rules beat the accent rules.
 */
#include "style_sheet.h"

#include "style.h"
#include "theme.h"

#include <QColor>
#include <QStringList>

#include <functional>

namespace {

// Writes a colour the way the sheet expects it. An opaque colour becomes #rrggbb. A translucent
// one becomes rgba() with its alpha as a fraction to three decimals, for example 0.500 for half
// opacity.
QString css(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

// Takes a packed ARGB value and keeps its alpha, so theme constants and tones given as QRgb go
// through the same formatting as QColor values.
QString css(QRgb argb)
{
    return css(QColor::fromRgba(argb));
}

// Fills the placeholders @name@ of a rule block with the theme's colours.
QString fill(QString text)
{
    // Every occurrence of each key is replaced. The closing @ stops @navy@ from matching inside
    // @navyHover@ or @navyPressed@, and a placeholder missing from this table stays in the text as
    // written. The button radius is half the button height, which makes buttons pill-shaped. The
    // inner height subtracts the focus ring twice, once for the top border and once for the
    // bottom. For example, a height of 40 and a ring of 2 would give a radius of 20 and a
    // min-height of 36.
    const std::pair<const char *, QString> values[] = {
        {"@navy@", css(theme::navy)},
        {"@navyHover@", css(theme::navyHover)},
        {"@navyPressed@", css(theme::navyPressed)},
        {"@navyHoverOverlay@", css(theme::withOpacity(theme::navy, 0.08))},
        {"@primaryContainer@", css(theme::primaryContainer)},
        {"@onPrimaryContainer@", css(theme::onPrimaryContainer)},
        {"@page@", css(theme::pageBackground)},
        {"@surface@", css(theme::surface)},
        {"@dialog@", css(theme::dialogSurface)},
        {"@text@", css(theme::textPrimary)},
        {"@textSecondary@", css(theme::textSecondary)},
        {"@hint@", css(theme::textHint)},
        {"@outline@", css(theme::outline)},
        {"@divider@", css(theme::divider)},
        {"@disabledFill@", css(theme::disabledFill)},
        {"@disabledText@", css(theme::disabledText)},
        {"@error@", css(theme::errorRed)},
        {"@white60@", css(theme::withOpacity(theme::textOnDark, 0.6))},
        {"@white75@", css(theme::withOpacity(theme::textOnDark, 0.75))},
        {"@whiteHover@", css(theme::withOpacity(theme::textOnDark, 0.14))},
        {"@darkHover@", css(theme::withOpacity(theme::textPrimary, 0.06))},
        {"@focusOverlay@", css(theme::withOpacity(theme::textPrimary, 0.12))},
        {"@focusHalo@", css(theme::withOpacity(theme::navy, 0.35))},
        {"@whiteFocus@", css(theme::withOpacity(theme::textOnDark, 0.24))},
        {"@tooltip@", css(theme::snackBarNeutral)},
        {"@fieldRadius@", QString::number(theme::fieldRadius)},
        {"@buttonRadius@", QString::number(theme::buttonHeight / 2)},
        {"@buttonInnerHeight@", QString::number(theme::buttonHeight - 2 * theme::focusRingWidth)},
        {"@ring@", QString::number(theme::focusRingWidth)},
    };
    // QString::replace works on the copy taken by value, so the caller's text is never changed.
    for (const auto &[key, value] : values)
        text.replace(QLatin1String(key), value);
    return text;
}

// These are the rules that apply before any accent: page backgrounds, label text styles, each
// button kind, fields, check boxes, sliders, tabs, scroll bars, tool tips, menus, and the app
// bar's white-on-navy overrides. Their selectors name the property values that Style sets, such as
// page, textStyle, onDark, buttonKind and error. Push buttons, tool buttons, check boxes and radio
// buttons keep a transparent border as wide as the focus ring. Gaining focus then only recolours
// that border, instead of resizing the widget.
const char *baseRules = R"(
QWidget[page="light"] { background-color: @page@; }
QWidget[page="navy"] { background-color: @navy@; }
QDialog { background-color: @dialog@; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget#qt_scrollarea_viewport { background: transparent; }
QScrollArea > QWidget#qt_scrollarea_viewport > QWidget { background: transparent; }

QLabel { color: @text@; }
QLabel[textStyle="headline"] { font-size: 22px; font-weight: 700; }
QLabel[textStyle="title"] { font-size: 16px; font-weight: 600; }
QLabel[textStyle="heading"] { font-size: 18px; font-weight: 700; color: @navy@; }
QLabel[textStyle="body"] { font-size: 14px; }
QLabel[textStyle="secondary"] { font-size: 13px; color: @textSecondary@; }
QLabel[textStyle="caption"] { font-size: 12px; color: @hint@; }
QLabel[onDark="true"] { color: white; }
QLabel[onDark="true"][textStyle="secondary"] { color: @white75@; }
QLabel[onDark="true"][textStyle="caption"] { color: @white60@; }

QPushButton {
    background-color: @navy@; color: white; border: @ring@px solid transparent;
    border-radius: @buttonRadius@px; min-height: @buttonInnerHeight@px; padding: 0px 22px;
    font-size: 14px; font-weight: 600; outline: none;
}
QPushButton:focus { border-color: transparent; }
QPushButton:hover { background-color: @navyHover@; }
QPushButton:pressed { background-color: @navyPressed@; }
QPushButton:disabled { background-color: @disabledFill@; color: @disabledText@; }
QPushButton[buttonKind="text"] { background: transparent; color: @navy@; padding: 0px 10px; }
QPushButton[buttonKind="text"]:hover { background-color: @navyHoverOverlay@; }
QPushButton[buttonKind="text"]:focus { border-color: @navy@; }
QPushButton[buttonKind="text"]:disabled { background: transparent; color: @disabledText@; }
QPushButton[buttonKind="outlined"] {
    background: transparent; color: @navy@; border: 1px solid @outline@; padding: 1px 23px;
}
QPushButton[buttonKind="outlined"]:hover { background-color: @navyHoverOverlay@; }
QPushButton[buttonKind="outlined"]:focus {
    border: @ring@px solid @navy@; padding: 0px 22px;
}
QPushButton[buttonKind="tonal"] { background-color: @primaryContainer@; color: @onPrimaryContainer@; }
QPushButton[buttonKind="tonal"]:focus { border-color: @onPrimaryContainer@; }

QToolButton {
    background: transparent; border: @ring@px solid transparent; border-radius: 20px;
    padding: 6px; color: @text@; outline: none;
}
QToolButton:hover { background-color: @darkHover@; }
QToolButton:focus { border-color: @navy@; }

QLineEdit, QSpinBox, QDoubleSpinBox, QComboBox, QPlainTextEdit, QTextEdit {
    background-color: @surface@; color: @text@; border: 1px solid @outline@;
    border-radius: @fieldRadius@px; padding: 9px 12px; font-size: 14px;
    selection-background-color: @navy@; selection-color: white;
}
QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QComboBox:focus,
QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid @navy@; padding: 8px 11px; }
QLineEdit[error="true"], QComboBox[error="true"] { border: 2px solid @error@; padding: 8px 11px; }
QLineEdit:disabled, QComboBox:disabled { color: @disabledText@; background-color: @page@; }
/* The list opens as a list under or over the field, sized to its entries, not as a menu. */
QComboBox { combobox-popup: 0; }
QComboBox::drop-down {
    subcontrol-origin: padding; subcontrol-position: center right; border: none; width: 36px;
}
QComboBox::down-arrow { image: url(:/brevanto/ui/icons/arrow_drop_down.svg); width: 24px; height: 24px; }
QComboBox QAbstractItemView {
    background: @surface@; border: 1px solid @divider@; selection-background-color: @primaryContainer@;
    selection-color: @text@; outline: none; padding: 4px;
}

QCheckBox { spacing: 10px; color: @text@; font-size: 14px; }
QCheckBox::indicator {
    width: 18px; height: 18px; border: 2px solid @textSecondary@; border-radius: 3px;
    background: @surface@;
}
QCheckBox::indicator:checked {
    background-color: @navy@; border-color: @navy@; image: url(:/brevanto/ui/icons/check.svg);
}

QCheckBox, QRadioButton {
    border: @ring@px solid transparent; border-radius: 6px; padding: 2px 4px; outline: none;
}
QCheckBox:focus, QRadioButton:focus { border-color: @navy@; }

QSlider { min-height: 24px; }
QSlider::groove:horizontal { height: 4px; background: @primaryContainer@; border-radius: 2px; }
QSlider::sub-page:horizontal { background: @navy@; border-radius: 2px; }
QSlider::handle:horizontal {
    background: @navy@; width: 20px; height: 20px; margin: -8px 0px; border-radius: 10px;
}
QSlider::handle:horizontal:focus {
    border: 4px solid @focusHalo@; width: 16px; height: 16px; margin: -10px 0px; border-radius: 12px;
}

QTabWidget::pane { border: none; }
QTabBar { background: transparent; }
QTabBar::tab {
    background: transparent; color: @textSecondary@; padding: 12px 16px; border: none;
    border-bottom: 3px solid transparent; font-weight: 600;
}
QTabBar::tab:selected { color: @navy@; border-bottom: 3px solid @navy@; font-weight: 700; }
QTabBar::tab:focus { background-color: @focusOverlay@; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: rgba(0, 0, 0, 0.22); border-radius: 3px; min-height: 32px; min-width: 32px;
}
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QToolTip { background-color: @tooltip@; color: white; border: none; padding: 6px 8px; }
QLabel#windowToolTip {
    background-color: @tooltip@; color: white; border-radius: 4px; padding: 6px 8px;
    font-size: 12px;
}
QLabel#sliderValueBubble {
    background-color: @navy@; color: white; border-radius: 4px; padding: 2px 8px;
    font-size: 12px; font-weight: 700;
}
QMenu { background-color: @surface@; border: 1px solid @divider@; padding: 6px 0px; }
QMenu::item { padding: 8px 24px; color: @text@; }
QMenu::item:selected { background-color: @primaryContainer@; }

AppBar#appBar QLabel { color: white; font-size: 20px; font-weight: 700; }
AppBar#appBar QToolButton { color: white; background: transparent; }
AppBar#appBar QToolButton:hover { background-color: @whiteHover@; }
AppBar#appBar QToolButton:focus { border-color: white; }
AppBar#appBar QPushButton {
    color: white; background: transparent; padding: 0px 10px; font-weight: 700;
}
AppBar#appBar QPushButton:hover { background-color: @whiteHover@; }
AppBar#appBar QPushButton:focus { border-color: white; }
AppBar#appBar QTabBar::tab { color: @white60@; border-bottom: 3px solid transparent; }
AppBar#appBar QTabBar::tab:selected { color: white; border-bottom: 3px solid white; }
AppBar#appBar QTabBar::tab:focus { background-color: @whiteFocus@; }
)";

// Last in the sheet, so that they win over the accent rules of the same weight.
const char *finalRules = R"(
QLabel[textStyle="error"] { font-size: 12px; color: @error@; }
QPushButton[onDark="true"][buttonKind="text"] { background: transparent; color: @white75@; }
QPushButton[onDark="true"][buttonKind="text"]:hover { background-color: @whiteHover@; }
QPushButton[onDark="true"][buttonKind="text"]:focus { border-color: white; }
QPushButton[busy="true"]:disabled { background-color: @navy@; color: white; }
)";

// Rules for one accent; `on` turns a widget type and its state into the selectors that apply
// either below a widget carrying the accent or to a widget carrying it itself.
QString accentRules(const QColor &c, const std::function<QString(const QString &)> &on)
{
    const QString colour = css(c);
    // The state colours come from the accent: 15% lighter for hover and 20% darker for pressed.
    // The accent at 8% opacity is the hover overlay for text and outlined buttons, and at 24% it
    // is the slider groove.
    QColor hover = c.lighter(115);
    QColor pressed = c.darker(120);
    QColor overlay = c;
    overlay.setAlphaF(0.08f);
    QColor track = c;
    track.setAlphaF(0.24f);
    QStringList rules;
    // Each entry joins a selector produced by on with one declaration block. The disabled looks
    // are repeated for every accent. Without them, this set's plain QPushButton rule would paint
    // disabled buttons in the accent, because it is as specific as the base :disabled rule and
    // comes later. Those blocks go through fill because they name theme placeholders rather than
    // the accent.
    rules << on("QPushButton") + QStringLiteral(" { background-color: %1; }").arg(colour)
          << on("QPushButton:hover") + QStringLiteral(" { background-color: %1; }").arg(css(hover))
          << on("QPushButton:pressed") +
                 QStringLiteral(" { background-color: %1; }").arg(css(pressed))
          << on("QPushButton:disabled") +
                 fill(QStringLiteral(
                     " { background-color: @disabledFill@; color: @disabledText@; }"))
          << on("QPushButton[buttonKind=\"text\"]") +
                 QStringLiteral(" { background: transparent; color: %1; }").arg(colour)
          << on("QPushButton[buttonKind=\"outlined\"]") +
                 QStringLiteral(" { background: transparent; color: %1; }").arg(colour)
          << on("QPushButton[buttonKind=\"text\"]:focus") +
                 QStringLiteral(" { border-color: %1; }").arg(colour)
          << on("QPushButton[buttonKind=\"outlined\"]:focus") +
                 QStringLiteral(" { border-color: %1; }").arg(colour)
          << on("QPushButton[buttonKind=\"text\"]:hover") +
                 QStringLiteral(" { background-color: %1; }").arg(css(overlay))
          << on("QPushButton[buttonKind=\"outlined\"]:hover") +
                 QStringLiteral(" { background-color: %1; }").arg(css(overlay))
          << on("QPushButton[buttonKind=\"text\"]:disabled") +
                 fill(QStringLiteral(" { background: transparent; color: @disabledText@; }"))
          << on("QLineEdit:focus") + QStringLiteral(" { border: 2px solid %1; }").arg(colour)
          << on("QComboBox:focus") + QStringLiteral(" { border: 2px solid %1; }").arg(colour)
          << on("QSpinBox:focus") + QStringLiteral(" { border: 2px solid %1; }").arg(colour)
          << on("QCheckBox:focus") + QStringLiteral(" { border-color: %1; }").arg(colour)
          << on("QRadioButton:focus") + QStringLiteral(" { border-color: %1; }").arg(colour)
          << on("QCheckBox::indicator:checked") +
                 QStringLiteral(" { background-color: %1; border-color: %1; }").arg(colour)
          << on("QSlider::groove:horizontal") +
                 QStringLiteral(" { background: %1; }").arg(css(track))
          << on("QSlider::sub-page:horizontal") + QStringLiteral(" { background: %1; }").arg(colour)
          << on("QSlider::handle:horizontal") + QStringLiteral(" { background: %1; }").arg(colour)
          << on("QLabel#sliderValueBubble") +
                 QStringLiteral(" { background-color: %1; }").arg(colour)
          << on("QLabel[textStyle=\"heading\"]") + QStringLiteral(" { color: %1; }").arg(colour)
          << on("QTabBar::tab:selected") +
                 QStringLiteral(" { color: %1; border-bottom: 3px solid %1; }").arg(colour);
    // The rules are joined one per line, in the order listed. Later entries of equal specificity
    // win among themselves.
    return rules.join(QLatin1Char('\n'));
}

} // namespace

QString applicationStyleSheet()
{
    // The base rules come first, so every rule appended after them wins any tie of specificity.
    QString sheet = fill(QString::fromLatin1(baseRules));
    // Only these seven accents get rules. An accent property that names any other value matches no
    // accent rule and keeps the base colours.
    const theme::Accent accents[] = {theme::Accent::Navy,     theme::Accent::SchoolSetup,
                                     theme::Accent::Subjects, theme::Accent::Teachers,
                                     theme::Accent::Classes,  theme::Accent::Teal,
                                     theme::Accent::Danger};
    // Descendant rules first: an accent set on the widget itself wins over its page's.
    for (theme::Accent accent : accents) {
        // The accent's name appears in the selectors exactly as accentName returns it, so it must
        // match the value Style::setAccent writes into the property.
        const QString name = theme::accentName(accent);
        sheet += QLatin1Char('\n') +
                 accentRules(QColor::fromRgba(theme::accentColor(accent)), [&](const QString &sel) {
                     // This prefixes a descendant match. For an accent named x,
                     // "QPushButton:hover" becomes *[accent="x"] QPushButton:hover, which applies
                     // to buttons anywhere inside a widget marked with x.
                     return QStringLiteral("*[accent=\"%1\"] %2").arg(name, sel);
                 });
    }
    // The second pass attaches the property to the widget itself, at the same specificity as the
    // descendant rules, so these later rules win.
    for (theme::Accent accent : accents) {
        const QString name = theme::accentName(accent);
        sheet += QLatin1Char('\n') +
                 accentRules(QColor::fromRgba(theme::accentColor(accent)), [&](const QString &sel) {
                     // The property goes before any pseudo-state or sub-control.
                     const qsizetype cut = sel.indexOf(QLatin1Char(':'));
                     // The selector is cut at its first colon. "QSlider::handle:horizontal"
                     // becomes QSlider[accent="x"]::handle:horizontal.
                     // "QPushButton[buttonKind=\"text\"]:focus" becomes
                     // QPushButton[buttonKind="text"][accent="x"]:focus. A selector with no colon,
                     // such as "QLabel#sliderValueBubble", gets the property at its end.
                     const QString type = cut < 0 ? sel : sel.left(cut);
                     const QString rest = cut < 0 ? QString() : sel.mid(cut);
                     return QStringLiteral("%1[accent=\"%2\"]%3").arg(type, name, rest);
                 });
    }
    // Status texts: after the text styles, so that their colour wins.
    for (QRgb tone : theme::textTones)
        sheet += QStringLiteral("\n*[tone=\"%1\"] { color: %2; }").arg(Style::toneName(tone),
                                                                       css(tone));
    // Italics are a rule of their own rather than part of each tone's rule, so they combine with
    // any tone. Style::setTextColor sets both properties together.
    sheet += QStringLiteral("\n*[toneItalic=\"true\"] { font-style: italic; }");
    // The final block is filled on its own and appended after everything else, so it wins over the
    // accent and tone rules of the same specificity.
    return sheet + fill(QString::fromLatin1(finalRules));
}
