// The renderer base: redraw requests, property-list loading, quad offsets and the GL
// state every drawing step leaves behind (checked on a real GL ES 1.1 context).
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/PropertyList.h"
#include "skymap/OpenGLRenderer.h"
#include "support/OffscreenGL.h"
#include "support/TemporaryFolder.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Stands in for the renderer's owner: it counts the calls and keeps the sender, so a test can
// check how often it was called and by which renderer.
struct RedrawRequestRecorder : OpenGLRendererDelegate {
  int requests = 0;
  OpenGLRenderer* last = nullptr;
  void rendererNeedsDisplay(OpenGLRenderer* renderer) override {
    ++requests;
    last = renderer;
  }
};

// Overrides the field hook alone; updateAfterEyeViewChange stays the base's own.
class Layer : public OpenGLRenderer {
 public:
  int fovChanges = 0;
  void updateAfterFovChange() override { ++fovChanges; }
};

}  // namespace

TEST(OpenGLRenderer, RedrawRequestsReachTheDelegateOnlyWhenOneIsSet) {
  auto layer = OpenGLRenderer::renderer<Layer>();
  EXPECT_TRUE(layer->canBeRendered());
  layer->needsRendering();  // no delegate: nothing happens
  layer->valueHasAnimated(nullptr);

  RedrawRequestRecorder owner;
  layer->setDelegate(&owner);
  layer->needsRendering();
  // Both animation callbacks must end in a redraw request just as the direct call does, which
  // makes three. The null animated value shows that they need nothing from it.
  layer->animatedValueHasChangedToValue(nullptr, 0.5f);
  layer->valueHasAnimated(nullptr);
  EXPECT_EQ(owner.requests, 3);
  EXPECT_EQ(owner.last, layer.get());

  // The owner reaches the subclass's hooks through the base.
  OpenGLRenderer* base = layer.get();
  base->updateAfterFovChange();
  // Runs the base's version, since Layer has none, so fovChanges must stay at 1.
  base->updateAfterEyeViewChange();
  EXPECT_EQ(layer->fovChanges, 1);

  // The owner is a local object held by plain pointer; once detached it must hear nothing more, so
  // the count stays at 3.
  layer->setDelegate(nullptr);
  layer->needsRendering();
  EXPECT_EQ(owner.requests, 3);
}

TEST(OpenGLRenderer, PropertyListsReadTheSameInBothFormatsAndMissingFilesGiveNothing) {
  velmora::testing::TemporaryFolder folder("renderer");
  fs::path dir = folder.path();
  Value::Dictionary labels;
  labels.set("name", "Orion");
  labels.set("angle", 12.5);
  // A string, a real and a nested array of integers make the round trip cover several value types
  // in both formats.
  labels.set("points", Value(Value::Array{Value(1), Value(2), Value(3)}));
  Value dictionary(labels);
  Value array(Value::Array{Value("a"), Value(true)});

  ASSERT_TRUE(writePropertyListFile((dir / "d.xml").string(), dictionary, PropertyListFormat::Xml));
  ASSERT_TRUE(writePropertyListFile((dir / "d.bin").string(), dictionary, PropertyListFormat::Binary));
  // An array at the top level must load too, despite the loader's name.
  ASSERT_TRUE(writePropertyListFile((dir / "a.bin").string(), array, PropertyListFormat::Binary));
  std::ofstream((dir / "broken.xml").string()) << "<?xml version=\"1.0\"?><plist><dict><key>x";
  // Well-formed XML, but its root is a string, neither a dictionary nor an array; broken.xml
  // instead stops inside a key and cannot be parsed.
  std::ofstream((dir / "scalar.xml").string())
      << "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string></plist>";

  auto xml = OpenGLRenderer::dictionaryWithContentsOfFile((dir / "d.xml").string());
  auto binary = OpenGLRenderer::dictionaryWithContentsOfFile((dir / "d.bin").string());
  ASSERT_TRUE(xml && binary);
  EXPECT_EQ(*xml, dictionary);
  EXPECT_EQ(*binary, *xml);
  auto arrayRead = OpenGLRenderer::dictionaryWithContentsOfFile((dir / "a.bin").string());
  ASSERT_TRUE(arrayRead);
  EXPECT_EQ(*arrayRead, array);
  // The containers are ours to change.
  ASSERT_NE(xml->asDictionary(), nullptr);
  xml->asDictionary()->set("name", "Lyra");
  EXPECT_EQ((*xml)["name"].string(), "Lyra");

  for (const char* bad : {"missing.xml", "broken.xml", "scalar.xml"})
    EXPECT_FALSE(OpenGLRenderer::dictionaryWithContentsOfFile((dir / bad).string())) << bad;
}

