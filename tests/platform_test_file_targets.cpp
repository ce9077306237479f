// Writing to outputs that are not plain files: symbolic links (the file they point to is
// replaced, the link stays), dangling links (their target is created), devices and pipes (written
// straight into, their errors reported), for every writer of platform/file_io.h. In a folder
// everybody may write into and with the sticky bit (as /tmp), links, pipes and devices another
// user put there are refused, as the kernel's protected_symlinks and protected_fifos would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_text.h"
#include "platform/file_io.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Writer {
  const char* name;
  std::function<ErrorText(const std::string& path, const std::string& bytes)> write;
};

// The group writer fills its staging file with an ordinary replacing write, as the PNG sheets do.
ErrorText write_through_group(const std::string& path, const std::string& bytes) {
  OutputGroup group;
  std::string staging;
  if (ErrorText e = group.add(path, staging); !e.empty()) return e;
  if (ErrorText e = write_file_replacing(staging, bytes); !e.empty()) return e;
  return group.publish();
}

const Writer WRITERS[] = {
    {"atomically", [](const std::string& p, const std::string& b) { return write_file_atomically(p, b); }},
    {"replacing", [](const std::string& p, const std::string& b) { return write_file_replacing(p, b); }},
    {"group", write_through_group},
};

class FileTargets : public ::testing::TestWithParam<Writer> {};

bool is_link(const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }

// The names in a folder that look like temporary files.
size_t temp_files_in(const fs::path& folder) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder)) n += e.path().extension() == ".tmp";
  return n;
}

TEST_P(FileTargets, LinkKeepsTheLinkAndReplacesItsFile) {
  TempDir dir;
  fs::create_directory(dir.path() / "elsewhere");
  const fs::path real = dir.path() / "elsewhere" / "real.ini";
  ASSERT_TRUE(test::write_file(real, "old"));
  ::chmod(real.c_str(), 0640);
  fs::create_symlink("elsewhere/real.ini", dir.path() / "relative.ini");
  fs::create_symlink(real, dir.path() / "absolute.ini");
  fs::create_symlink("relative.ini", dir.path() / "chain.ini");  // a link to a link
  for (const char* name : {"relative.ini", "absolute.ini", "chain.ini"}) {
    const std::string bytes = std::string("new through ") + name;
    ASSERT_EQ(GetParam().write(dir / name, bytes), "") << name;
    EXPECT_TRUE(is_link(dir.path() / name)) << name;
    EXPECT_EQ(test::read_file(real), bytes) << name;
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640)) << name;
  }
  EXPECT_EQ(temp_files_in(dir.path()), 0u);
  EXPECT_EQ(temp_files_in(dir.path() / "elsewhere"), 0u);
}

TEST_P(FileTargets, DanglingLinkCreatesItsFile) {
  TempDir dir;
  fs::create_symlink("made.ini", dir.path() / "link.ini");
  ASSERT_EQ(GetParam().write(dir / "link.ini", "fresh"), "");
  EXPECT_TRUE(is_link(dir.path() / "link.ini"));
  EXPECT_EQ(test::read_file(dir.path() / "made.ini"), "fresh");
  // A link into a missing folder fails and creates nothing.
  fs::create_symlink("no/such/folder/x.ini", dir.path() / "nowhere.ini");
  EXPECT_NE(GetParam().write(dir / "nowhere.ini", "x").find(error_text(ENOENT)), std::string::npos);
  EXPECT_TRUE(is_link(dir.path() / "nowhere.ini"));
  EXPECT_EQ(dir.entries(), 3u);
}

TEST_P(FileTargets, DevicesAreWrittenIntoAndReportTheirErrors) {
  TempDir dir;
  // /dev/null takes everything and stays the device.
  ASSERT_EQ(GetParam().write("/dev/null", std::string(100000, 'x')), "");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // /dev/full refuses: the disk-full reason, never success; also through a link to it.
  fs::create_symlink("/dev/full", dir.path() / "full.ini");
  for (const std::string& path : {std::string("/dev/full"), dir / "full.ini"}) {
    const ErrorText e = GetParam().write(path, "some bytes");
    EXPECT_NE(e.find(error_text(ENOSPC)), std::string::npos) << path << ": " << e;
    EXPECT_TRUE(fs::is_character_file(path)) << path;
  }
  EXPECT_TRUE(is_link(dir.path() / "full.ini"));
  EXPECT_EQ(dir.entries(), 1u);
}

