// PNG reading: pixel order (bottom row first, as terrain diagrams are read), alpha-0 pixels,
// and the refusals of damaged, foreign and oversized files, alone and inside a content folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/content/content_library.h"
#include "engine/content/png_reader.h"
#include "tests/engine/content_test_support.h"

namespace {

using Engine::Color32;
using Engine::PngReader;
using testing::ElementsAre;
using testing::StartsWith;

// The picture mixes six different colours so that its rows and columns cannot be confused: a
// swapped channel, a mirrored row or an upside-down picture changes at least one comparison.
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kGrey{128, 128, 128, 255};
// Alpha is 0 but the channels are not, on purpose: a reader that blanked or premultiplied
// transparent pixels would return 0, 0, 0 here and fail.
constexpr Color32 kEmpty{10, 20, 30, 0};

// The 4 x 3 palette picture, top row first as an image editor stores it.
const std::vector<Color32> kPalette = {
    kRed,  kGreen, kBlue, kWhite,  // top
    kGrey, kEmpty, kRed,  kGreen,  // middle
    kBlue, kWhite, kGrey, kEmpty,  // bottom
};

// The CRC-32 that PNG chunks carry, worked out bit by bit in its reflected form. The range from
// `from` to `from + count` must lie inside `bytes`, since nothing here checks it.
uint32_t Crc32(const std::string& bytes, size_t from, size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < from + count; ++i) {
    // The cast matters where char is signed: a byte such as 0x89 would otherwise be sign-extended
    // and flip the upper 24 bits of the checksum too.
    crc ^= static_cast<uint8_t>(bytes[i]);
    // `0u - (crc & 1u)` is all ones when the low bit is set and 0 when it is not, so the
    // polynomial is applied or skipped without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Overwrites four bytes that must already exist, highest byte first, as PNG stores its numbers.
// The shifts are 24, 16, 8 and 0, so 9000 (0x2328) becomes 00 00 23 28.
void PutBigEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// A well-formed header (checksum included) that claims another size than the pixels have.
std::string WithClaimedSize(std::string png, uint32_t width, uint32_t height) {
  // The offsets follow from the fixed start of a PNG: 8 bytes of signature, 4 of chunk length and
  // 4 of chunk type put the width at 16 and the height at 20.
  PutBigEndian(png, 16, width);
  PutBigEndian(png, 20, height);
  // Has to come after both sizes are written, because the checksum covers them: 17 bytes from
  // offset 12, which are the 4 of the type and the 13 of the header data. With a stale checksum
  // the file could be refused as damaged before its size is judged.
  PutBigEndian(png, 29, Crc32(png, 12, 17));
  return png;
}

// Needs a file that has an IDAT chunk, since the result of find is used unchecked. The chunk's
// checksum is left as it was and no longer matches either, so the case that uses this expects only
// the start of the message.
std::string WithBrokenPixelData(std::string png) {
  const size_t data = png.find("IDAT") + 4;
  png[data] = '\x7F';  // not a zlib stream header
  png[data + 1] = '\x7F';
  return png;
}

// Reads one row from left to right through At, where row 0 is the bottom one.
std::vector<Color32> Row(const Engine::Image& image, int yFromBottom) {
  std::vector<Color32> row;
  for (int x = 0; x < image.width; ++x) row.push_back(image.At(x, yFromBottom));
  return row;
}

// The middle row of three stays in place when a picture is flipped, so it is the top and bottom
// rows that prove the order.
TEST(PngReaderTest, PaletteImageComesBottomRowFirst) {
  const PngReader::Result read = PngReader::Decode(ContentTest::PngBytes(4, 3, kPalette));
  ASSERT_TRUE(read.image) << read.error;
  EXPECT_EQ(read.image->width, 4);
  EXPECT_EQ(read.image->height, 3);
  EXPECT_THAT(Row(*read.image, 0), ElementsAre(kBlue, kWhite, kGrey, kEmpty));
  EXPECT_THAT(Row(*read.image, 1), ElementsAre(kGrey, kEmpty, kRed, kGreen));
  EXPECT_THAT(Row(*read.image, 2), ElementsAre(kRed, kGreen, kBlue, kWhite));
}

TEST(PngReaderTest, AlphaZeroPixelKeepsItsChannels) {
  const PngReader::Result read = PngReader::Decode(ContentTest::PngBytes(4, 3, kPalette));
  ASSERT_TRUE(read.image) << read.error;
  // (1, 1) is the second pixel of the middle row and (3, 0) the last of the bottom row, the two
  // places where the palette holds kEmpty.
  EXPECT_EQ(read.image->At(1, 1), kEmpty);
  EXPECT_EQ(read.image->At(3, 0).a, 0);
}

TEST(PngReaderTest, GreyAndColourWithoutAlphaBecomeOpaqueRgba) {
  const std::string grey = [] {
    const unsigned char pixels[2] = {0, 200};
    std::string bytes;
    // The numbers after the context say 2 pixels wide, 1 high, 1 channel, and after the pixels 2
    // bytes per row. The callback has to be a plain function pointer, so it captures nothing and
    // reaches the string through its context argument.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                     static_cast<size_t>(size));
        },
        &bytes, 2, 1, 1, pixels, 2);
    return bytes;
  }();
  const PngReader::Result read = PngReader::Decode(grey);
  ASSERT_TRUE(read.image) << read.error;
  // The single grey value 200 is repeated in red, green and blue, and the missing alpha is filled
  // in as 255.
  EXPECT_THAT(Row(*read.image, 0), ElementsAre(Color32{0, 0, 0, 255}, Color32{200, 200, 200, 255}));
}

