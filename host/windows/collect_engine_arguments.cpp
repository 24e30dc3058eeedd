/*
 * Reads the command line from the process again and turns each argument after the program name
 * into UTF-8 through WideToUtf8, which measures each result first and then converts into a string
 * of exactly that size.
 */
#include "collect_engine_arguments.h"

#include <engine_arguments.h>

#include <windows.h>

#include <shellapi.h>

std::vector<std::string> CollectEngineArguments()
{
    int count = 0;
    // The split arguments come back as one block that LocalFree releases, once every string has
    // been copied out.
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return {};
    std::vector<std::string> result = host::argumentsAfterProgramName<std::vector<std::string>>(count, arguments, WideToUtf8);
    LocalFree(arguments);
    return result;
}

std::string WideToUtf8(const wchar_t *text)
{
    if (!text)
        return {};
    // WC_ERR_INVALID_CHARS: an unpaired surrogate fails the conversion instead of becoming U+FFFD.
    const int withTerminator = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // The measuring call counts the terminating zero because of the -1 length, and zero means
    // failure. L"ab" measures 3 and gives a length of 2. The second call passes the length without
    // the terminator, so none is written into the string.
    const int length = withTerminator - 1;
    if (withTerminator == 0 || length == 0)
        return {};
    std::string result(static_cast<std::size_t>(length), '\0');
    const int sourceLength = static_cast<int>(wcslen(text));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, sourceLength, result.data(), length, nullptr,
                            nullptr) == 0)
        return {};
    return result;
}
