// SPDX-License-Identifier: MIT
// The committed pictures, decoded: format facts and where pixels lie.
#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> read_file(const std::string& name) {
  std::ifstream in(std::string(VELTRANE_RESOURCES) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

unsigned le16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<unsigned>(d.at(at) | d.at(at + 1) << 8);
}

TEST(CircuitPicture, IsAOneFrameGif89aWithTheDescribedPalette) {
  const auto d = read_file("circuit.gif");
  ASSERT_GT(d.size(), 13u + 768u);
  EXPECT_EQ(std::string(d.begin(), d.begin() + 6), "GIF89a");
  EXPECT_EQ(le16(d, 6), 132u);
  EXPECT_EQ(le16(d, 8), 63u);
  ASSERT_EQ(d[10] & 0x80, 0x80) << "global colour table";
  EXPECT_EQ(2 << (d[10] & 7), 256);
  const std::size_t table = 13;
  auto rgb = [&](std::size_t i) { return qRgb(d[table + 3 * i], d[table + 3 * i + 1], d[table + 3 * i + 2]); };
  EXPECT_EQ(rgb(0), qRgb(0, 0, 0));
  EXPECT_EQ(rgb(1), qRgb(0, 0, 255));
  for (std::size_t i = 2; i < 256; ++i) EXPECT_EQ(rgb(i), qRgb(255, 255, 255)) << i;

  // Walk the blocks: one graphic control extension with index 2 transparent,
  // one image descriptor, not interlaced.
  std::size_t at = table + 768;
  int frames = 0;
  int transparent = -1;
  while (at < d.size() && d[at] != 0x3B) {
    if (d[at] == 0x21) {
      if (d.at(at + 1) == 0xF9 && (d.at(at + 3) & 1)) transparent = d.at(at + 6);
      at += 2;
      while (d.at(at) != 0) at += d[at] + 1u;
      ++at;
    } else if (d[at] == 0x2C) {
      ++frames;
      EXPECT_EQ(d.at(at + 9) & 0x40, 0) << "interlaced";
      EXPECT_EQ(d.at(at + 9) & 0x80, 0) << "local colour table";
      at += 11;  // descriptor and LZW minimum code size
      while (d.at(at) != 0) at += d[at] + 1u;
      ++at;
    } else {
      FAIL() << "unexpected block " << int(d[at]);
    }
  }
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(transparent, 2);
}

TEST(CircuitPicture, DrawingLiesInItsBoxWithBlackOnlyInTheJunctionCentres) {
  QImageReader reader(QString(VELTRANE_RESOURCES) + "/circuit.gif");
  EXPECT_EQ(reader.imageCount(), 1);
  const QImage image = reader.read();
  ASSERT_EQ(image.size(), QSize(132, 63));
  int left = 1000, right = -1, top = 1000, bottom = -1;
  std::vector<QPoint> black;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) == 0) continue;
      EXPECT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(0, 0, 255)) << x << "," << y;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (pixel == qRgb(0, 0, 0)) black.emplace_back(x, y);
    }
  }
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 109);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(bottom, 60);
  ASSERT_EQ(black.size(), 8u) << "two 2 x 2 centres";
  // Two 2 x 2 squares, each surrounded by blue.
  for (const QPoint& p : black) {
    int neighbours = 0;
    for (const QPoint& q : black) neighbours += (q - p).manhattanLength() == 1 ? 1 : 0;
    EXPECT_EQ(neighbours, 2) << p.x() << "," << p.y();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) EXPECT_NE(qAlpha(image.pixel(p.x() + dx, p.y() + dy)), 0);
    }
  }
}

TEST(WindowIcon, Is32By32In16StandardColoursWithAMask) {
  const auto d = read_file("veltrane.ico");
  ASSERT_GT(d.size(), 22u + 40u + 64u);
  EXPECT_EQ(le16(d, 0), 0u);
  EXPECT_EQ(le16(d, 2), 1u) << "icon type";
  EXPECT_EQ(le16(d, 4), 1u) << "one image";
  EXPECT_EQ(d[6], 32);
  EXPECT_EQ(d[7], 32);
  EXPECT_EQ(d[8], 16) << "colours";
  const std::size_t dib = le16(d, 18);
  EXPECT_EQ(le16(d, dib + 14), 4u) << "bits per pixel";
  const QRgb standard[16] = {
      qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
      qRgb(0, 0, 128),   qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
      qRgb(128, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(255, 255, 0),
      qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  for (std::size_t i = 0; i < 16; ++i) {
    const std::size_t at = dib + 40 + 4 * i;
    EXPECT_EQ(qRgb(d[at + 2], d[at + 1], d[at]), standard[i]) << i;
  }
  // The AND mask follows the 4-bit pixels: some pixels transparent, most not.
  const std::size_t mask = dib + 40 + 64 + 32 * 16;
  ASSERT_EQ(d.size(), mask + 32 * 4);
  int transparent = 0;
  for (std::size_t i = mask; i < d.size(); ++i) transparent += __builtin_popcount(d[i]);
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, 32 * 32 / 2);

  // Qt reads it, and the PNG copy for Linux desktops is the same picture.
  const QImage ico(QString(VELTRANE_RESOURCES) + "/veltrane.ico");
  const QImage png(QString(VELTRANE_RESOURCES) + "/veltrane.png");
  ASSERT_EQ(ico.size(), QSize(32, 32));
  ASSERT_EQ(png.size(), QSize(32, 32));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QRgb a = ico.pixel(x, y), b = png.pixel(x, y);
      EXPECT_EQ(qAlpha(a) == 0, qAlpha(b) == 0) << x << "," << y;
      if (qAlpha(a) != 0) {
        EXPECT_EQ(qRgb(qRed(a), qGreen(a), qBlue(a)), qRgb(qRed(b), qGreen(b), qBlue(b)));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
