/*
 * Maps each Accent to its colour and its style-sheet name through one table, indexed by the
 * enumeration's value.
 */
#include "theme.h"

#include <array>

namespace theme {
namespace {

struct AccentEntry
{
    QRgb colour;
    const char *name;
};

// In the order of the Accent enumeration.
constexpr std::array<AccentEntry, 7> accents = {{
    {navy, "navy"},
    {schoolSetupAccent, "schoolSetup"},
    {subjectsAccent, "subjects"},
    {teachersAccent, "teachers"},
    {classesAccent, "classes"},
    {savedTimetablesTeal, "teal"},
    {errorRed, "danger"},
}};

// The table must follow the enumeration's order. at() throws std::out_of_range for a value past
// its seven entries.
const AccentEntry &entry(Accent accent)
{
    return accents.at(static_cast<std::size_t>(accent));
}

} // namespace

QRgb accentColor(Accent accent)
{
    return entry(accent).colour;
}

QString accentName(Accent accent)
{
    return QString::fromLatin1(entry(accent).name);
}

} // namespace theme
