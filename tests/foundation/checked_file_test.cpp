#include "foundation/checked_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/input_file.h"
#include "foundation/message_log.h"
#include "foundation/run_monitor.h"
#include "foundation/table_writer.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Rows of a table: "t 1 2 " then "time v1 v2" lines, as many as `rows`.
bool WriteRows(TableWriter& table, int rows) {
  char* line = table.Line(64);
  line += std::sprintf(line, "t 1 2 \n");
  table.EndLine(line);
  for (int i = 0; i < rows; ++i) {
    line = table.Line(64);
    line += std::sprintf(line, "%d 0.5 0.25\n", i);
    table.EndLine(line);
  }
  return table.Close();
}

// Every line of a table is whole: the header or three numbers.
void ExpectWholeRows(const std::string& text) {
  ASSERT_TRUE(text.empty() || text.back() == '\n') << "ends in half a row";
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    if (n++ == 0) {
      EXPECT_EQ(line, "t 1 2 ");
      continue;
    }
    EXPECT_EQ(line, std::to_string(n - 2) + " 0.5 0.25");
  }
}

}  // namespace

// A full disk: the old file stays byte for byte, and the reason is the system's, in
// Portuguese; with room the new contents replace it whole.
TEST(ReplaceFile, AFullDiskLeavesTheOldFileAndSaysWhy) {
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  const std::string path = disk.Path("net.net");
  const std::string old(250, 'a');
  WriteText(path, old);
  disk.Fill();
  // Small (hidden by any buffer) and large new contents alike.
  for (size_t size : {size_t(260), size_t(16000), size_t(40000)}) {
    std::string why;
    EXPECT_FALSE(ReplaceFile(path, std::string(size, 'b'), why)) << size;
    EXPECT_EQ(why, "não há espaço no dispositivo");
    EXPECT_EQ(Contents(path), old);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path("")), fs::directory_iterator{}), 2)
      << "a temporary file was left";
  fs::remove(disk.Path("filler"));
  std::string why;
  ASSERT_TRUE(ReplaceFile(path, "novo\n", why)) << why;
  EXPECT_EQ(Contents(path), "novo\n");
}

// The replaced file keeps its permissions (a read-only file saved by root stays read-only);
// a link stays a link to the file that changed; a new file gets the usual permissions.
TEST(ReplaceFile, KeepsPermissionsAndLinks) {
  ScratchFolder folder("vorn_replace");
  for (mode_t mode : {mode_t(0640), mode_t(0444), mode_t(0755)}) {
    WriteText("a.net", "old\n");
    ASSERT_EQ(::chmod("a.net", mode), 0);
    std::string why;
    const bool saved = ReplaceFile("a.net", "new\n", why);
    if (::geteuid() != 0 && !(mode & S_IWUSR)) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(why, "permissão negada");
      EXPECT_EQ(Contents("a.net"), "old\n");
    } else {
      ASSERT_TRUE(saved) << why;
      EXPECT_EQ(Contents("a.net"), "new\n");
    }
    struct stat status;
    ASSERT_EQ(::stat("a.net", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, mode);
    ::chmod("a.net", 0644);
  }
  fs::create_symlink("a.net", "link.net");
  std::string why;
  ASSERT_TRUE(ReplaceFile("link.net", "through the link\n", why)) << why;
  EXPECT_TRUE(fs::is_symlink("link.net"));
  EXPECT_EQ(Contents("a.net"), "through the link\n");

  const mode_t mask = ::umask(022);
  ASSERT_TRUE(ReplaceFile("fresh.png", "x", why)) << why;
  ::umask(mask);
  struct stat status;
  ASSERT_EQ(::stat("fresh.png", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, mode_t(0644));
}

// Things that are not regular files are refused, by what they are, and never written or
// waited on; a missing folder gives its reason.
TEST(ReplaceFile, RefusesWhatIsNoRegularFile) {
  ScratchFolder folder("vorn_replace");
  ASSERT_EQ(::mkfifo("f.png", 0644), 0);
  fs::create_directory("d.png");
  struct Case {
    std::string path, why;
  } cases[] = {
      {"f.png", "f.png é um fifo, não um arquivo comum"},
      {"d.png", "d.png é uma pasta, não um arquivo comum"},
      {"/dev/full", "/dev/full é um dispositivo, não um arquivo comum"},
      {"no/such/x.png", "a pasta ou o arquivo não existe"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ReplaceFile(c.path, "x", why)) << c.path;
    EXPECT_EQ(why, c.why);
  }
  EXPECT_TRUE(fs::is_fifo("f.png"));
}

// A table on a disk that fills during the run: the failure is reported and the file ends
// with its last whole row, however much of the last block the disk took.
TEST(TableWriter, AFullDiskKeepsWholeRowsOnly) {
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  for (size_t room : {size_t(0), size_t(5000), size_t(20001)}) {
    fs::remove(disk.Path("filler"));
    fs::remove(disk.Path("r.tab"));
    disk.Fill(room);
    TableWriter table;
    ASSERT_TRUE(table.Open(disk.Path("r.tab")));
    EXPECT_FALSE(WriteRows(table, 100000)) << room;
    ExpectWholeRows(Contents(disk.Path("r.tab")));
  }
}

// Beyond a file-size limit the write fails (SIGXFSZ ignored, as the program does) with the
// same result: a failure and whole rows.
TEST(TableWriter, AFileSizeLimitKeepsWholeRowsOnly) {
  ScratchFolder folder("vorn_table");
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 10007;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  TableWriter table;
  const bool opened = table.Open("limited.tab");
  const bool closed = opened && WriteRows(table, 100000);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(closed);
  const std::string text = Contents("limited.tab");
  EXPECT_LE(text.size(), 10007u);
  EXPECT_GT(text.size(), 9900u);
  ExpectWholeRows(text);
}

// A second writer of the same table is refused at once, naming the process that holds it,
// and the first one's rows stay whole; after the close the table is free again. A fifo, a
// folder or a device is refused without waiting, and a missing folder says so.
TEST(TableWriter, RefusesASecondWriterAndWhatIsNoRegularFile) {
  ScratchFolder folder("vorn_table");
  TableWriter first, second;
  ASSERT_TRUE(first.Open("same.tab"));
  EXPECT_FALSE(second.Open("same.tab"));
  const std::string expected = "a tabela está sendo gravada por outro processo: pid " +
                               std::to_string(::getpid());
  EXPECT_EQ(second.Failure().substr(0, expected.size()), expected);
  MessageLog log;
  second.LogOpenFailure("same.tab", log);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0], "Não foi possível criar a tabela same.tab.");
  EXPECT_EQ(log.Lines()[1], "(" + second.Failure() + ".)");
  EXPECT_TRUE(WriteRows(first, 1000));
  const std::string rows = Contents("same.tab");
  ExpectWholeRows(rows);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1001);
  ASSERT_TRUE(second.Open("same.tab"));
  EXPECT_TRUE(second.Close());

  ASSERT_EQ(::mkfifo("f.tab", 0644), 0);
  fs::create_directory("d.tab");
  struct Case {
    std::string path, why;
  } cases[] = {
      {"f.tab", "f.tab é um fifo, não um arquivo comum"},
      {"d.tab", "d.tab é uma pasta, não um arquivo comum"},
      {"/dev/null", "/dev/null é um dispositivo, não um arquivo comum"},
      {"no/x.tab", "a pasta ou o arquivo não existe"},
  };
  for (const Case& c : cases) {
    TableWriter table;
    EXPECT_FALSE(table.Open(c.path)) << c.path;
    EXPECT_EQ(table.Failure(), c.why);
  }
}

