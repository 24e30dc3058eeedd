/*
 * Holds the user manual's text and builds it into sections of blocks. Small helpers turn UTF-8
 * literals into ManualBlock values. Single-text kinds carry one entry in texts, lists carry one
 * entry per item, and field tables and troubleshooting entries carry their text in pairs.
 * buildSections assembles each section as a title, an icon glyph and its blocks.
 * userManualSections builds that list once and returns the same reference afterwards, and
 * manualHeading numbers a section's title from it.
 */
#include "user_manual_content.h"

#include "material_icons.h"

namespace {

using Kind = ManualBlock::Kind;

// The literals are decoded as UTF-8 so that the dashes, arrows, multiplication sign and emoji in
// the text keep their characters instead of being read byte by byte.
QString t(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

ManualBlock para(const char *text)
{
    // The aggregate's order is kind, texts, pairs; single-text kinds leave pairs empty.
    return {Kind::Para, {t(text)}, {}};
}

ManualBlock subTitle(const char *text)
{
    return {Kind::SubTitle, {t(text)}, {}};
}

ManualBlock bullets(std::initializer_list<const char *> items)
{
    ManualBlock block{Kind::BulletList, {}, {}};
    // Items are appended in the order given, which is the order the list shows them.
    for (const char *item : items)
        block.texts << t(item);
    return block;
}

ManualBlock numbered(std::initializer_list<const char *> items)
{
    // A numbered list reuses the bullet builder and changes only the kind. Whether items get
    // numbers or bullets is decided where the block is drawn.
    ManualBlock block = bullets(items);
    block.kind = Kind::NumberedList;
    return block;
}

ManualBlock warning(const char *text)
{
    // Warning and info blocks have the same shape and differ only in kind, which selects their
    // colours and icon when drawn.
    return {Kind::Warning, {t(text)}, {}};
}

ManualBlock info(const char *text)
{
    return {Kind::Info, {t(text)}, {}};
}

ManualBlock fieldTable(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    ManualBlock block{Kind::FieldTable, {}, {}};
    // Each row's name and description are converted separately and kept as one pair, name first,
    // in the order the rows are given.
    for (const auto &[name, description] : rows)
        block.pairs.append({t(name), t(description)});
    return block;
}

ManualBlock troubleshoot(const char *question, const char *answer)
{
    // A troubleshooting entry is one pair, question first and answer second. When drawn, the
    // question is a bold line above the answer.
    return {Kind::TroubleshootItem, {}, {{t(question), t(answer)}}};
}

ManualBlock gap()
{
    // A gap carries no text; it is drawn as a fixed-height spacer between blocks.
    return {Kind::Gap, {}, {}};
}

// The list's order is the manual's order, and manualHeading numbers each section by its place in
// it. The "2.1" and "8.1" style numbers in subtitles are literal text and are not derived from
// that place.
QList<ManualSection> buildSections()
{
    // Within a section, gap() entries separate one list from the next subtitle, so consecutive
    // groups do not run together.
    return {
        {t("Introduction"),
         icons::infoOutline,
         {para("Brevanto is an application for generating, viewing, printing, and managing school "
               "timetables. It supports schools of any size — from a single section to 130+ "
               "classes across multiple grade groups."),
          bullets({"Set up school days, periods, and day names",
                   "Manage subjects, teachers, and classes with flexible assignments",
                   "Automatically generate conflict-free timetables (no teacher double-booking)",
                   "View timetables by class, by teacher, or as a full school grid",
                   "Save up to 5 named full-timetable snapshots (e.g. Primary, Secondary, A/L)",
                   "Print as PDF or export to Excel", "Cloud backup and restore via Firebase"})}},
        {t("Getting Started — Account"),
         icons::personOutline,
         {subTitle("2.1 Creating an Account"),
          numbered({"Open the app — you will see the Sign In / Register screen.", "Tap Register.",
                    "Enter your Name, Email, and Password (minimum 6 characters).",
                    "Tap Create Account.",
                    "A verification email is sent — verify it when convenient (the app works "
                    "without it)."}),
          gap(), subTitle("2.2 Signing In"),
          numbered({"Enter your registered Email and Password.", "Tap Sign In."})}},
        {t("School Setup"),
         icons::school,
         {para("Configure the basic structure of your timetable before adding anything else."),
          fieldTable(
              {{"School Name", "Your school's full name — appears on prints and headers."},
               {"Timetable Name", "A label for this timetable set (e.g. \"Primary Grade 1-5\")."},
               {"Days per Week", "Slider from 1 to 6 (default 5)."},
               {"Periods per Day", "Slider from 1 to 12 (default 8)."},
               {"Day Names", "Editable name for each day (e.g. Monday–Friday)."}}),
          warning("Changing School Setup clears all existing timetables. Subjects, teachers, and "
                  "classes are kept.")}},
        {t("Subjects"),
         icons::book,
         {para("Home → Subjects"), subTitle("Adding a Subject"),
          numbered({"Tap the + button (bottom right).",
                    "Enter the Subject Name (e.g. Mathematics).",
                    "Set Periods per Week — how many periods this subject runs each week per "
                    "class.",
                    "Choose a colour for the subject (used in the timetable grid)."}),
          gap(), subTitle("Editing / Deleting"), bullets({"Tap a subject to edit it."}),
          info("Subjects are shared across all classes. Each class decides which subjects it "
               "takes and how many periods.")}},
        {t("Teachers"),
         icons::person,
         {para("Home → Teachers"), subTitle("Adding a Teacher"),
          numbered({"Tap the + button.", "Enter the Teacher Name.",
                    "Select the Subjects this teacher can teach (tick all that apply).",
                    "Optionally set a capacity (max periods per week per subject). Leave at 0 for "
                    "unlimited."}),
          gap(), subTitle("Key Rules"),
          bullets({"A teacher is never scheduled in two classes at the same time — enforced "
                   "automatically."})}},
        {t("Classes & Subject Assignments"),
         icons::className,
         {para("Home → Classes"), subTitle("Adding a Class"),
          numbered({"Tap the + button.", "Enter the Class Name (e.g. \"Grade 5A\", \"10B\")."}),
          gap(), subTitle("Assigning Subjects"),
          numbered({"Tap the class to open it.", "Add multiple teachers for the same subject."}),
          info("Total periods across all subjects should not exceed days × periodsPerDay.")}},
        {t("Generating the Timetable"),
         icons::autoFix,
         {para("Home → Generate Timetable (blue button at the bottom)"),
          subTitle("The button activates when:"),
          bullets({"School is configured (name, days, periods)", "At least one subject exists",
                   "At least one teacher exists",
                   "All classes have at least one subject assigned"}),
          gap(), subTitle("The generator:"),
          bullets({"Distributes subjects evenly across the week",
                   "Ensures no teacher is double-booked (same day + period in two classes)"}),
          info("If more periods are requested than available slots, some periods remain "
               "empty.")}},
        {t("Viewing Timetables"),
         icons::gridView,
         {subTitle("8.1 Single Class Timetable"),
          para("Home → Generated Timetables → tap any class"),
          bullets({"Rows = periods, Columns = days",
                   "Coloured badge = subject name, grey text = teacher name",
                   "Empty cells show a dash", "🖨 Print — opens PDF dialog",
                   "📊 Export Excel — saves and shares an .xlsx file"}),
          gap(), subTitle("8.2 Full Timetable — All Classes"), para("Home → Generated Timetables → Full View"),
          bullets({"Scroll horizontally for days, vertically for classes",
                   "Coloured period-divider rows separate each period group",
                   "🖨 Print — prints full grid as landscape PDF"}),
          gap(), subTitle("8.3 Teacher Timetable"), para("Home → Teacher Timetables → tap any teacher, or View All"),
          bullets({"One tab per teacher", "Each cell shows subject and class name",
                   "Empty = free period",
                   "🖨 Print — prints the currently selected teacher's schedule"})}},
        {t("Saving Full Timetable Snapshots"),
         icons::collectionsBookmark,
         {subTitle("Each snapshot tile shows:"),
          bullets({"👁 View — opens full timetable (read-only)",
                   "🖨 Print — prints from snapshot",
                   "🗑 Delete — removes snapshot (with confirmation)"}),
          info("New makes a timetable only while you have fewer than five. Synchronising with "
               "your cloud account can bring more (for example timetables made on two computers "
               "at the same time): all of them are kept and none is deleted to meet the limit; "
               "New makes another once you have deleted enough to have fewer than five.")}},
        {t("Printing & Exporting"),
         icons::print,
         {subTitle("Print (PDF)"),
          bullets({"Tap 🖨 in the app bar of a class, teacher or full timetable", "Opens the system print dialog / PDF preview",
                   "Landscape A4 format; a timetable taller than one page continues on the next pages"}),
          gap(), subTitle("Export to Excel"),
          bullets({"Available on the single-class Timetable View screen",
                   "Creates an .xlsx file and opens the share sheet"})}},
        {t("Backup & Restore"),
         icons::backup,
         {para("Your data is automatically synced to Firebase every time you make a change (when "
               "signed in)."),
          para("A change that does not reach the cloud (for example while you are offline) stays "
               "on this computer and is uploaded as soon as the connection is back, or after your "
               "next sign-in. If a change cannot be saved on this computer at all, a red message "
               "says so and why."),
          subTitle("When two computers change the same timetable"),
          bullets({"Nothing is overwritten: the version already in your cloud account keeps the "
                   "timetable's name, and the version from this computer becomes a new timetable "
                   "named \"<name> (this computer, <date>)\". A message names the timetable.",
                   "When you already have five timetables, this computer's version is kept as a "
                   "file in the \"kept timetables\" folder of Brevanto's data folder, and the "
                   "message says where. If that file cannot be written, a red message says so, "
                   "and both versions stay where they are: yours on this computer, the other in "
                   "your cloud account.",
                   "If another computer deleted a timetable that you changed here, your version is "
                   "kept as a saved timetable and uploaded again, and a message says so."}),
          subTitle("Timetables the cloud cannot keep"),
          bullets({"A timetable larger than a cloud document may be (1 MiB) stays on this computer. "
                   "You see once \"<name> is too large to keep in your cloud account; it is kept on "
                   "this computer.\", and My Timetables marks it \"Not in your cloud account\".",
                   "A timetable whose cloud copy cannot be read (written by another program) keeps "
                   "its copy on this computer."}),
          info("Changes made while one account was signed in stay with that account: when someone "
               "else signs in on this computer, that account's unsent timetables are set aside, "
               "and they are uploaded when their owner signs in again.")}},
        {t("Troubleshooting"),
         icons::helpOutline,
         {troubleshoot("App closes when clicking Generate Timetable",
                       "This is a known keyboard fault of the UI toolkit when a debug build runs "
                       "on Windows. A release build (or running on Android) avoids it; Android, "
                       "iOS and the web are not affected."),
          troubleshoot("\"No timetables generated yet\"",
                       "Generate a timetable first from the Home screen.")}},
    };
}

} // namespace

const QList<ManualSection> &userManualSections()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe. The same list then lives for the rest of the program, so callers
    // may keep the returned reference.
    static const QList<ManualSection> sections = buildSections();
    return sections;
}

QString manualHeading(qsizetype index)
{
    // index is zero-based and shown one-based, so index 0 gives "1. Introduction". at() requires
    // an index within the section list.
    return QStringLiteral("%1. %2").arg(index + 1).arg(userManualSections().at(index).title);
}
