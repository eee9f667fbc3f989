#pragma once

// A list shown ten entries at a time, as the careers catalogue shows its careers and the grade
// history its table of grades: how many pages there are, which entries a page shows, and which of
// the arrows "previous ten" and "next ten" lead on from it.
class Paging {
public:
    static constexpr int perPage = 10;

    // A list of `entries` (a negative count is an empty list).
    explicit Paging(int entries);

    struct Page {
        int number = 0; // 0 for the first page
        int first = 0; // 0-based index of the entry in the page's first place
        int last = -1; // index of its last entry; first - 1 when the page is empty
        int count = 0; // entries shown, 0 to 10
        bool previous = false; // a page before this one
        bool next = false; // a page after this one
    };

    int entries() const { return total; }
    // At least 1: an empty list shows one empty page.
    int pageCount() const;
    int lastPage() const { return pageCount() - 1; }
    // Page `number`, taken as the first or the last page when it lies before or after them.
    Page page(int number) const;

private:
    int total;
};