// The limit is inclusive: 8192 is read here and 8193 is refused in the next test. A height of 1
// keeps the picture small.
TEST(PngReaderTest, ImagesUpToTheLimitAreRead) {
  const PngReader::Result read =
      PngReader::Decode(ContentTest::PngBytes(8192, 1, std::vector<Color32>(8192, kRed)));
  ASSERT_TRUE(read.image) << read.error;
  EXPECT_EQ(read.image->pixels.size(), 8192u);
}

TEST(PngReaderTest, RefusesWhatIsNotAUsablePng) {
  const std::string good = ContentTest::PngBytes(4, 3, kPalette);
  // The cut at 40 bytes leaves the 8 of the signature, the 25 of the header chunk and 7 more, too
  // few for the length and type of a second chunk. The 64 x 64 claim is within the size limit, so
  // only the lack of pixel data can give it away.
  const struct {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"empty file", "", "not a PNG file"},
      {"another format", "GIF89a\x04\x00\x03\x00", "not a PNG file"},
      {"signature only", good.substr(0, 8), "damaged PNG ("},
      {"cut after the header", good.substr(0, 40), "damaged PNG ("},
      {"broken pixel data", WithBrokenPixelData(good), "damaged PNG ("},
      {"header claiming 9000 x 9000", WithClaimedSize(good, 9000, 9000),
       "image is 9000 x 9000 pixels, larger than the limit of 8192 x 8192"},
      {"one pixel too wide", ContentTest::PngBytes(8193, 1, std::vector<Color32>(8193, kRed)),
       "image is 8193 x 1 pixels, larger than the limit of 8192 x 8192"},
      {"header claiming more pixels than it has", WithClaimedSize(good, 64, 64), "damaged PNG ("},
  };
  for (const auto& c : cases) {
    const PngReader::Result read = PngReader::Decode(c.bytes);
    EXPECT_FALSE(read.image) << c.what;
    EXPECT_THAT(read.error, StartsWith(c.error)) << c.what;
  }
}

