// Decodes arbitrary bytes as a picture from outside (billboards, event and profile pictures,
// cached images): any bytes end in a texture or a reason, in bounded memory, never a crash.
#include <cstdint>

#include "engine/render/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)engine::DecodeImage(data, size);
  return 0;
}
