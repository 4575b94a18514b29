#pragma once

#include "player/ProductPurchaseCountSaveData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Completed purchases per store product id, in the order the ids were first bought.
// OnDataChanged runs after every purchase; its owner points it at a save.
class ProductsPurchaseCounter {
public:
    ProductsPurchaseCounter() = default;
    explicit ProductsPurchaseCounter(const std::vector<ProductPurchaseCountSaveData>& saved);

    int32_t Item(const std::string& id) const;
    void Purchased(const std::string& id);
    std::vector<ProductPurchaseCountSaveData> ToList() const;

    std::function<void()> OnDataChanged;

private:
    // A saved entry without an id (null) is kept as it is and written back; no purchase has it.
    std::vector<std::pair<std::optional<std::string>, int32_t>> _counts;
};
