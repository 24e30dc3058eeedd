/*
 * Turns one class's timetable into the bytes of an XLSX file through libxlsxwriter. build makes a
 * scratch folder, writes the workbook there with the file-local helpers for formats, cell text and
 * error collection, closes it and reads the file back. Every text that reaches a cell or the sheet
 * name passes through plainText first. Write errors are gathered in a WriterOutcome and become
 * std::runtime_error only after the last write, and the folder is removed when build returns.
 */
#include "timetable_workbook.h"

#include "export_file_name.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Sheet names longer than this are cut in sheetName; the count is in UTF-16 code units.
constexpr qsizetype kSheetNameLimit = 31;

// The writer stores a width as Excel shows it, plus a cell padding of 5 pixels at 7 pixels per
// character; the widths here are the stored ones.
double writerWidth(double storedWidth)
{
    // Example: a stored width of 10 is passed as 10 − 5/7 ≈ 9.29.
    return storedWidth - 5.0 / 7.0;
}

// Works on its own copy; each occurrence of any character in characters becomes an underscore.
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
    // Lets a thrown error still close the workbook while the stack unwinds; the normal path
    // releases it and closes it by hand so it can check the result.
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
    // A period past the end of the day's list, or an empty cell, shows a dash.
    if (period >= day.size() || day[period].isEmpty())
        return QStringLiteral("—");
    const TimetableEntry &entry = day[period];
    QString text = TimetableWorkbook::plainText(lookups.subjectName(*entry.subjectId));
    if (const std::optional<QString> teacher = lookups.teacherName(entry.teacherId))
        text += QLatin1Char('\n') + TimetableWorkbook::plainText(*teacher);
    return text;
}

// Keeps the first thing that went wrong, so that the failure names its cause.
struct WriterOutcome
{
    lxw_error error = LXW_NO_ERROR;

    void check(lxw_error result)
    {
        // Later results, successes included, never overwrite an earlier failure.
        if (error == LXW_NO_ERROR)
            error = result;
    }
};

void writeText(WriterOutcome &outcome, lxw_worksheet *sheet, qsizetype row, qsizetype column,
               const QString &text, lxw_format *format)
{
    outcome.check(worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                         static_cast<lxw_col_t>(column),
                                         text.toUtf8().constData(), format));
}

[[noreturn]] void writerFailed(const QString &reason)
{
    throw std::runtime_error(
        (QStringLiteral("The workbook could not be written: ") + reason).toStdString());
}

[[noreturn]] void writerFailed(lxw_error error)
{
    writerFailed(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

QString TimetableWorkbook::plainText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        const char16_t c = character.unicode();
        // A complete surrogate pair is copied as it is, and i skips its low half.
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            plain += character;
            plain += text[++i];
        } else if (character.isSurrogate() || c == 0xFFFE || c == 0xFFFF) {
            plain += QChar(QChar::ReplacementCharacter);
        } else if (c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r') {
            plain += QLatin1Char(' ');
        } else if (c >= 0x20 && (c < 0x7F || c > 0x9F)) {
            plain += character;
        }
    }
    return plain;
}

