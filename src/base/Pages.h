#pragma once
// A list shown a page at a time behind the four page buttons (first, previous, next, last): the
// index of the first item shown, the moves and the "page / pages" text.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vt {

struct PageRange {
    enum class Move { First, Previous, Next, Last };

    int pageSize;
    int first = 0;

    // At least 1, for an empty list too.
    int PageCount(int items) const { return std::max(1, (items + pageSize - 1) / pageSize); }

    // False, and nothing changed, for Previous on the first page and Next on the last.
    bool Step(Move move, int items) {
        switch (move) {
            case Move::First:
                first = 0;
                return true;
            case Move::Previous:
                if (first == 0) return false;
                first -= pageSize;
                return true;
            case Move::Next:
                if (first + pageSize > items - 1) return false;
                first += pageSize;
                return true;
            case Move::Last:
                first = (PageCount(items) - 1) * pageSize;
                return true;
        }
        return false;
    }

    // The indices [begin, end) of the page shown.
    int End(int items) const { return std::min(items, first + pageSize); }

    // The items of the page shown.
    template <class T>
    std::vector<T> Shown(const std::vector<T>& items) const {
        const int n = int(items.size());
        return {items.begin() + std::min(first, n), items.begin() + End(n)};
    }

    std::string Label(int items) const {
        char text[32];
        std::snprintf(text, sizeof text, "%d / %d", first / pageSize + 1, PageCount(items));
        return text;
    }
};

}  // namespace vt
