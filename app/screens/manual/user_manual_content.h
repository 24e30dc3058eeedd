#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The user manual's text as data, apart from how it is drawn, so that every block can be read
// and checked on its own.
struct ManualBlock
{
    enum class Kind
    {
        Para,
        SubTitle,
        BulletList,
        NumberedList,
        Warning,
        Info,
        FieldTable,
        TroubleshootItem,
        Gap // a small vertical space between two groups of blocks
    };

    Kind kind;
    // The text of a paragraph, subheading or box; the items of a list.
    QStringList texts;
    // The rows of a field table (name, description); a question and its answer.
    QList<QPair<QString, QString>> pairs;
};

struct ManualSection
{
    QString title;
    char16_t icon;
    QList<ManualBlock> blocks;
};

// The twelve sections in order; a section's heading is its number (from 1), ". " and its title.
const QList<ManualSection> &userManualSections();
QString manualHeading(qsizetype index);
