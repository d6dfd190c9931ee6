/*
 * Tests the named status blocks: ten four-byte integer slots that one process writes and any
 * process reads, with a read emptying the slot. The fixture creates a block under a name made from
 * the process id and the test name, so concurrent runs and tests do not share blocks, and closes
 * it at the end. The tests check the byte layout, the index range, the object's owner-only mode,
 * that a block open to others is refused, that a closed block reads as missing, and that a helper
 * process sees a value written here.
 */
#include <orvane/ErrorCodes.h>
#include <orvane/SharedMemory.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

const std::string kHelper = std::string(KAVRIN_BIN_DIR) + "/OrvaneProcessHelper";

// A block of a name no other test run uses, closed at the end.
class SharedMemoryTest : public ::testing::Test {
 protected:
  SharedMemoryTest() : handle_(shm_create_map(name_.c_str())) {}
  ~SharedMemoryTest() override { shm_close_map(handle_); }

  // name_ is declared before handle_, so it is initialised first; handle_'s initialiser depends on
  // that order.
  std::string name_ = "status-" + std::to_string(getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  void* handle_;
};

TEST_F(SharedMemoryTest, ASlotIsEmptiedByReading) {
  ASSERT_NE(handle_, nullptr);
  EXPECT_EQ(shm_write_status(name_.c_str(), 3, 7), kOk);
  int value = -1;
  EXPECT_EQ(shm_read_status(name_.c_str(), 3, &value), kOk);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(shm_read_status(name_.c_str(), 3, &value), kOk);
  // Reading returned 7 and set the slot to zero, so the second read gives 0.
  EXPECT_EQ(value, 0);
}

TEST_F(SharedMemoryTest, SlotsAreLittleEndianInFortyBytes) {
  ASSERT_NE(handle_, nullptr);
  EXPECT_EQ(shm_write_status(name_.c_str(), 0, 0x01020304), kOk);
  EXPECT_EQ(shm_write_status(name_.c_str(), 9, -2), kOk);
  // The test unmaps this view itself with munmap below.
  auto* view = static_cast<unsigned char*>(shm_get_map(handle_));
  ASSERT_NE(view, nullptr);
  const std::array<unsigned char, 4> first = {view[0], view[1], view[2], view[3]};
  // 0x01020304 lies in slot 0 as bytes 04 03 02 01, lowest byte first.
  EXPECT_EQ(first, (std::array<unsigned char, 4>{4, 3, 2, 1}));
  // Slot 9 takes bytes 36 to 39 (9 × 4), the last four of the block; -2 in two's complement is FE
  // FF FF FF.
  const std::array<unsigned char, 4> last = {view[36], view[37], view[38], view[39]};
  EXPECT_EQ(last, (std::array<unsigned char, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
  munmap(view, kStatusBlockSize);
}

TEST_F(SharedMemoryTest, SlotsOutsideTheBlockGive54) {
  int value = 99;
  // Index 10 is one past the last of the ten slots; on the error the output value is left as it
  // was.
  EXPECT_EQ(shm_read_status(name_.c_str(), 10, &value), kSharedMemoryIndex);
  EXPECT_EQ(value, 99);
  EXPECT_EQ(shm_write_status(name_.c_str(), -1, 1), kSharedMemoryIndex);
}

TEST_F(SharedMemoryTest, TheBlockIsPrivateToItsUser) {
  ASSERT_NE(handle_, nullptr);
  // The object's name joins "kavrin-", the effective user id and the block's name; it is looked up
  // here under /dev/shm.
  const std::string object = "/dev/shm/kavrin-" + std::to_string(geteuid()) + "-" + name_;
  struct stat status {};
  ASSERT_EQ(stat(object.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(status.st_size, kStatusBlockSize);
}

TEST_F(SharedMemoryTest, ABlockOpenToOthersIsNotUsed) {
  const std::string name = name_ + "-open";
  const std::string object = "/kavrin-" + std::to_string(geteuid()) + "-" + name;
  const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, 0);
  // The mode given to shm_open is reduced by the umask, so fchmod sets 0666 explicitly.
  fchmod(fd, 0666);
  ftruncate(fd, kStatusBlockSize);
  close(fd);
  // A block that others can open is treated as not there at all, for writes and for mapping alike.
  EXPECT_EQ(shm_write_status(name.c_str(), 1, 5), kSharedMemoryMissing);
  EXPECT_EQ(shm_create_map(name.c_str()), nullptr);
  shm_unlink(object.c_str());
}

TEST_F(SharedMemoryTest, MissingOrClosedBlocksGive52) {
  int value = 0;
  EXPECT_EQ(shm_read_status("no-such-block", 0, &value), kSharedMemoryMissing);
  EXPECT_EQ(shm_write_status("no-such-block", 0, 1), kSharedMemoryMissing);
  shm_close_map(handle_);
  // Clearing the handle makes the destructor pass nullptr rather than close the block a second
  // time.
  handle_ = nullptr;
  EXPECT_EQ(shm_write_status(name_.c_str(), 0, 1), kSharedMemoryMissing);
}

TEST_F(SharedMemoryTest, ASecondProcessReadsTheSlot) {
  ASSERT_NE(handle_, nullptr);
  ASSERT_EQ(shm_write_status(name_.c_str(), 4, 1234), kOk);
  // The helper reads slot 4 of the block and prints a line, which the test expects to be "0 1234".
  const std::string command = kHelper + " shm-read " + name_ + " 4";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(pipe);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, pipe.get()), nullptr);
  EXPECT_STREQ(line, "0 1234\n");
  int value = -1;
  EXPECT_EQ(shm_read_status(name_.c_str(), 4, &value), kOk);
  // The helper's read emptied the slot, so this process now reads 0.
  EXPECT_EQ(value, 0) << "the other process emptied the slot";
}

}  // namespace
}  // namespace orvane
