#pragma once

#include <cstdint>
#include <string>

// How often one store product has been bought.
struct ProductPurchaseCountSaveData {
    std::string ProductID;
    int32_t PurchaseCount = 0;

    bool operator==(const ProductPurchaseCountSaveData&) const = default;
};
