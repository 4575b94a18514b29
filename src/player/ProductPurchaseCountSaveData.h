#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How often one store product has been bought. The platform's serialiser writes a product
// without an id as null, which is kept apart from an empty id.
struct ProductPurchaseCountSaveData {
    std::optional<std::string> ProductID;
    int32_t PurchaseCount = 0;

    bool operator==(const ProductPurchaseCountSaveData&) const = default;
};