TEST_P(FileTargets, PipeIsWrittenIntoAsAReaderReadsIt) {
  TempDir dir;
  const fs::path fifo = dir.path() / "pipe.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = test::read_file(fifo); });
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + i % 26);
  const ErrorText e = GetParam().write(fifo.string(), bytes);
  reader.join();
  EXPECT_EQ(e, "");
  EXPECT_EQ(received, bytes);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(dir.entries(), 1u);
}

TEST_P(FileTargets, FolderAndLinkLoopAreRefused) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder.ini");
  fs::create_symlink("folder.ini", dir.path() / "to_folder.ini");
  fs::create_symlink("loop_b.ini", dir.path() / "loop_a.ini");
  fs::create_symlink("loop_a.ini", dir.path() / "loop_b.ini");
  for (const char* name : {"folder.ini", "to_folder.ini", "loop_a.ini"}) {
    EXPECT_FALSE(GetParam().write(dir / name, "x").empty()) << name;
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder.ini"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "folder.ini"));
  EXPECT_EQ(dir.entries(), 4u);
}

// The account that plays the other local user; its entries need root to be made.
struct OtherUser {
  uid_t uid;
  gid_t gid;
};
std::optional<OtherUser> nobody() {
  const passwd* pw = ::getpwnam("nobody");
  if (!pw) return std::nullopt;
  return OtherUser{pw->pw_uid, pw->pw_gid};
}

// A new folder of `mode` (01777: shared with the sticky bit, as /tmp) owned by `owner`.
fs::path make_folder(const fs::path& path, mode_t mode, uid_t owner) {
  fs::create_directory(path);
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  EXPECT_EQ(::lchown(path.c_str(), owner, owner == 0 ? 0 : gid_t(-1)), 0);
  return path;
}

// The text naming an entry refused because another user planted it in a shared folder.
std::string planted_link_text(const std::string& entry) {
  return entry + " 是別的使用者放在大家都能寫入的資料夾裡的連結，為了安全不跟著寫入";
}
std::string planted_stream_text(const std::string& entry) {
  return entry + " 是別的使用者放在大家都能寫入的資料夾裡的管線或裝置，為了安全不寫入";
}

