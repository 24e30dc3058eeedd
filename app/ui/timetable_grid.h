#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <vector>

// One cell of a timetable grid, as the screens' builders describe it.
struct TimetableGridCell
{
    enum class Kind
    {
        Blank,  // nothing in it; `fill` may still colour it
        Free,   // a free period: a dash
        Lesson, // a badge with `text` on `badge`, and `detail` below it unless empty
        Text    // a header, row label or band title
    };

    Kind kind = Kind::Blank;
    QString text;
    QString detail;
    QColor fill;         // invalid: transparent
    QColor badge;        // the lesson badge's colour
    bool corner = false; // a header cell in the corner, written one size smaller

    bool operator==(const TimetableGridCell &) const = default;
};

// One row: the label column first, then one cell per day.
struct TimetableGridRow
{
    enum class Kind
    {
        Header,
        Period,
        Band // one title across the row on `fill`
    };

    Kind kind = Kind::Period;
    QList<TimetableGridCell> cells;
    QColor fill;

    bool operator==(const TimetableGridRow &) const = default;
};

// What differs between the screens' grids: sizes, the header and label colours, the dash.
struct TimetableGridLook
{
    int labelColumnWidth = 72;
    int dayColumnWidth = 128;
    int headerHeight = 52;
    int rowHeight = 68;
    int bandHeight = 30;
    // Room around the table inside the scrolled area.
    int margin = 12;
    bool roundedCorners = true;

    QColor headerFill;
    int headerFontPixels = 14;

    QColor labelFill;
    QColor labelText;
    QFont::Weight labelWeight = QFont::Bold;
    Qt::Alignment labelAlignment = Qt::AlignCenter;
    int labelMaxLines = 1;
    int labelFontPixels = 14;

    int badgeFontPixels = 12;
    int detailFontPixels = 11;
    QColor detailText;
    int detailMaxLines = 1;

    QColor dashColour;
    int dashFontPixels = 22;
};

// A table of periods by days, painted rather than built from widgets, so that a school of
// sixty classes shows at once and scrolls smoothly. Every column has a fixed width and every
// row a fixed height; a table larger than the view scrolls both ways with the wheel, the
// scroll bars and the arrow and page keys. Scrolled, the header row stays at the top of the
// view, the label column at its left, and the band whose rows are in view under the header,
// so that every cell in view can still be told by its day, its row and its band.
class TimetableGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TimetableGrid(const TimetableGridLook &look, QWidget *parent = nullptr);

    const TimetableGridLook &look() const { return _look; }
    void setRows(QList<TimetableGridRow> rows);
    const QList<TimetableGridRow> &rows() const { return _rows; }
    // The number of columns, the label column included.
    int columnCount() const { return _columns; }

    // Makes the grid as tall as its rows, for a grid inside a page that scrolls vertically:
    // it then only scrolls sideways, and its header stays at the top of what that page shows.
    void setFitsHeight(bool fits);

    QSize contentSize() const;
    // Where cell (row, column) is painted in the viewport now: a header cell or a label that
    // would be scrolled out of view stands at the view's edge.
    QRect cellRect(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _layoutRows();
    void _updateScrollBars();
    int _rowHeight(const TimetableGridRow &row) const;
    int _columnX(int column) const;
    int _columnWidth(int column) const;
    // The table's top left corner in the viewport, as scrolled.
    QPoint _origin() const;
    // The first row of the viewport that is in view: 0, or below what an enclosing page
    // scrolls past when the grid fits its height.
    int _viewTop() const;
    // Where the header row and the label column are painted, kept in view while the table is.
    int _headerTop() const;
    int _labelLeft() const;
    bool _hasHeader() const;
    void _paintRow(QPainter &painter, int index, int y, int labelX) const;
    void _paintLabel(QPainter &painter, int index, int y, int x) const;
    void _paintStuckBand(QPainter &painter, int headerBottom, int labelX) const;
    void _paintCell(QPainter &painter, const TimetableGridRow &row, int column,
                    const QRect &box) const;
    void _paintLesson(QPainter &painter, const TimetableGridCell &cell, const QRect &box) const;

    TimetableGridLook _look;
    QList<TimetableGridRow> _rows;
    std::vector<int> _rowTops; // one more than the rows: the last is the total height
    int _columns = 0;
    bool _fitsHeight = false;
    QMetaObject::Connection _enclosingScroll;
};