// The reason after "Não foi possível criar a tabela X.": a read-only file system, a link
// that leads into a folder that does not exist, and (for a user other than root) a folder
// without permission to write.
TEST(TableWriter, SaysWhyATableCannotBeCreated) {
  ScratchFolder folder("vorn_table");
  fs::create_symlink("missing/folder/x.tab", "dangling.tab");
  TableWriter table;
  EXPECT_FALSE(table.Open("dangling.tab"));
  EXPECT_EQ(table.Failure(), "a pasta ou o arquivo não existe");
  if (::geteuid() != 0) {
    fs::create_directory("closed");
    fs::permissions("closed", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(table.Open("closed/x.tab"));
    EXPECT_EQ(table.Failure(), "permissão negada");
  }
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  ASSERT_EQ(::mount("tmpfs", disk.Path("").c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"),
            0);
  EXPECT_FALSE(table.Open(disk.Path("x.tab")));
  EXPECT_EQ(table.Failure(), "o sistema de arquivos é somente leitura");
  std::string why;
  EXPECT_FALSE(ReplaceFile(disk.Path("x.png"), "x", why));
  EXPECT_EQ(why, "o sistema de arquivos é somente leitura");
}

// A table named like the netlist's own file (through any path) is refused; another is not.
TEST(TableWriter, RefusesATableThatIsTheNetlistItself) {
  ScratchFolder folder("vorn_table");
  WriteText("self.tab", "netlist\n");
  fs::create_directory("sub");
  MessageLog log;
  EXPECT_TRUE(RefuseTableOverNetlist("sub/../self.tab", "self.tab", log));
  EXPECT_EQ(log.Lines().at(0), "A tabela sub/../self.tab é o próprio netlist self.tab: nada foi gravado.");
  EXPECT_FALSE(RefuseTableOverNetlist("other.tab", "self.tab", log));
  EXPECT_EQ(Contents("self.tab"), "netlist\n");
}

namespace {

// A monitor whose service asks for a stop after a number of services.
class StoppingMonitor : public RunMonitor {
 public:
  explicit StoppingMonitor(int services) : left_(services) {}
  int services = 0;

 protected:
  void Service() override {
    ++services;
    if (--left_ == 0) RequestStop(StopReason::kTerminateSignal);
  }

 private:
  int left_;
};

}  // namespace

// A netlist from a fifo is read whole once its writer closes; while no writer comes the
// wait services the monitor, and a stop ends it.
TEST(InputFile, ReadsAFifoAndAStopEndsTheWait) {
  ScratchFolder folder("vorn_input");
  ASSERT_EQ(::mkfifo("p.net", 0644), 0);
  std::thread writer([] {
    std::ofstream("p.net") << "title\nR1 1 0 1\n";
  });
  StoppingMonitor never(-1);
  InputFile file;
  ASSERT_EQ(file.Open("p.net", never), InputFile::Result::kOpened);
  writer.join();
  char text[64] = "";
  ASSERT_EQ(std::fread(text, 1, sizeof text - 1, file.get()), 15u);
  EXPECT_STREQ(text, "title\nR1 1 0 1\n");
  EXPECT_EQ(never.Work(), nullptr);

  StoppingMonitor stops(3);
  EXPECT_EQ(file.Open("p.net", stops), InputFile::Result::kStopped);
  EXPECT_EQ(stops.services, 3);
  EXPECT_EQ(file.get(), nullptr);

  WriteText("r.net", "regular\n");
  StoppingMonitor quiet(-1);
  ASSERT_EQ(file.Open("r.net", quiet), InputFile::Result::kOpened);
  EXPECT_EQ(std::fgetc(file.get()), 'r');
  EXPECT_EQ(file.Open("missing.net", quiet), InputFile::Result::kMissing);
}
