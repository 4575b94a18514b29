#include "player/ProductsPurchaseCounter.h"

#include <algorithm>

ProductsPurchaseCounter::ProductsPurchaseCounter(const std::vector<ProductPurchaseCountSaveData>& saved)
{
    for (auto const& entry : saved) {
        auto it = std::find_if(_counts.begin(), _counts.end(), [&](auto const& c) { return c.first == entry.ProductID; });
        if (it == _counts.end())
            _counts.emplace_back(entry.ProductID, entry.PurchaseCount);
        else
            it->second = entry.PurchaseCount; // an edited save may repeat an id: the last one counts
    }
}

int32_t ProductsPurchaseCounter::Item(const std::string& id) const
{
    auto const it = std::find_if(_counts.begin(), _counts.end(), [&](auto const& c) { return c.first == id; });
    return it == _counts.end() ? 0 : it->second;
}

void ProductsPurchaseCounter::Purchased(const std::string& id)
{
    auto it = std::find_if(_counts.begin(), _counts.end(), [&](auto const& c) { return c.first == id; });
    if (it == _counts.end())
        _counts.emplace_back(id, 1);
    else
        ++it->second;
    if (OnDataChanged)
        OnDataChanged();
}

std::vector<ProductPurchaseCountSaveData> ProductsPurchaseCounter::ToList() const
{
    std::vector<ProductPurchaseCountSaveData> list;
    list.reserve(_counts.size());
    for (auto const& [id, count] : _counts)
        list.push_back({ id, count });
    return list;
}
