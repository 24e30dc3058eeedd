#pragma once

#include <QString>

// The name of a file made for one view of the school (an exported workbook, a print to a file):
// `prefix`, "_", then `subject` (a class's or a teacher's name) with spaces, control characters
// and the characters a Windows file name cannot hold replaced by "_", then `suffix`. Cut where a
// character ends to fit `limitInBytes`, two different long names keeping two different names.
QString exportFileName(const QString &prefix, const QString &subject, const QString &suffix,
                       qsizetype limitInBytes);