TEST(OpenGLRenderer, QuadsMoveByTheirOwnOffsetOnAllThreeAxes) {
  float source[36];
  // Each float holds its own index, so a wrong read position shows in the result.
  for (int i = 0; i < 36; ++i) source[i] = float(i);
  const vecteur3d<float> offsets[2] = {{{10, -1, 0.5f}}, {{-3, 100, 0}}};
  float destination[36] = {};
  OpenGLRenderer::xyTranslateQuads(source, destination, offsets, 2);
  for (int q = 0; q < 2; ++q)
    for (int vertex = 0; vertex < 6; ++vertex)
      for (int c = 0; c < 3; ++c) {
        // A quad is 6 vertices of 3 floats, 18 in all. For q = 1, vertex 0, c = 1 the index is 19,
        // and 19 + 100 gives 119.
        int i = 18 * q + 3 * vertex + c;
        EXPECT_FLOAT_EQ(destination[i], source[i] + offsets[q].v[c]) << "float " << i;
      }
  // In place, and nothing for no quad.
  OpenGLRenderer::xyTranslateQuads(source, source, offsets, 1);
  EXPECT_FLOAT_EQ(source[0], 10);
  EXPECT_FLOAT_EQ(source[20], 20);  // second quad untouched
  // With a count of 0 the null pointers must not be read.
  OpenGLRenderer::xyTranslateQuads(nullptr, nullptr, nullptr, 0);
}

TEST(OpenGLRenderer, RestoreLeavesTheCommonStateWhateverTheStepBeforeEnabled) {
  velmora::testing::OffscreenGL gl(16, 16);
  ASSERT_TRUE(gl.ok()) << gl.error();
  // A drawing step that turned on everything it could and left odd settings.
  glEnable(GL_POINT_SMOOTH);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_POINT_SPRITE_OES);
  // The vertex array and blending are the two states switched off here, because they are the two
  // the restore must switch on.
  glDisableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_POINT_SIZE_ARRAY_OES);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  // GL keeps an error until it is read, so checking here ties the next check to the restore alone.
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  OpenGLRenderer::restoreOpenGLFlags();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  struct Flag {
    GLenum name;
    bool on;
    const char* what;
  };
  const Flag flags[] = {
      {GL_POINT_SMOOTH, false, "point smoothing"},
      {GL_TEXTURE_2D, false, "texturing"},
      {GL_POINT_SPRITE_OES, false, "point sprites"},
      {GL_BLEND, true, "blending"},
      {GL_VERTEX_ARRAY, true, "vertex array"},
      {GL_COLOR_ARRAY, false, "colour array"},
      {GL_POINT_SIZE_ARRAY_OES, false, "point size array"},
      {GL_TEXTURE_COORD_ARRAY, false, "texture coordinate array"},
  };
  // glIsEnabled answers for client arrays as well as for capabilities, so one table serves both.
  for (const Flag& f : flags) EXPECT_EQ(glIsEnabled(f.name) == GL_TRUE, f.on) << f.what;
  GLint env = 0, source = 0, destination = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(env, GL_BLEND);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

  // The restored state blends: half-transparent red over black gives half red.
  gl.clear(0, 0, 0, 1);
  const GLfloat quad[] = {-8, -8, 0, 8, -8, 0, -8, 8, 0, 8, 8, 0};
  glColor4f(1, 0, 0, 0.5f);
  // Nothing is enabled before this draw: it relies on the restored vertex array, and on the colour
  // array being off so that glColor4f applies.
  glVertexPointer(3, GL_FLOAT, 0, quad);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  graphics::RGBA8 p = gl.pixel(8, 8);
  // Source alpha blending gives 0.5 * 255 + 0.5 * 0 = 127.5; the GL_ONE, GL_ONE setting left
  // earlier would give 255. The tolerance covers rounding.
  EXPECT_NEAR(p.r, 128, 3);
  EXPECT_EQ(p.g, 0);
}
