// The palette loader: the input is the palette file. Also checks what the loader promises:
// a file of exactly 768 bytes gives the 256 entries its bytes; a file of any other size is
// refused and the grey palette is made instead.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/message_log.h"
#include "fuzz_support.h"
#include "spectrum/spectral_axes.h"
#include "spectrum/spectrum_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string paletteFile = fuzz::ScratchFolder() + "/vorn.xpl";
  fuzz::WriteFile(paletteFile, data, size);

  MessageLog log;
  log.SetKeepLines(false);
  SpectralControls controls;  // "Colorido"
  Palette palette;
  for (PaletteEntry& e : palette) e = {7, 7, 7};
  LoadPalette(palette, controls, log, paletteFile.c_str());

  for (std::size_t i = 0; i < 768; ++i) {
    const PaletteEntry& e = palette[i % 256];
    const std::uint8_t got = i < 256 ? e.red : i < 512 ? e.green : e.blue;
    const std::uint8_t want = size == 768 ? data[i] : std::uint8_t(i % 256);
    if (got != want) std::abort();
  }
  return 0;
}