TEST_P(FileTargets, LinksInASharedFolderAreFollowedOnlyWhereTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  const auto other = nobody();
  ASSERT_TRUE(other);
  TempDir dir;
  const fs::path hidden = make_folder(dir.path() / "private", 0700, 0);
  const fs::path secret = hidden / "secret.ini";
  const fs::path shared = make_folder(dir.path() / "shared", 01777, 0);
  const fs::path theirs = make_folder(dir.path() / "theirs", 01777, other->uid);  // the folder's owner plants
  const fs::path open = make_folder(dir.path() / "open", 0777, 0);                // no sticky bit
  const auto plant = [&](const fs::path& link, const fs::path& to, uid_t owner) {
    fs::create_symlink(to, link);
    ASSERT_EQ(::lchown(link.c_str(), owner, gid_t(-1)), 0);
  };
  plant(shared / "by_nobody.ini", secret, other->uid);
  plant(shared / "mine.ini", secret, 0);
  plant(theirs / "by_owner.ini", secret, other->uid);
  plant(open / "by_nobody.ini", secret, other->uid);
  // Every hop counts: my link leads to another user's.
  plant(shared / "chain.ini", "by_nobody.ini", 0);
  struct Case {
    fs::path link;
    fs::path refused_hop;  // empty: followed
  };
  const Case cases[] = {
      {shared / "by_nobody.ini", shared / "by_nobody.ini"},
      {shared / "chain.ini", shared / "by_nobody.ini"},
      {shared / "mine.ini", {}},
      {theirs / "by_owner.ini", {}},
      {open / "by_nobody.ini", {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(test::write_file(secret, "secret"));
    const ErrorText e = GetParam().write(c.link.string(), "overwritten");
    EXPECT_TRUE(is_link(c.link)) << c.link;
    if (c.refused_hop.empty()) {
      EXPECT_EQ(e, "") << c.link;
      EXPECT_EQ(test::read_file(secret), "overwritten") << c.link;
    } else {
      EXPECT_NE(e.find(planted_link_text(c.refused_hop.string())), std::string::npos) << c.link << ": " << e;
      EXPECT_EQ(test::read_file(secret), "secret") << c.link;
    }
  }
  for (const fs::path& folder : {hidden, shared, theirs, open}) EXPECT_EQ(temp_files_in(folder), 0u) << folder;
}

TEST_P(FileTargets, PipesAndDevicesPlantedInASharedFolderAreRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's pipe or device needs root";
  const auto other = nobody();
  ASSERT_TRUE(other);
  TempDir dir;
  const fs::path shared = make_folder(dir.path() / "shared", 01777, 0);
  const fs::path theirs = make_folder(dir.path() / "theirs", 01777, other->uid);
  const fs::path staging = make_folder(dir.path() / "staging", 0700, 0);
  const test::ScopedEnv tmpdir("TMPDIR", staging.string());  // where the group stages for a pipe
  struct Case {
    fs::path entry;
    bool device;  // a copy of /dev/null, else a FIFO
    uid_t owner;
    bool refused;
  };
  const Case cases[] = {
      {shared / "their_pipe.ini", false, other->uid, true},
      {shared / "their_null.ini", true, other->uid, true},
      {shared / "my_pipe.ini", false, 0, false},
      {theirs / "owners_pipe.ini", false, other->uid, false},
  };
  for (const Case& c : cases) {
    if (c.device) {
      ASSERT_EQ(::mknod(c.entry.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else {
      ASSERT_EQ(::mkfifo(c.entry.c_str(), 0666), 0);
    }
    ASSERT_EQ(::lchown(c.entry.c_str(), c.owner, gid_t(-1)), 0);
    // A reader is there already, so a write into the pipe never waits.
    const int reader = c.device ? -1 : ::open(c.entry.c_str(), O_RDONLY | O_NONBLOCK);
    const ErrorText e = GetParam().write(c.entry.string(), "bytes");
    std::string received;
    char buf[64];
    for (ssize_t n; reader >= 0 && (n = ::read(reader, buf, sizeof buf)) > 0;) received.append(buf, size_t(n));
    if (reader >= 0) ::close(reader);
    if (c.refused) {
      EXPECT_NE(e.find(planted_stream_text(c.entry.string())), std::string::npos) << c.entry << ": " << e;
      EXPECT_EQ(received, "") << c.entry;
    } else {
      EXPECT_EQ(e, "") << c.entry;
      EXPECT_EQ(received, "bytes") << c.entry;
    }
  }
  EXPECT_EQ(temp_files_in(shared), 0u);
  EXPECT_EQ(temp_files_in(staging), 0u);
}

INSTANTIATE_TEST_SUITE_P(Writers, FileTargets, ::testing::ValuesIn(WRITERS),
                         [](const ::testing::TestParamInfo<Writer>& p) { return std::string(p.param.name); });

TEST(OutputGroup, NothingIsReplacedUntilPublishAndADroppedGroupLeavesNoTrace) {
  TempDir dir;
  ASSERT_TRUE(test::write_file(dir.path() / "a.txt", "old a"));
  {
    OutputGroup group;
    std::string sa, sb;
    ASSERT_EQ(group.add(dir / "a.txt", sa), "");
    ASSERT_EQ(group.add(dir / "b.txt", sb), "");
    ASSERT_EQ(write_file_replacing(sa, "new a"), "");
    ASSERT_EQ(write_file_replacing(sb, "new b"), "");
    EXPECT_EQ(test::read_file(dir.path() / "a.txt"), "old a");
    EXPECT_FALSE(fs::exists(dir.path() / "b.txt"));
  }
  EXPECT_EQ(test::read_file(dir.path() / "a.txt"), "old a");
  EXPECT_EQ(dir.entries(), 1u);

  OutputGroup group;
  std::string sa, sb;
  ASSERT_EQ(group.add(dir / "a.txt", sa), "");
  ASSERT_EQ(group.add(dir / "b.txt", sb), "");
  ASSERT_EQ(write_file_replacing(sa, "new a"), "");
  ASSERT_EQ(write_file_replacing(sb, "new b"), "");
  ASSERT_EQ(group.publish(), "");
  EXPECT_EQ(test::read_file(dir.path() / "a.txt"), "new a");
  EXPECT_EQ(test::read_file(dir.path() / "b.txt"), "new b");
  EXPECT_EQ(dir.entries(), 2u);
}

TEST(OutputGroup, RefusesAFolderOrAMissingFolderUpFront) {
  TempDir dir;
  fs::create_directory(dir.path() / "x.png");
  OutputGroup group;
  std::string staging;
  const ErrorText folder = group.add(dir / "x.png", staging);
  EXPECT_EQ(folder, "無法建立 " + (dir / "x.png") + "：" + error_text(EISDIR));
  const ErrorText missing = group.add(dir / "no/y.png", staging);
  EXPECT_EQ(missing, "無法建立 " + (dir / "no/y.png") + "：" + error_text(ENOENT));
  EXPECT_EQ(dir.entries(), 1u);
}

}  // namespace
}  // namespace lingban
