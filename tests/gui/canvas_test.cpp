// QtCanvas draws rectangles and ellipses as the painters expect: over the pixels from the
// first corner to the second minus one, so that a frame of the whole picture shows on all
// four sides and a point mark from (px − 2, py − 2) to (px + 2, py + 2) is 4 × 4 (#15).

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "plot/graph_png_qt.h"
#include "plot/qt_canvas_qt.h"
#include "shell/app.h"
#include "shell/batch_host.h"
#include "support/scratch_folder.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x808080;

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The pixels of a drawing on grey: the bounding box of every pixel that is not grey.
QRect Covered(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(image, x, y) != kGrey) box |= QRect(x, y, 1, 1);
  return box;
}

template <typename Draw>
QImage Drawn(int w, int h, Draw draw) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kGrey);
  QPainter painter(&image);
  QtCanvas canvas(painter);
  canvas.SetPen(kWhite, PenStyle::kSolid, 1);
  canvas.SetBrush(kBlack);
  draw(canvas);
  return image;
}

TEST(QtCanvas, RectangleAndEllipseCoverFirstCornerToSecondMinusOne) {
  struct Case {
    const char* what;
    Point a, b;
    bool ellipse;
    QRect covered;
  };
  const Case cases[] = {
      {"point mark", {10, 10}, {14, 14}, false, QRect(10, 10, 4, 4)},
      {"colour bar, corners given bottom first", {8, 60}, {32, 30}, false, QRect(8, 30, 24, 30)},
      {"spectrum marker", {20, 20}, {30, 30}, true, QRect(20, 20, 10, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage image = Drawn(64, 64, [&](Canvas& canvas) {
      if (c.ellipse)
        canvas.Ellipse(c.a, c.b);
      else
        canvas.Rectangle(c.a, c.b);
    });
    EXPECT_EQ(Covered(image), c.covered);
  }
}

TEST(QtCanvas, FrameOfTheWholePictureShowsOnAllFourSides) {
  const QImage image = Drawn(40, 30, [](Canvas& canvas) { canvas.Rectangle({0, 0}, {40, 30}); });
  for (int x = 0; x < 40; ++x) {
    EXPECT_EQ(At(image, x, 0), kWhite) << x;
    EXPECT_EQ(At(image, x, 29), kWhite) << x;
  }
  for (int y = 0; y < 30; ++y) {
    EXPECT_EQ(At(image, 0, y), kWhite) << y;
    EXPECT_EQ(At(image, 39, y), kWhite) << y;
  }
  EXPECT_EQ(At(image, 1, 1), kBlack);
  EXPECT_EQ(At(image, 38, 28), kBlack);
}

// The --png picture of a run: the outlined background frames it on every side.
TEST(QtCanvas, BatchPictureHasItsFrameOnAllFourSides) {
  ScratchFolder scratch("vorn_gui_canvas");
  std::ofstream("tab.tab") << "t 1\n0 0\n1 1\n";
  BatchHost host;
  auto app = MakeApp(host);
  ASSERT_TRUE(SaveGraphPng(*app, "tab.tab", "g.png"));
  const QImage picture("g.png");
  ASSERT_FALSE(picture.isNull());
  const int w = picture.width(), h = picture.height();
  for (const QPoint p : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2),
                         QPoint(w - 1, h / 2), QPoint(w - 1, h - 1)})
    EXPECT_EQ(At(picture, p.x(), p.y()), kWhite) << p.x() << "," << p.y();
}

}  // namespace
