/*
 * Checks the window icon in two forms: the GIF bytes decoded from its base64 text, field by field,
 * and the pixels of the image that window_icon_image gives.
 */
#include "window_icon.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSet>

namespace {

TEST(WindowIcon, IsAnInterlacedOpaqueGif87aOfSixteenPixelsWithAFullColourTable)
{
    const std::string_view text = quillmere::window_icon_base64();
    // With this option a bad character yields an empty array, which the size check then catches.
    const QByteArray gif = QByteArray::fromBase64(QByteArray(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // Room for the 13 bytes of header, the 768 of the colour table and the 10 of the frame
    // descriptor, 791 in all, so the reads below stay inside the array.
    ASSERT_GT(gif.size(), 13 + 768 + 10);
    const auto byte = [&](int at) { return static_cast<unsigned char>(gif[at]); };

    EXPECT_EQ(gif.left(6), "GIF87a");
    EXPECT_EQ(byte(6) | byte(7) << 8, 16);
    EXPECT_EQ(byte(8) | byte(9) << 8, 16);
    EXPECT_EQ(byte(10) & 0x80, 0x80) << "global colour table";
    EXPECT_EQ(byte(10) & 0x07, 7) << "of 256 entries";
    const int descriptor = 13 + 256 * 3;
    ASSERT_EQ(byte(descriptor), 0x2C) << "the one frame follows the table directly";
    EXPECT_EQ(byte(descriptor + 9) & 0x40, 0x40) << "interlaced";
    EXPECT_EQ(byte(descriptor + 9) & 0x80, 0) << "no local colour table";
    EXPECT_EQ(byte(gif.size() - 1), 0x3B);
    // The 237 entries before these match the number of colours counted in the image below; with
    // these 19 they make up the 256.
    EXPECT_EQ(gif.mid(13 + 237 * 3, 19 * 3), QByteArray(19 * 3, '\0')) << "unused entries black";

    const QImage image = quillmere::window_icon_image();
    ASSERT_EQ(image.size(), QSize(16, 16));
    QSet<QRgb> colours;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(qAlpha(image.pixel(x, y)), 255);
            colours.insert(image.pixel(x, y));
        }
    EXPECT_EQ(colours.size(), 237);
    // Row 9, column 9 is the heart of the glow.
    const int heart = QColor(image.pixel(8, 8)).lightness();
    for (const QRgb colour : colours)
        EXPECT_LE(QColor(colour).lightness(), heart);
}

}  // namespace
