#pragma once

#include <vector>

// Wraps a value into [minimum, maximum]: below the minimum gives the maximum, above the maximum
// gives the minimum.
struct CSInfinScrollValue {
    static int Wrap(int value, int minimum, int maximum)
    {
        if (value < minimum)
            return maximum;
        if (value > maximum)
            return minimum;
        return value;
    }
};

// A list with a current index that wraps at both ends.
template<typename T>
class CSListNavigation {
public:
    explicit CSListNavigation(std::vector<T> items)
        : _items(std::move(items))
    {
    }

    int idx() const { return _idx; }
    void SetIdx(int value) { _idx = CSInfinScrollValue::Wrap(value, 0, static_cast<int>(_items.size()) - 1); }
    T& Current() { return _items[static_cast<size_t>(_idx)]; }
    T& Next()
    {
        SetIdx(_idx + 1);
        return Current();
    }
    T& Previous()
    {
        SetIdx(_idx - 1);
        return Current();
    }
    size_t Count() const { return _items.size(); }
    std::vector<T>& Items() { return _items; }

private:
    std::vector<T> _items;
    int _idx = 0;
};
