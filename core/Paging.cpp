/*
 * Works out pages and entry ranges from a count floored at zero: 23 entries give 3 pages, the last
 * holding indexes 20 to 22.
 */
#include "Paging.h"

#include <algorithm>

Paging::Paging(int entries)
    : total(std::max(entries, 0))
{
}

int Paging::pageCount() const { return total > 0 ? (total - 1) / perPage + 1 : 1; }

Paging::Page Paging::page(int number) const
{
    Page p;
    p.number = std::clamp(number, 0, lastPage());
    p.first = p.number * perPage;
    p.count = std::clamp(total - p.first, 0, perPage);
    p.last = p.first + p.count - 1;
    p.previous = p.number > 0;
    p.next = p.first + perPage < total;
    return p;
}
