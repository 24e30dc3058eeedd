#include "stand_in_record.h"

#include <windows.h>

#include <objbase.h>

#include <stdarg.h>
#include <stdio.h>

// A copy of standard output, taken when the module is loaded: the program may reopen its standard
// output on a console of its own (under a debugger), which closes the original.
static HANDLE output = INVALID_HANDLE_VALUE;

__attribute__((constructor)) static void takeOutput(void)
{
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &output, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        output = GetStdHandle(STD_OUTPUT_HANDLE);
}

void StandInRecord(const char *format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(line, sizeof line - 1, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    if (length > (int)sizeof line - 2)
        length = (int)sizeof line - 2;
    line[length++] = '\n';
    DWORD written = 0;
    WriteFile(output, line, (DWORD)length, &written, NULL);
}

const char *StandInComApartment(void)
{
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    if (FAILED(CoGetApartmentType(&type, &qualifier)))
        return "none";
    switch (type) {
    case APTTYPE_STA:
    case APTTYPE_MAINSTA:
        return "single-threaded";
    case APTTYPE_MTA:
        return "multi-threaded";
    default:
        return "other";
    }
}
