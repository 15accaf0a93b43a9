// Labels, image views, buttons and GL views: measuring and what they put on screen.
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/GLView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;
using graphics::RGBA8;

TEST(Label, MeasuresAndShrinksToFit) {
  Label label;
  label.setFont(graphics::Font::named("HelveticaNeue", 100));
  label.setText("M");
  Size s = label.sizeThatFits({1000, 1000});
  EXPECT_EQ(s.width, 84);  // 83.3 points rounded up
  EXPECT_GT(s.height, 100);
  label.setNumberOfLines(0);
  label.setText("Mizar Alcor Mizar Alcor");
  Size wrapped = label.sizeThatFits({400, 1000});
  EXPECT_LE(wrapped.width, 400);
  EXPECT_GT(wrapped.height, 2 * s.height - 1);
  // Attributed runs keep their own colour and take the label's font where they have none.
  graphics::TextAttributes red;
  red.foregroundColor = Color::rgba(1, 0, 0);
  label.setAttributedText(graphics::AttributedString("Vega", red));
  auto text = label.displayText();
  EXPECT_EQ(text.runs()[0].attributes.font->size, 100);
  EXPECT_EQ(*text.runs()[0].attributes.foregroundColor, Color::rgba(1, 0, 0));
  EXPECT_EQ(label.text(), "Vega");
}

TEST(Label, DrawsCentredTextThatShrinksToItsWidth) {
  auto window = screenWindow();
  auto label = std::make_shared<Label>(Rect{0, 0, 100, 40});
  label->setFont(graphics::Font::named("HelveticaNeue", 30));
  label->setTextColor(Color::rgba(1, 1, 1));
  label->setText("Betelgeuse Betelgeuse");
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(0.1);
  window->addSubview(label);
  auto screen = Application::shared().composeScreen();
  int inkLeft = 1000, inkRight = -1, inkTop = 1000, inkBottom = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 150; ++x)
      if (screen->pixel(x, y).r > 128) {
        inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
      }
  EXPECT_GE(inkLeft, 0);
  EXPECT_LT(inkRight, 100);  // shrunk into the width
  EXPECT_GT(inkRight, 80);
  EXPECT_NEAR((inkTop + inkBottom) / 2.0, 20, 4);  // vertically centred
}

TEST(ImageView, PlacesItsImageByContentMode) {
  EXPECT_EQ(imageRectForContentMode(ContentMode::ScaleAspectFit, {100, 50}, {0, 0, 100, 100}), (Rect{0, 25, 100, 50}));
  EXPECT_EQ(imageRectForContentMode(ContentMode::ScaleAspectFill, {100, 50}, {0, 0, 100, 100}),
            (Rect{-50, 0, 200, 100}));
  EXPECT_EQ(imageRectForContentMode(ContentMode::Center, {10, 10}, {0, 0, 100, 100}), (Rect{45, 45, 10, 10}));
  auto window = screenWindow();
  auto image = graphics::Image::create(2, 1);
  image->setPixel(0, 0, {255, 0, 0, 255});
  image->setPixel(1, 0, {0, 255, 0, 255});
  auto view = std::make_shared<ImageView>(image);
  EXPECT_EQ(view->frame(), (Rect{0, 0, 2, 1}));
  view->setFrame({0, 0, 100, 100});
  view->setContentMode(ContentMode::ScaleAspectFit);  // 100 x 50 in the middle
  window->addSubview(view);
  auto screen = Application::shared().composeScreen();
  EXPECT_EQ(screen->pixel(10, 50), (RGBA8{255, 0, 0, 255}));
  EXPECT_EQ(screen->pixel(90, 50), (RGBA8{0, 255, 0, 255}));
  EXPECT_EQ(screen->pixel(50, 10), (RGBA8{0, 0, 0, 255}));
}

TEST(Button, ShowsTheImageAndTitleOfItsState) {
  auto button = std::make_shared<Button>(Rect{0, 0, 200, 60});
  auto normal = graphics::Image::create(20, 20);
  auto pressed = graphics::Image::create(30, 30);
  button->setImage(normal);
  button->setImage(pressed, kStateHighlighted);
  button->setTitle("Close");
  EXPECT_EQ(button->currentImage(), normal);
  button->setHighlighted(true);
  EXPECT_EQ(button->currentImage(), pressed);
  EXPECT_EQ(button->currentTitle(), "Close");  // falls back to the normal title
  button->setHighlighted(false);
  Rect img = button->imageRect(), title = button->titleRect();
  EXPECT_NEAR(img.maxX(), title.minX(), 1e-9);              // side by side
  EXPECT_NEAR((img.minX() + title.maxX()) / 2, 100, 1e-9);  // centred as a group
  // A left inset narrows the image's room from the left: the image, which still fits,
  // keeps its size and moves right by half the inset; the title stays where it was.
  button->setImageEdgeInsets({0, 10, 0, 0});
  EXPECT_NEAR(button->imageRect().minX(), img.minX() + 5, 1e-9);
  EXPECT_EQ(button->imageRect().size, img.size);
  EXPECT_EQ(button->titleRect(), title);
  Size fits = button->sizeThatFits({});
  graphics::TextAttributes font;
  font.font = graphics::Font::systemFont(15);
  EXPECT_NEAR(fits.width, std::ceil(20 + graphics::measureText(graphics::AttributedString("Close", font)).width), 1);
}

