/*
 * Holds the data built into the program against the files on disk it must equal: the fonts, their
 * licence and the icon. The paths come from VELMORA_ macros and are opened at run time, so the
 * tests need those files where they run. The icon bytes then go through decode_rgba, which must
 * also refuse input that is no image.
 */
#include "core/resources.h"

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/image.h"

namespace velmora {
namespace {

// A path that cannot be opened gives an empty vector, not an error; the comparison with non-empty
// embedded data then fails.
std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With both end iterators given, std::equal compares the lengths too, so a mere prefix of the file
// does not pass.
bool same_bytes(Bytes embedded, const std::vector<unsigned char>& file) {
    return std::equal(embedded.begin(), embedded.end(), file.begin(), file.end());
}

TEST(EmbeddedResources, FontsAreTheDejaVuFilesUnderTheirFamilies) {
    struct Row {
        std::string_view family;
        std::string_view file;
    };
    const Row rows[] = {
        {"sans", "DejaVuSans.ttf"},          {"bold", "DejaVuSans-Bold.ttf"},
        {"mono", "DejaVuSansMono.ttf"},      {"serif", "DejaVuSerif.ttf"},
        {"serif-it", "DejaVuSerif-Italic.ttf"}, {"serif-bf", "DejaVuSerif-Bold.ttf"},
    };
    // The loop indexes both tables by i, so it must stop here if the sizes differ. The order of
    // the fonts is fixed as well.
    ASSERT_EQ(embedded_fonts().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const EmbeddedFont& font = embedded_fonts()[i];
        EXPECT_EQ(font.family, rows[i].family);
        EXPECT_EQ(font.file_name, rows[i].file);

        const std::optional<Bytes> found = find_font(rows[i].family);
        ASSERT_TRUE(found) << rows[i].family;
        // The signature check below gives std::equal no end for the font, so four bytes must be
        // there to read.
        ASSERT_GT(found->size(), 4u) << rows[i].family;
        const unsigned char truetype[] = {0x00, 0x01, 0x00, 0x00};
        EXPECT_TRUE(std::equal(std::begin(truetype), std::end(truetype), found->begin())) << rows[i].family;
        const std::string path = std::string(VELMORA_DEJAVU_DIR) + "/" + std::string(rows[i].file);
        EXPECT_TRUE(same_bytes(*found, read_file(path))) << rows[i].family << " differs from " << path;
    }
    EXPECT_FALSE(find_font("Sans"));
    EXPECT_FALSE(find_font(""));
}

TEST(EmbeddedResources, EachFontIsADifferentFile) {
    std::set<const unsigned char*> starts;
    // Two families pointing at the same bytes would share a start address and collapse to one
    // entry in the set.
    for (const EmbeddedFont& font : embedded_fonts()) starts.insert(font.data.data());
    EXPECT_EQ(starts.size(), embedded_fonts().size());
}

TEST(EmbeddedResources, LicenceIsTheDejaVuCopyrightAndReadsAsACString) {
    const Bytes licence = font_licence();
    ASSERT_FALSE(licence.empty());
    EXPECT_TRUE(same_bytes(licence, read_file(VELMORA_DEJAVU_LICENCE)));
    // ze_embed puts one 0 after the data without counting it.
    EXPECT_EQ(licence.data()[licence.size()], 0);
    // Built without a length, the view ends at the first 0, so equal sizes mean that no 0 lies
    // inside the text.
    const std::string_view text(reinterpret_cast<const char*>(licence.data()));
    EXPECT_EQ(text.size(), licence.size());
    EXPECT_NE(text.find("Bitstream Vera"), std::string_view::npos);
}

TEST(EmbeddedResources, IconDecodesTo256By256Rgba) {
    EXPECT_TRUE(same_bytes(icon_png(), read_file(VELMORA_ICON_PATH)));
    const std::optional<RgbaImage> icon = decode_rgba(icon_png());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 256);
    EXPECT_EQ(icon->height, 256);
    ASSERT_EQ(icon->pixels.size(), 256u * 256u * 4u);
    // Transparent outside the rounded corner, opaque in the middle.
    EXPECT_EQ(icon->pixels[3], 0);
    // Four bytes per pixel with alpha last: row 128, column 128 starts at 32896 * 4 = 131584, and
    // its alpha is byte 131587.
    EXPECT_EQ(icon->pixels[(128 * 256 + 128) * 4 + 3], 255);
}

TEST(DecodeRgba, RejectsBytesThatAreNoImage) {
    // The PNG signature and a chunk length of 13, with the chunk itself cut off.
    const unsigned char truncated_png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    const unsigned char text[] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(decode_rgba(Bytes{}));
    EXPECT_FALSE(decode_rgba(truncated_png));
    EXPECT_FALSE(decode_rgba(text));
    EXPECT_FALSE(decode_rgba(font_licence()));
}

}  // namespace
}  // namespace velmora
