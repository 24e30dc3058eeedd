#pragma once

#include <algorithm>

// The selection of a row of tabs as the timetable views keep it: a number of tabs fixed when
// the selection is made and the selected index. When the screen finds another number of tabs,
// the selection is replaced by one on the first tab.
class TabSelection
{
public:
    // The most tabs a selection is first made for; a screen that finds more replaces it.
    static constexpr int maxInitialLength = 100;

    // For count tabs, limited to 1..100, with index selected (within the tabs).
    static TabSelection initial(int count, int index = 0)
    {
        TabSelection selection;
        selection._length = std::clamp(count, 1, maxInitialLength);
        selection._index = std::clamp(index, 0, selection._length - 1);
        return selection;
    }

    int length() const { return _length; }
    int index() const { return _index; }
    void select(int index) { _index = std::clamp(index, 0, _length - 1); }

    // For count tabs, however many, with index selected (within the tabs): a screen that
    // opens on the item the user chose must find it even past the hundredth tab.
    static TabSelection forAll(int count, int index)
    {
        TabSelection selection;
        selection._length = std::max(count, 1);
        selection._index = std::clamp(index, 0, selection._length - 1);
        return selection;
    }

    // True when count differed and the selection was replaced.
    bool follow(int count)
    {
        if (count == _length)
            return false;
        _length = count;
        _index = 0;
        return true;
    }

private:
    int _length = 1;
    int _index = 0;
};