// A header's back button: a square button whose image insets keep its picture in a narrow
// room at the left. The picture shows there, smaller and the right way round.
TEST(Button, DrawsItsPictureInTheRoomItsInsetsLeave) {
  auto window = screenWindow();
  auto picture = graphics::Image::create(40, 40);  // red left half, green right half
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) picture->setPixel(x, y, x < 20 ? RGBA8{255, 0, 0, 255} : RGBA8{0, 255, 0, 255});
  struct Case {
    EdgeInsets insets;
    Rect drawn;  // where the picture must stand
  };
  for (const Case& c : {Case{{0, 10, 0, 40}, {10, 25, 20, 20}},  // narrower than the picture: shrunk
                        Case{{0, 0, 0, 0}, {15, 15, 40, 40}},    // centred at its own size
                        Case{{0, 0, 0, 80}, {0, 35, 0, 0}}}) {   // no room at all: nothing drawn
    auto button = std::make_shared<Button>(Rect{0, 0, 70, 70});
    button->setImage(picture);
    button->setImageEdgeInsets(c.insets);
    window->addSubview(button);
    EXPECT_EQ(button->imageRect(), c.drawn);
    auto screen = Application::shared().composeScreen();
    int redLeft = 1000, redRight = -1, greenLeft = 1000, greenRight = -1;
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 70; ++x) {
        RGBA8 p = screen->pixel(x, y);
        if (p.r > 128 && p.g < 64) redLeft = std::min(redLeft, x), redRight = std::max(redRight, x);
        if (p.g > 128 && p.r < 64) greenLeft = std::min(greenLeft, x), greenRight = std::max(greenRight, x);
      }
    if (c.drawn.size.width == 0) {
      EXPECT_EQ(redRight, -1);
      EXPECT_EQ(greenRight, -1);
    } else {
      EXPECT_NEAR(redLeft, c.drawn.minX(), 1);
      EXPECT_LT(redRight, greenLeft);  // red stays on the left: not mirrored
      EXPECT_NEAR(greenRight + 1, c.drawn.maxX(), 1);
    }
    button->removeFromSuperview();
  }
}

TEST(GLView, PresentedFramesAppearInTheComposedScreen) {
  auto window = screenWindow();
  auto view = std::make_shared<GLView>(Rect{100, 50, 64, 32});
  window->addSubview(view);
  auto context = graphics::GLContext::create();
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(context->makeCurrent());
  GLuint fb = 0, rb = 0;
  glGenFramebuffersOES(1, &fb);
  glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb);
  glGenRenderbuffersOES(1, &rb);
  glBindRenderbufferOES(GL_RENDERBUFFER_OES, rb);
  ASSERT_TRUE(context->renderbufferStorage(GL_RENDERBUFFER_OES, view->drawable()));
  glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, rb);
  ASSERT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), GLenum(GL_FRAMEBUFFER_COMPLETE_OES));
  glViewport(0, 0, 64, 32);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // A translucent quad over the left half: the opaque view still shows opaque pixels.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrthof(0, 64, 0, 32, -1, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GLfloat quad[] = {0, 0, 32, 0, 0, 32, 32, 32};
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, quad);
  glColor4f(1, 0, 0, 0.5f);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ASSERT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
  auto screen = Application::shared().composeScreen();
  RGBA8 left = screen->pixel(110, 60), right = screen->pixel(150, 60);
  EXPECT_NEAR(left.r, 128, 2);
  EXPECT_NEAR(left.b, 127, 2);
  EXPECT_EQ(left.a, 255);
  EXPECT_EQ(right, (RGBA8{0, 0, 255, 255}));
  EXPECT_EQ(screen->pixel(90, 60), (RGBA8{0, 0, 0, 255}));
  glDeleteRenderbuffersOES(1, &rb);
  glDeleteFramebuffersOES(1, &fb);
}
