#pragma once

#include <style_sheet.h>
#include <timetable_grid.h>
#include <timetable_printing.h>

#include <account_provider.h>
#include <cloud_test_stack.h>
#include <firebase_service.h>
#include <key_value_store.h>
#include <school_provider.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "await_task.h"
#include <memory>
#include <ostream>
#include <stdexcept>

// What the print and export buttons handed over, call by call.
struct PrintRecord
{
    struct ClassCall
    {
        School school;
        SchoolClass schoolClass;
        QList<Subject> subjects;
        QList<Teacher> teachers;
        ClassTimetable timetable;
        std::optional<QString> email; // only for an export
    };
    struct TeacherCall
    {
        QList<SchoolClass> classes;
        School school;
        QList<Subject> subjects;
        Teacher teacher;
        QList<ClassTimetable> timetables;
    };
    struct FullCall
    {
        QList<ClassTimetablePair> rows;
        School school;
        QList<Subject> subjects;
        QList<Teacher> teachers;
    };

    QList<ClassCall> prints;
    QList<ClassCall> exports;
    QList<TeacherCall> teacherPrints;
    QList<FullCall> fullPrints;
    QList<std::exception_ptr> uncaught;
    // When set, every operation fails with this message after it has recorded its call.
    QString failWith;

    // What an export answers, and for one the desktop could not take on, what the save dialog
    // answers (the empty text: cancelled).
    ExportedWorkbook exported{QStringLiteral("/home/ann/.cache/brevanto/exports/ann_7A.xlsx"),
                              true};
    QString chosenSavePath;
    // Where a print says it was printed to: the empty text for a printer.
    QString printedFile;
    QStringList suggestedSavePaths;
    QStringList openedFolders;
};

// The print seam over a record instead of the print dialog and the share.
inline TimetablePrinting recordingPrinting(std::shared_ptr<PrintRecord> record)
{
    const auto finish = [](std::shared_ptr<PrintRecord> r) -> QCoro::Task<QString> {
        if (!r->failWith.isEmpty())
            throw std::runtime_error(r->failWith.toStdString());
        QString printedFile = r->printedFile;
        co_return printedFile;
    };
    const auto exported = [](std::shared_ptr<PrintRecord> r) -> QCoro::Task<ExportedWorkbook> {
        if (!r->failWith.isEmpty())
            throw std::runtime_error(r->failWith.toStdString());
        // A copy: the task takes what it returns by moving it.
        ExportedWorkbook answer = r->exported;
        co_return answer;
    };
    return TimetablePrinting{
        .printTimetable =
            [record, finish](School school, SchoolClass schoolClass, QList<Subject> subjects,
                             QList<Teacher> teachers, ClassTimetable timetable) {
                record->prints.append({school, schoolClass, subjects, teachers, timetable, {}});
                return finish(record);
            },
        .exportToExcel =
            [record, exported](School school, SchoolClass schoolClass, QList<Subject> subjects,
                               QList<Teacher> teachers, ClassTimetable timetable, QString email) {
                record->exports.append({school, schoolClass, subjects, teachers, timetable, email});
                return exported(record);
            },
        .printTeacherTimetable =
            [record, finish](QList<SchoolClass> classes, School school, QList<Subject> subjects,
                             Teacher teacher, QList<ClassTimetable> timetables) {
                record->teacherPrints.append({classes, school, subjects, teacher, timetables});
                return finish(record);
            },
        .printFullTimetable =
            [record, finish](QList<ClassTimetablePair> rows, School school, QList<Subject> subjects,
                             QList<Teacher> teachers) {
                record->fullPrints.append({rows, school, subjects, teachers});
                return finish(record);
            },
        .chooseSavePath = [record](QPointer<QWidget>, QString suggestedPath) -> QCoro::Task<QString> {
            record->suggestedSavePaths.append(suggestedPath);
            co_return record->chosenSavePath;
        },
        .openFolder = [record](QString filePath) -> QCoro::Task<> {
            record->openedFolders.append(filePath);
            co_return;
        },
        .uncaughtError = [record](std::exception_ptr error) { record->uncaught.append(error); },
    };
}

// A lesson, a free period, or (with no subject and a teacher) nothing placed either.
inline TimetableEntry lesson(int day, int period, const QString &subjectId,
                             const QString &teacherId = {})
{
    return TimetableEntry{.day = day,
                          .period = period,
                          .subjectId = subjectId,
                          .teacherId = teacherId.isEmpty() ? std::nullopt
                                                           : std::optional<QString>(teacherId)};
}
inline TimetableEntry freePeriod(int day, int period)
{
    return TimetableEntry{.day = day, .period = period};
}

// A school holder over a store file in a fresh folder, loaded with a saved timetable that the
// test wrote, so that every cell of every week is known.
class ViewsFixture : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::shared_ptr<KeyValueStore> store;
    std::shared_ptr<SchoolProvider> provider;
    std::shared_ptr<PrintRecord> record = std::make_shared<PrintRecord>();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (qApp->styleSheet().isEmpty())
            qApp->setStyleSheet(applicationStyleSheet());
        store = std::make_shared<KeyValueStore>(dir.filePath(QStringLiteral("store.json")));
        provider = SchoolProvider::create(store);
    }

    void TearDown() override { provider->dispose(); }

    // Makes slot the active saved timetable and loads the working copy from it; the holder
    // notifies, as after a synchronisation.
    void load(TimetableSlot slot)
    {
        if (slot.id.isEmpty())
            slot.id = QStringLiteral("slot-1");
        if (slot.name.isEmpty())
            slot.name = QStringLiteral("Saved");
        slot.createdAt = slot.updatedAt = QDateTime::currentDateTime();
        awaitTask(store->setString(QStringLiteral("slots"), TimetableSlot::listToJson({slot})));
        awaitTask(store->setString(QStringLiteral("activeSlotId"), slot.id));
        awaitTask(provider->loadData());
    }

    TimetablePrinting printing() const { return recordingPrinting(record); }

    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // The texts of one grid row, the label column first.
    static QStringList rowTexts(const TimetableGrid *grid, int row)
    {
        QStringList texts;
        for (const TimetableGridCell &cell : grid->rows().at(row).cells)
            texts << (cell.detail.isEmpty() ? cell.text
                                            : cell.text + QStringLiteral(" / ") + cell.detail);
        return texts;
    }
};

// The same with an account holder for the screens that read the user's e-mail. It only lends
// the e-mail; its sign-in requests would go nowhere.
class AccountViewsFixture : public ViewsFixture
{
protected:
    std::unique_ptr<CloudTestStack> cloud;
    std::shared_ptr<AccountProvider> account;

    void SetUp() override
    {
        ViewsFixture::SetUp();
        cloud = std::make_unique<CloudTestStack>(CloudTestStack::deadHost());
        account = AccountProvider::create(cloud->auth(), FirebaseService(cloud->firestore()),
                                          cloud->store());
    }

    void TearDown() override
    {
        account->dispose();
        ViewsFixture::TearDown();
    }
};
