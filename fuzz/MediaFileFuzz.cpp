// Feeds arbitrary bytes to the font, image and sound header checks; a font the checks pass is
// then handed to the rasteriser (metrics, kerning, glyph bitmaps), which must stay in bounds.
// The first byte picks the kind, so each seed keeps to one. Run by tools/fuzz.sh with the
// shipped fonts, textures and sounds as seeds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/MediaChecks.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace aegis;
  if (size < 1) return 0;
  static Log::Capture* quiet = new Log::Capture(true);
  quiet->Clear();
  const unsigned char* body = data + 1;
  const std::size_t n = size - 1;
  switch (data[0] % 3) {
    case 0: {
      std::string error;
      auto face = ui_detail::FontFace::FromBytes(std::vector<unsigned char>(body, body + n), error);
      if (!face) break;
      (void)face->ascent(32);
      for (char32_t cp : {U'A', U'V', U'g', U'Щ', U'€', U'?', U' '}) {
        (void)face->Advance(cp, 32);
        (void)face->Kerning(U'A', cp, 32);
        (void)face->GetGlyph(cp, 24);
      }
      break;
    }
    case 1:
      (void)media::CheckPng(body, n);
      break;
    default:
      (void)media::CheckWav(body, n);
      break;
  }
  return 0;
}
