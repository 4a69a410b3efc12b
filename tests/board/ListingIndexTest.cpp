#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "board/ListingIndex.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A listing as the assembler writes it: a line whose bytes go on below it,
// an .org backwards that overwrites a byte, an included line and the
// closing message.
const char kListing[] =
    "0001   0000             ; demo\r\n"
    "0002   0000 02 00 08    start:  ljmp    main\r\n"
    "0003   0003 01 02 03 04 table   .db     1,2,3,4,5\r\n"
    "0003   0007 05 \r\n"
    "0004   0008             main\r\n"
    "0001+  0008 80 FE       Loop:   sjmp    $\r\n"
    "0005   0003 09                  .org 3 \\ .db 9\r\n"
    "tasm: Number of errors = 0\r\n";
const Bytes kImage = {0x02, 0x00, 0x08, 0x09, 0x02, 0x03, 0x04, 0x05, 0x80, 0xFE};

TEST(ListingIndex, FindsTheLineOfEachAddressAndTheLinesAround) {
  board::ListingIndex index;
  ASSERT_TRUE(index.Read(kListing, kImage, 0));
  struct {
    std::uint16_t address;
    const char* number;
  } rows[] = {
      {0x0000, "0002"}, {0x0002, "0002"}, {0x0007, "0003"}, {0x0008, "0001+"}, {0x0003, "0005"}};
  for (const auto& row : rows) {
    const int at = index.LineAt(row.address);
    int atIndex = -1;
    const auto around = index.Around(at, 1, 1, &atIndex);
    ASSERT_GE(atIndex, 0) << row.address;
    EXPECT_EQ(around[static_cast<std::size_t>(atIndex)].number, row.number) << row.address;
  }
  EXPECT_EQ(index.LineAt(0x000A), -1);
  int atIndex = -1;
  const auto around = index.Around(index.LineAt(0x0008), 2, 5, &atIndex);
  ASSERT_EQ(around.size(), 4u);  // two before, the last two after
  EXPECT_EQ(atIndex, 2);
  EXPECT_EQ(around[2].source, "Loop:   sjmp    $");
}

TEST(ListingIndex, FindsLabelsAsWritten) {
  board::ListingIndex index;
  ASSERT_TRUE(index.Read(kListing, kImage, 0));
  std::uint16_t address = 0;
  for (const auto& [label, expected] : {std::pair<const char*, int>{"start", 0x0000},
                                        {"table", 0x0003},
                                        {"main", 0x0008},
                                        {"Loop", 0x0008}}) {
    EXPECT_TRUE(index.LabelAddress(label, address)) << label;
    EXPECT_EQ(address, expected) << label;
  }
  for (const char* missing : {"loop", "mai", "sjmp", "ljmp"})
    EXPECT_FALSE(index.LabelAddress(missing, address)) << missing;
}

TEST(ListingIndex, IgnoresAListingOfOtherBytes) {
  Bytes changed = kImage;
  changed[9] = 0xFD;
  Bytes longer = kImage;
  longer.push_back(0);
  const struct {
    const char* name;
    Bytes image;
    std::uint16_t loadAt;
  } rows[] = {
      {"AByteDiffers", changed, 0},
      {"ImageLonger", longer, 0},
      {"LoadedElsewhere", kImage, 0x8000},
      {"BeforeTheOverwrite", {0x02, 0x00, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x80, 0xFE}, 0}};
  for (const auto& row : rows) {
    board::ListingIndex index;
    EXPECT_FALSE(index.Read(kListing, row.image, row.loadAt)) << row.name;
    EXPECT_TRUE(index.Empty()) << row.name;
    EXPECT_EQ(index.LineAt(0), -1) << row.name;
  }
  board::ListingIndex index;
  EXPECT_FALSE(index.ReadFile("/no/such/work.lst", kImage, 0));
}

TEST(ListingIndex, MatchesTheAssemblersOwnListings) {
  for (const char* name : {"05-labels", "07-org-gaps"}) {
    const std::string folder = std::string(BOARD_GOLDEN_DIR "/") + name;
    std::ifstream bin(folder + "/work.bin", std::ios::binary);
    if (!bin) GTEST_SKIP() << folder << " is absent";
    const Bytes image((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
    board::ListingIndex index;
    const std::uint16_t loadAt = name[1] == '7' ? 0x00F8 : 0;
    EXPECT_TRUE(index.ReadFile(folder + "/work.lst", image, loadAt)) << name;
  }
}

}  // namespace
