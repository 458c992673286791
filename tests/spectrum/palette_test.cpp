#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/message_log.h"
#include "spectrum/spectral_axes.h"
#include "support/scratch_folder.h"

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

}

// Mended: a file of any size but 768 bytes, or something that is no regular file, is
// refused with its message, and the palette is grey, not a mix with the previous one.
TEST(LoadPalette, RefusesAFileOfTheWrongSizeOrNoRegularFile) {
  ScratchFolder folder("vorn_palette");
  ASSERT_EQ(::mkfifo("fifo.xpl", 0644), 0);
  struct Case {
    std::string path;
    size_t size;
    std::string message;
  } cases[] = {
      {"short.xpl", 767,
       "Arquivo de paleta short.xpl recusado: tem menos de 768 bytes (256 vermelhos, 256 verdes "
       "e 256 azuis)."},
      {"long.xpl", 769,
       "Arquivo de paleta long.xpl recusado: tem mais de 768 bytes (256 vermelhos, 256 verdes e "
       "256 azuis)."},
      {"fifo.xpl", 0, "Arquivo de paleta fifo.xpl recusado: fifo.xpl é um fifo, não um arquivo comum."},
  };
  for (const Case& c : cases) {
    if (c.size > 0) std::ofstream(c.path, std::ios::binary) << std::string(c.size, '\11');
    Palette palette{};
    palette[5] = {1, 2, 3};
    SpectralControls controls;
    MessageLog log;
    LoadPalette(palette, controls, log, c.path.c_str(), "");
    ASSERT_EQ(log.Lines().size(), 2u) << c.path;
    EXPECT_EQ(log.Lines()[0], c.message);
    EXPECT_EQ(log.Lines()[1], "Paleta de tons de cinza inicializada.");
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ColorOf(palette[size_t(i)]), Color(i) * 0x010101u);
  }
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

// The bare name in the current folder first, then the installed copy; the message only when
// neither can be read, and it names the bare file.
TEST(LoadPalette, CurrentFolderFirstThenTheInstalledCopy) {
  ScratchFolder folder("vorn_palette");
  const std::string installed = (folder.path() / "instalada.xpl").string();
  struct Case {
    const char* what;
    bool here;        // vorn.xpl in the current folder (red 1)
    bool hereFolder;  // ... or a folder of that name
    bool installed;   // the installed copy (red 2)
    int red;          // red of entry 0 after loading; 0 is the grey fallback
  };
  const Case cases[] = {
      {"both: the current folder's", true, false, true, 1},
      {"only the current folder's", true, false, false, 1},
      {"only the installed copy", false, false, true, 2},
      {"a folder here: the installed copy", false, true, true, 2},
      {"neither", false, false, false, 0},
      {"a folder here, nothing installed", false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(kPaletteFile);
    std::filesystem::remove(installed);
    if (c.here) std::ofstream(kPaletteFile, std::ios::binary) << std::string(768, '\1');
    if (c.hereFolder) std::filesystem::create_directory(kPaletteFile);
    if (c.installed) std::ofstream(installed, std::ios::binary) << std::string(768, '\2');
    Palette palette;
    palette.fill({9, 9, 9});
    MessageLog log;
    LoadPalette(palette, SpectralControls{}, log, kPaletteFile, installed.c_str());
    EXPECT_EQ(palette[0].red, c.red);
    EXPECT_EQ(palette[200].blue, c.red == 0 ? 200 : c.red);
    if (c.red == 0) {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0],
                "Arquivo vorn.xpl não encontrado. Paleta de tons de cinza inicializada.");
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

// The installed copy is found from the running executable: share/vorn beside its bin folder.
TEST(InstalledPaletteFile, LiesInShareVornBesideTheExecutablesFolder) {
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
  const std::filesystem::path found = InstalledPaletteFile();
  EXPECT_EQ(found.filename(), "vorn.xpl");
  EXPECT_EQ(std::filesystem::weakly_canonical(found),
            exe.parent_path().parent_path() / "share" / "vorn" / "vorn.xpl");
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
