#pragma once

// The contract of the arguments a host hands to the app module: every argument after the program
// name, in order, as UTF-8. An argument that cannot be converted becomes an empty one, so that the
// count and the positions of the others are kept; toUtf8 returns an empty value for it.
namespace host {

template <typename List, typename Argument, typename ToUtf8>
List argumentsAfterProgramName(int count, const Argument *const *arguments, ToUtf8 toUtf8)
{
    List list;
    for (int index = 1; index < count; ++index)
        list.push_back(toUtf8(arguments[index]));
    return list;
}

} // namespace host
