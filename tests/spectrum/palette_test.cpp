#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/message_log.h"
#include "spectrum/spectral_axes.h"

namespace {

std::string TempFile(const std::string& name, const std::vector<unsigned char>& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

TEST(LoadPalette, ReadsRedThenGreenThenBlueTables) {
  std::vector<unsigned char> bytes(768);
  for (int i = 0; i < 256; ++i) {
    bytes[size_t(i)] = std::uint8_t(i);
    bytes[size_t(256 + i)] = std::uint8_t(255 - i);
    bytes[size_t(512 + i)] = std::uint8_t(i / 2);
  }
  const std::string path = TempFile("full.xpl", bytes);
  Palette palette{};
  SpectralControls controls;
  MessageLog log;
  LoadPalette(palette, controls, log, path.c_str());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(ColorOf(palette[0]), 0x00FF00u);
  EXPECT_EQ(ColorOf(palette[255]), 0xFF007Fu);

  // A short file fills what it holds: here the red table and half the green one.
  const std::string shortPath = TempFile("short.xpl", std::vector<unsigned char>(384, 9));
  LoadPalette(palette, controls, log, shortPath.c_str());
  EXPECT_EQ(ColorOf(palette[0]), 0x090900u);  // blue of entry 0 was 0
  EXPECT_EQ(palette[127].green, 9);
  EXPECT_EQ(palette[128].green, 127);  // kept from before
  EXPECT_EQ(palette[200].blue, 100);
}

TEST(LoadPalette, GreyForBlackAndWhiteOrAMissingFile) {
  Palette palette{};
  SpectralControls controls;
  MessageLog log;
  LoadPalette(palette, controls, log, "no such palette.xpl");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0],
            "Arquivo no such palette.xpl não encontrado. Paleta de tons de cinza inicializada.");
  for (int i = 0; i < 256; ++i) EXPECT_EQ(ColorOf(palette[size_t(i)]), Color(i) * 0x010101u);

  controls.RGpalette.SetItemIndex(0);  // "P&B": the file is not even looked for
  palette[3] = {1, 2, 3};
  LoadPalette(palette, controls, log, "no such palette.xpl");
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(ColorOf(palette[3]), 0x030303u);
}

// The palette shipped beside the program: 768 bytes whose colours brighten steadily.
TEST(ShippedPalette, IsCompleteAndOrderedByLightness) {
  std::ifstream file(VORN_SOURCE_DIR "/vorn.xpl", std::ios::binary);
  ASSERT_TRUE(file);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
  ASSERT_EQ(bytes.size(), 768u);
  auto linear = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  double previous = -1;
  for (int i = 0; i < 256; ++i) {
    const double y = 0.2126 * linear(bytes[size_t(i)]) + 0.7152 * linear(bytes[size_t(256 + i)]) +
                     0.0722 * linear(bytes[size_t(512 + i)]);
    EXPECT_GT(y, previous) << i;
    previous = y;
  }
}

}  // namespace