// Hand-built files of at most 1 KB (tests/engine/data/png/make_hostile_pngs.py writes them):
// each is refused before stb reads a byte of it, or read when it is a true image.
TEST(PngReaderTest, HostileFilesAreRefusedByTheirFraming) {
  // These messages are compared whole, not by their start, so the byte counts in them are part of
  // the test. 2147483632 is still a length PNG permits and fails against the file's size;
  // 4294967295 is above the 2^31 - 1 that PNG allows.
  const struct {
    const char* file;
    const char* error;  // empty: the file is a true image
  } cases[] = {
      {"idat_claims_2_gib.png", "damaged PNG (chunk IDAT claims 2147483632 bytes, the file has 14 left)"},
      {"empty_idat.png", "damaged PNG (an IDAT chunk is empty)"},
      {"no_idat.png", "damaged PNG (no IDAT chunk, so no image data)"},
      {"largest_header_tiny_data.png",
       "damaged PNG (8 bytes of image data cannot hold 8192 x 8192 pixels)"},
      {"chunk_longer_than_png_allows.png",
       "damaged PNG (chunk tEXt claims 4294967295 bytes, more than a PNG chunk may hold)"},
      {"cut_inside_the_checksum.png", "damaged PNG (chunk IDAT claims 13 bytes, the file has 11 left)"},
      {"idat_checksum_wrong.png", "damaged PNG (chunk IDAT fails its checksum)"},
      {"no_end_chunk.png", "damaged PNG (the file ends before its IEND chunk)"},
      {"palette_bomb_8192x900.png", ""},
      {"one_red_pixel.png", ""},
  };
  for (const auto& c : cases) {
    const PngReader::Result read =
        PngReader::ReadFile(std::string(LODESTRIDE_SOURCE_DIR "/tests/engine/data/png/") + c.file);
    EXPECT_EQ(read.error, c.error) << c.file;
    // An image must be present exactly when no error is expected, so neither an image with an
    // error nor a silent refusal passes.
    EXPECT_EQ(read.image.has_value(), std::string(c.error).empty()) << c.file;
  }
}

TEST(PngReaderTest, TheBombIsReadWhole) {
  const PngReader::Result read =
      PngReader::ReadFile(LODESTRIDE_SOURCE_DIR "/tests/engine/data/png/palette_bomb_8192x900.png");
  ASSERT_TRUE(read.image) << read.error;
  EXPECT_EQ(read.image->width, 8192);
  EXPECT_EQ(read.image->height, 900);
  // Rows count from the bottom, so (8191, 899) is the right end of the top row. The size passes
  // the limit although it unpacks to 7,372,800 pixels, about 29 MB at four bytes each.
  EXPECT_EQ(read.image->At(8191, 899), (Color32{0x10, 0x20, 0x30, 0xFF}));
}

TEST(PngReaderTest, MissingFileIsAnError) {
  // The message carries no path; the caller has the name and can put it in front, as the folder
  // errors below show.
  EXPECT_EQ(PngReader::ReadFile("/no/such/image.png").error, "cannot be opened");
}

TEST(PngReaderTest, ContentFolderNamesEveryBadImageAndKeepsTheGoodOnes) {
  ContentTest::Folder folder;
  const std::string good = ContentTest::PngBytes(4, 3, kPalette);
  // Six files give three errors: the cut one, the oversized one and the .jpg. The upper-case
  // extension is accepted, and the file whose name starts with a dot is passed over although its
  // content is no PNG.
  folder.WriteAll({{"images/zone0.png", good},
                   {"images/zone1.png", good.substr(0, 40)},
                   {"images/big/zone2.png", WithClaimedSize(good, 9000, 9000)},
                   {"images/zone3.jpg", "\xFF\xD8\xFF"},
                   {"images/ZONE4.PNG", good},
                   {"images/.thumbnail.png", "ignored"}});
  Engine::ContentLibrary library;
  const std::vector<std::string> errors = library.Load(folder.Path());
  ASSERT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
  // The indexes fix the order as well: the file of a wrong kind comes first, then the two PNG
  // problems, with images/big/ before images/zone1.
  EXPECT_EQ(errors[0], "images/zone3.jpg: images/ holds .png files only");
  EXPECT_EQ(
      errors[1],
      "images/big/zone2.png: image is 9000 x 9000 pixels, larger than the limit of 8192 x 8192");
  EXPECT_THAT(errors[2], StartsWith("images/zone1.png: damaged PNG ("));
  // Images are looked up by their path without the extension and with its case kept. A refused
  // image is simply not found, while its neighbours load.
  EXPECT_NE(library.Find<Engine::Texture>("images/zone0"), nullptr);
  EXPECT_NE(library.Find<Engine::Sprite>("images/ZONE4"), nullptr);
  EXPECT_EQ(library.Find<Engine::Texture>("images/zone1"), nullptr);
}

}  // namespace
