#pragma once

#include <cstddef>
#include <vector>

// A table of booleans as the content stores it: l0 holds rows, each row holds l1. A reel reads
// Item(c, r) as "weight entry c is enabled on reel column r". Reading outside the table gives
// false, so a short table disables rather than crashes.
struct CS2DBoolArray {
    struct Row {
        std::vector<bool> l1;
    };
    std::vector<Row> l0;

    bool Item(int c, int r) const
    {
        if (c < 0 || static_cast<size_t>(c) >= l0.size())
            return false;
        auto const& row = l0[static_cast<size_t>(c)].l1;
        return r >= 0 && static_cast<size_t>(r) < row.size() && row[static_cast<size_t>(r)];
    }

    // Grows the table as needed.
    void SetItem(int c, int r, bool value)
    {
        if (c < 0 || r < 0)
            return;
        if (static_cast<size_t>(c) >= l0.size())
            l0.resize(static_cast<size_t>(c) + 1);
        auto& row = l0[static_cast<size_t>(c)].l1;
        if (static_cast<size_t>(r) >= row.size())
            row.resize(static_cast<size_t>(r) + 1, false);
        row[static_cast<size_t>(r)] = value;
    }
};
