#include "timetable_workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>

namespace {

constexpr qsizetype kSheetNameLimit = 31;

// The writer stores a width as Excel shows it, plus a cell padding of 5 pixels at 7 pixels per
// character; the widths here are the stored ones.
double writerWidth(double storedWidth)
{
    return storedWidth - 5.0 / 7.0;
}

QString replaced(QString text, const QString &characters)
{
    for (QChar &character : text) {
        if (characters.contains(character))
            character = QLatin1Char('_');
    }
    return text;
}

struct WorkbookCloser
{
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

struct Formats
{
    lxw_format *title;
    lxw_format *header;
    lxw_format *period;
};

Formats makeFormats(lxw_workbook *workbook)
{
    Formats formats{workbook_add_format(workbook), workbook_add_format(workbook),
                    workbook_add_format(workbook)};
    format_set_bold(formats.title);
    format_set_font_size(formats.title, 14);
    format_set_align(formats.title, LXW_ALIGN_CENTER);

    format_set_bold(formats.header);
    format_set_pattern(formats.header, LXW_PATTERN_SOLID);
    format_set_bg_color(formats.header, 0x1A237E);
    format_set_font_color(formats.header, 0xFFFFFF);
    format_set_align(formats.header, LXW_ALIGN_CENTER);

    format_set_bold(formats.period);
    format_set_pattern(formats.period, LXW_PATTERN_SOLID);
    format_set_bg_color(formats.period, 0xE8EAF6);
    format_set_align(formats.period, LXW_ALIGN_CENTER);
    return formats;
}

QString lessonText(const QList<TimetableEntry> &day, qsizetype period,
                   const TimetableLookups &lookups)
{
    if (period >= day.size() || day[period].isEmpty())
        return QStringLiteral("—");
    const TimetableEntry &entry = day[period];
    QString text = lookups.subjectName(*entry.subjectId);
    if (const std::optional<QString> teacher = lookups.teacherName(entry.teacherId))
        text += QLatin1Char('\n') + *teacher;
    return text;
}

bool writeText(lxw_worksheet *sheet, qsizetype row, qsizetype column, const QString &text,
               lxw_format *format)
{
    return worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                  static_cast<lxw_col_t>(column), text.toUtf8().constData(),
                                  format) == LXW_NO_ERROR;
}

} // namespace

QString TimetableWorkbook::sheetName(const QString &className)
{
    QString name = replaced(className, QStringLiteral("\\/*?:[]"));
    if (name.size() > kSheetNameLimit)
        name.truncate(kSheetNameLimit);
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

QString TimetableWorkbook::fileName(const QString &prefix, const QString &className)
{
    return prefix + QLatin1Char('_') + replaced(className, QStringLiteral(" \\/:*?\"<>|")) +
           QStringLiteral(".xlsx");
}

QByteArray TimetableWorkbook::build(const School &school, const SchoolClass &schoolClass,
                                    const TimetableLookups &lookups,
                                    const ClassTimetable &timetable)
{
    // The writer only writes files; the bytes are read back from a private folder.
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString path = folder.filePath(QStringLiteral("timetable.xlsx"));
    const qsizetype days = timetable.entries.size();
    {
        lxw_workbook_options options{};
        const QByteArray tmpdir = folder.path().toLocal8Bit();
        options.tmpdir = const_cast<char *>(tmpdir.constData());
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
            workbook_new_opt(path.toLocal8Bit().constData(), &options));
        if (!workbook)
            return {};
        lxw_worksheet *sheet = workbook_add_worksheet(
            workbook.get(), sheetName(schoolClass.name).toUtf8().constData());
        if (!sheet)
            return {};
        const Formats formats = makeFormats(workbook.get());

        bool written = true;
        const QString title = schoolClass.name + QStringLiteral(" Timetable — ") + school.name;
        if (days > 0) {
            written &=
                worksheet_merge_range(sheet, 0, 0, 0, static_cast<lxw_col_t>(days),
                                      title.toUtf8().constData(), formats.title) == LXW_NO_ERROR;
        } else {
            written &= writeText(sheet, 0, 0, title, formats.title);
        }
        written &= writeText(sheet, 1, 0, QStringLiteral("Period"), formats.header);
        for (qsizetype d = 0; d < days; ++d)
            written &=
                writeText(sheet, 1, d + 1, TimetableLookups::dayHeading(school, d), formats.header);
        for (qsizetype p = 0; p < school.periodsPerDay; ++p) {
            written &= writeText(sheet, p + 2, 0, QStringLiteral("P%1").arg(p + 1), formats.period);
            for (qsizetype d = 0; d < days; ++d)
                written &= writeText(sheet, p + 2, d + 1,
                                     lessonText(timetable.entries[d], p, lookups), nullptr);
        }
        written &= worksheet_set_column(sheet, 0, 0, writerWidth(10), nullptr) == LXW_NO_ERROR;
        if (days > 0)
            written &= worksheet_set_column(sheet, 1, static_cast<lxw_col_t>(days), writerWidth(20),
                                            nullptr) == LXW_NO_ERROR;
        if (!written)
            return {};
        if (workbook_close(workbook.release()) != LXW_NO_ERROR)
            return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
