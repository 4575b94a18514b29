#pragma once

#include "art/AssetBuilder.h"
#include "art/FontLibrary.h"
#include "engine/core/Result.h"

#include <string>
#include <vector>

namespace art {

// Lays painted sprites out on one review page: each shrunk to fit its cell (wide pictures get
// wide cells), on a checkerboard that shows transparency, captioned with its name and size.
class ContactSheet {
public:
    // `zoom` above 1 enlarges small sprites for a close look.
    static Image Compose(const std::vector<AssetBuilder::Painted>& sprites, FontLibrary& fonts, const std::string& title, float zoom = 1,
        int pageWidth = 1600);
    static engine::Result<void> Write(
        const std::vector<AssetBuilder::Painted>& sprites, const std::string& title, const std::string& path, float zoom = 1);
};

} // namespace art
