// The picture readers on any bytes: the format as the first bytes tell it (BMP, icon, PNG,
// GIF, JPEG, metafiles), then decoding the stored picture for display.
#include "common/Exceptions.h"
#include "model/PictureFile.h"
#include "platform/Graphic.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const TPicture picture =
            PictureFromData(std::string(reinterpret_cast<const char *>(data), size));
        DecodePicture(picture);
        StoredPictureSize(picture);
    } catch (const EQvError &) {
    }
    return 0;
}
