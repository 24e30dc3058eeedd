/*
 * Turns the manual's content blocks into widgets. build picks a widget for each block kind:
 * wrapped plain labels, coloured labels, grids for lists and field tables, and tinted rounded
 * boxes for notices and troubleshooting entries. buildManualBlock then stamps the result with its
 * kind's object name. Because of this, the naming happens in one place whatever the kind.
 */
#include "user_manual_blocks.h"

#include "material_icons.h"
#include "style.h"
#include "theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using Kind = ManualBlock::Kind;

constexpr int markerWidth = 24;     // the column of a list's bullets and numbers
constexpr int fieldNameWidth = 140; // the field table's first column
constexpr int boxPadding = 12;
constexpr int boxRadius = 8;
constexpr int boxIconSize = 20;
constexpr int gapHeight = 8;
constexpr int semiBold = 600;
constexpr int bold = 700;

// Plain-text format shows manual text holding angle brackets, such as "<name>", literally rather
// than reading it as rich text.
QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    Style::setTextStyle(label, Style::TextStyle::Body);
    return label;
}

// Builds on textLabel, so coloured labels also wrap and stay plain text; only their colour and
// weight differ.
QLabel *colouredLabel(const QString &text, QRgb colour, int weight, QWidget *parent)
{
    QLabel *label = textLabel(text, parent);
    Style::setColouredText(label, theme::color(colour), weight);
    return label;
}

// A rounded box of a light fill with a border of its own colour.
class TintedBox : public QWidget
{
public:
    TintedBox(QRgb fill, QRgb border, QWidget *parent)
        : QWidget(parent), _fill(theme::color(fill)), _border(theme::color(border))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(_border, 1));
        painter.setBrush(_fill);
        // The half-pixel inset centres the 1-pixel border on pixel centres. The antialiased line
        // then stays crisp and inside the widget instead of being clipped at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), boxRadius,
                                boxRadius);
    }

private:
    QColor _fill;
    QColor _border;
};

// One row per item: the marker in its fixed column, then the item's text wrapping beside it.
QWidget *list(const QStringList &items, bool numbered, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, markerWidth);
    grid->setColumnStretch(1, 1);
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Numbers count from one, so item 0 shows "1.". A bullet marker is the bullet followed by
        // a space.
        const QString marker =
            numbered ? QString::number(i + 1) + QLatin1Char('.') : QStringLiteral("\u2022 ");
        QLabel *mark = colouredLabel(marker, theme::navy, bold, widget);
        // Each marker stays on one line at the column's fixed width, so every item's text starts
        // at the same x. Top alignment keeps a marker beside the first line of an item that wraps.
        mark->setWordWrap(false);
        mark->setFixedWidth(markerWidth);
        mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(mark, static_cast<int>(i), 0, Qt::AlignTop);
        grid->addWidget(textLabel(items.at(i), widget), static_cast<int>(i), 1);
    }
    return widget;
}

QWidget *notice(const QString &text, QRgb fill, QRgb border, char16_t glyph, QRgb iconColour,
                QWidget *parent)
{
    auto *box = new TintedBox(fill, border, parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(boxPadding, boxPadding, boxPadding, boxPadding);
    row->setSpacing(10);
    auto *icon = new QLabel(box);
    icon->setPixmap(MaterialIcons::pixmap(glyph, theme::color(iconColour), boxIconSize));
    icon->setFixedSize(boxIconSize, boxIconSize);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(textLabel(text, box), 1);
    return box;
}

QWidget *fieldTable(const QList<QPair<QString, QString>> &rows, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *grid = new QGridLayout(widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QLabel *name = colouredLabel(rows.at(i).first, theme::navy, semiBold, widget);
        // The fixed width keeps all descriptions lined up. A longer name wraps inside the 140
        // pixels instead of widening the column.
        name->setFixedWidth(fieldNameWidth);
        grid->addWidget(name, static_cast<int>(i), 0, Qt::AlignTop);
        grid->addWidget(textLabel(rows.at(i).second, widget), static_cast<int>(i), 1);
    }
    return widget;
}

QWidget *troubleshootItem(const QPair<QString, QString> &item, QWidget *parent)
{
    auto *box = new TintedBox(theme::mutedBoxFill, theme::mutedBoxBorder, parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(boxPadding, boxPadding, boxPadding, boxPadding);
    column->setSpacing(4);
    column->addWidget(colouredLabel(item.first, theme::navy, bold, box));
    column->addWidget(textLabel(item.second, box));
    return box;
}

QWidget *build(const ManualBlock &block, QWidget *parent)
{
    switch (block.kind) {
    case Kind::Para:
        // value(0) yields an empty string when texts is empty. A block without text therefore
        // gives an empty label instead of an out-of-range read.
        return textLabel(block.texts.value(0), parent);
    case Kind::SubTitle:
        return colouredLabel(block.texts.value(0), theme::indigo, bold, parent);
    case Kind::BulletList:
        return list(block.texts, false, parent);
    case Kind::NumberedList:
        return list(block.texts, true, parent);
    case Kind::Warning:
        return notice(block.texts.value(0), theme::warningBoxFill, theme::warningBoxBorder,
                      icons::warning, theme::attentionOrange, parent);
    case Kind::Info:
        return notice(block.texts.value(0), theme::infoBoxFill, theme::infoBoxBorder,
                      icons::infoOutline, theme::infoBlue, parent);
    case Kind::FieldTable:
        return fieldTable(block.pairs, parent);
    case Kind::TroubleshootItem:
        // pairs.value(0) likewise yields an empty pair when the block has none.
        return troubleshootItem(block.pairs.value(0), parent);
    case Kind::Gap:
        // Gap leaves the switch for the fixed-height spacer below, and so does any value that no
        // case names.
        break;
    }
    auto *gap = new QWidget(parent);
    gap->setFixedHeight(gapHeight);
    return gap;
}

} // namespace

QString manualBlockObjectName(ManualBlock::Kind kind)
{
    static const char *const names[] = {
        "manualPara",         "manualSubTitle",         "manualBulletList",
        "manualNumberedList", "manualWarning",          "manualInfo",
        "manualFieldTable",   "manualTroubleshootItem", "manualGap"};
    // The kind's integer value indexes this array, so its entries must stay in the order of Kind's
    // enumerators.
    return QString::fromLatin1(names[static_cast<int>(kind)]);
}

QWidget *buildManualBlock(const ManualBlock &block, QWidget *parent)
{
    QWidget *widget = build(block, parent);
    // Every block, gap spacers included, gets its name here.
    widget->setObjectName(manualBlockObjectName(block.kind));
    return widget;
}
