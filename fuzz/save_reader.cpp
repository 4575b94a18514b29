// Feeds arbitrary bytes to the save reader. Besides not crashing, a record it accepts must
// come back unchanged through the writer: writing it, reading that and writing again gives
// the same bytes.
#include "player/GameDataSerializer.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto const record = GameDataSerializer::Deserialize(std::span<const uint8_t>(data, size));
    if (record.IsError())
        return 0;
    std::string const first = GameDataSerializer::Serialize(record.Value());
    auto const again = GameDataSerializer::Deserialize(first);
    if (again.IsError()) {
        std::fprintf(stderr, "the writer's output was refused: %s\n", again.GetError().message.c_str());
        std::abort();
    }
    if (GameDataSerializer::Serialize(again.Value()) != first) {
        std::fprintf(stderr, "a record changed on its way through the writer\n");
        std::abort();
    }
    return 0;
}