QString TimetableWorkbook::sheetName(const QString &className)
{
    // Example: "7/A: Maths?" becomes "7_A_ Maths_".
    QString name = replaced(plainText(className), QStringLiteral("\\/*?:[]"));
    if (name.size() > kSheetNameLimit) {
        // Cut where a character ends, so that no emoji or accent is split in half.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
        // Example: 30 ASCII characters followed by an emoji make 32 code units. Position 31 falls
        // between the emoji's two halves, so it moves back to 30 and the emoji is dropped whole.
        characters.setPosition(kSheetNameLimit);
        if (!characters.isAtBoundary())
            characters.toPreviousBoundary();
        name.truncate(std::max<qsizetype>(characters.position(), 0));
    }
    // Apostrophes are handled after the cut, since cutting can leave one at the new end.
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

QString TimetableWorkbook::fileName(const QString &prefix, const QString &className,
                                   qsizetype limitInBytes)
{
    return exportFileName(prefix, className, QStringLiteral(".xlsx"), limitInBytes);
}

QByteArray TimetableWorkbook::build(const School &school, const SchoolClass &schoolClass,
                                    const TimetableLookups &lookups,
                                    const ClassTimetable &timetable, const QString &scratchFolder)
{
    // The writer only writes files, its own scratch files among them; the bytes are read back
    // from a folder of ours inside the private one.
    QTemporaryDir folder(scratchFolder + QStringLiteral("/.workbook-XXXXXX"));
    if (!folder.isValid())
        writerFailed(folder.errorString());
    const QString path = folder.filePath(QStringLiteral("timetable.xlsx"));
    const qsizetype days = timetable.entries.size();
    {
        // Zero-initialised so every option but tmpdir keeps the writer's default. tmpdir points
        // into a byte array that lives until the end of this block, past the workbook's close.
        lxw_workbook_options options{};
        const QByteArray tmpdir = QFile::encodeName(folder.path());
        options.tmpdir = const_cast<char *>(tmpdir.constData());
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
            workbook_new_opt(QFile::encodeName(path).constData(), &options));
        if (!workbook)
            writerFailed(QStringLiteral("no workbook could be made"));
        lxw_worksheet *sheet = workbook_add_worksheet(
            workbook.get(), sheetName(schoolClass.name).toUtf8().constData());
        if (!sheet)
            writerFailed(QStringLiteral("the sheet name was refused"));
        const Formats formats = makeFormats(workbook.get());

        WriterOutcome outcome;
        const QString title = plainText(schoolClass.name) + QStringLiteral(" Timetable — ") +
                              plainText(school.name);
        // The title spans columns 0 to days, which is the Period column plus one per day. With no
        // days the range would be a single cell, so the title is written plainly instead.
        if (days > 0) {
            outcome.check(worksheet_merge_range(sheet, 0, 0, 0, static_cast<lxw_col_t>(days),
                                                title.toUtf8().constData(), formats.title));
        } else {
            writeText(outcome, sheet, 0, 0, title, formats.title);
        }
        // Row 0 holds the title and row 1 the headers, so period p goes in row p + 2: P1 is in row
        // 2.
        writeText(outcome, sheet, 1, 0, QStringLiteral("Period"), formats.header);
        for (qsizetype d = 0; d < days; ++d)
            writeText(outcome, sheet, 1, d + 1,
                      plainText(TimetableLookups::dayHeading(school, d)), formats.header);
        for (qsizetype p = 0; p < school.periodsPerDay; ++p) {
            writeText(outcome, sheet, p + 2, 0, QStringLiteral("P%1").arg(p + 1), formats.period);
            for (qsizetype d = 0; d < days; ++d)
                writeText(outcome, sheet, p + 2, d + 1,
                          lessonText(timetable.entries[d], p, lookups), nullptr);
        }
        outcome.check(worksheet_set_column(sheet, 0, 0, writerWidth(10), nullptr));
        if (days > 0)
            outcome.check(worksheet_set_column(sheet, 1, static_cast<lxw_col_t>(days),
                                               writerWidth(20), nullptr));
        // Writes go on after a failure, and the first failure is reported here. The unique_ptr
        // still closes the workbook while the exception unwinds.
        if (outcome.error != LXW_NO_ERROR)
            writerFailed(outcome.error);
        // Released first so that the deleter does not close it a second time; closing is what
        // writes the file.
        if (const lxw_error closed = workbook_close(workbook.release()); closed != LXW_NO_ERROR)
            writerFailed(closed);
    }
    // Read only after the block, once the workbook is closed and the file is complete.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        writerFailed(file.errorString());
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        writerFailed(QStringLiteral("the workbook came out empty"));
    return bytes;
}
