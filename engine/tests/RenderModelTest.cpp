/*
 * Checks the rendering model without a GPU: materials, outlines, cameras, render targets, line
 * geometry, animator state, and mesh and image loading. The scene tests build objects in a test
 * engine, run frames, and then read what the headless renderer recorded, so a scene change shows
 * up in the records only after a frame. The remaining tests call the data classes directly and
 * compare geometry, pixels or error messages. Several loading tests feed damaged files and check
 * both that they are refused and that the error says why or where.
 */
#include "engine/Log.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshLoader.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/StbImage.h"
#include "engine/render/Texture.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/CameraImage.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace engine;
using namespace engine::render;

namespace
{
const std::string MESHES = std::string(GLOBKINS_TEST_DATA_DIR) + "/Meshes/";

// The engine is declared before the renderer because the renderer is built from it. Members are
// destroyed in reverse order, so the renderer also goes first.
struct HeadlessDrawTest : ::testing::Test
{
    engine::testing::TestEngine engine;
    HeadlessRenderer headless{*engine};

    MeshRenderer* AddMeshObject(const std::string& name, int layer = 0)
    {
        GameObject* o = engine->CreateObject(name);
        o->SetLayer(layer);
        o->AddComponent<MeshFilter>()->SharedMesh = engine->System<RenderSystem>().LoadMesh("Cube");
        auto* r = o->AddComponent<MeshRenderer>();
        // Each object gets a material of its own, so a change made through one renderer can't show
        // up on another object.
        r->Materials = {std::make_shared<Material>("Standard", name + "Body")};
        return r;
    }
    Camera* AddCamera(const std::string& name)
    {
        GameObject* o = engine->CreateObject(name);
        o->Transform().SetPosition({0, 0, -5});
        return o->AddComponent<Camera>();
    }
};

TEST(MaterialTest, CopiesAreIndependentAndSharedPointersAreOneMaterial)
{
    auto original = std::make_shared<Material>("Standard", "Ocean");
    auto texture = std::make_shared<Texture>(2, 2);
    original->SetColor(Color(0, 0, 1));
    original->SetFloat("_Gloss", 0.5f);
    original->SetMainTexture(texture);

    // Copying duplicates colours and floats but only the pointer to the texture, so the copy can
    // be recoloured freely while both still show the same image.
    Material copy(*original);
    copy.SetColor(Color(1, 0, 0));
    copy.SetFloat("_Gloss", 0.9f);
    EXPECT_EQ(original->GetColor(), Color(0, 0, 1));
    EXPECT_FLOAT_EQ(original->GetFloat("_Gloss"), 0.5f);
    EXPECT_EQ(copy.MainTexture(), texture); // textures are shared by copies

    // This copies the pointer and not the material, so a change through either name is seen by
    // every holder.
    std::shared_ptr<Material> shared = original;
    shared->SetColor(Color(0, 1, 0));
    EXPECT_EQ(original->GetColor(), Color(0, 1, 0));
    EXPECT_FALSE(original->HasFloat("_Missing"));
    EXPECT_EQ(original->GetColor("_Unset"), Color::White());
}

TEST(MaterialTest, QueueComesFromTheShaderUnlessSet)
{
    Material opaque("Standard");
    Material sprite("Sprite");
    EXPECT_EQ(opaque.EffectiveQueue(), Material::QUEUE_GEOMETRY);
    EXPECT_EQ(sprite.EffectiveQueue(), Material::QUEUE_TRANSPARENT);
    // An explicit queue takes precedence over the one the shader implies, which applied until now.
    sprite.RenderQueue = 1500;
    EXPECT_EQ(sprite.EffectiveQueue(), 1500);
}

TEST_F(HeadlessDrawTest, OutlineAppendsTwoMaterialsWhileEnabledAndRemovesThem)
{
    MeshRenderer* r = AddMeshObject("Country");
    auto* outline = r->Owner().AddComponent<Outline>();
    // Adding the component already enables it, and it extends the list of the renderer on the same
    // object: one body material plus mask and fill makes three.
    ASSERT_EQ(r->Materials.size(), 3u);
    EXPECT_EQ(r->Materials[1], outline->MaskMaterial());
    EXPECT_EQ(r->Materials[2], outline->FillMaterial());

    outline->SetEnabled(false);
    ASSERT_EQ(r->Materials.size(), 1u);
    EXPECT_EQ(r->Materials[0]->Name, "CountryBody");
    // Repeated switching must not pile up materials. A pair left behind by one disable would make
    // the final count five.
    outline->SetEnabled(true);
    outline->SetEnabled(false);
    outline->SetEnabled(true);
    EXPECT_EQ(r->Materials.size(), 3u);
}

TEST_F(HeadlessDrawTest, OutlineModeColourAndQueueReachTheFillMaterial)
{
    MeshRenderer* r = AddMeshObject("Country");
    auto* outline = r->Owner().AddComponent<Outline>();
    outline->SetOutlineMode(Outline::Mode::OutlineHidden);
    outline->SetOutlineColor(Color(1, 0.5f, 0));
    outline->SetOutlineWidth(0.1f);
    outline->SetFillRenderQueue(3500);
    AddCamera("Cam");
    engine.Frames(1);
    // The fill material is inspected only after a frame has run, by which time the pending refresh
    // must have been carried out and its flag cleared.
    EXPECT_FALSE(outline->NeedsRefresh);
    const Material& fill = *outline->FillMaterial();
    EXPECT_EQ(fill.GetColor("_OutlineColor"), Color(1, 0.5f, 0));
    EXPECT_FLOAT_EQ(fill.GetFloat("_OutlineWidth"), 0.1f);
    // The depth test travels to the shader as a float property, so it is cast back through int.
    // Greater passes only where something nearer already covers the pixel, which is how
    // OutlineHidden shows the outline only behind other objects.
    EXPECT_EQ(DepthTest(int(fill.GetFloat("_ZTest"))), DepthTest::Greater);

    const auto draws = headless.LastFrame().FindCamera("Cam")->DrawsOf("Country");
    // One mesh yields one draw for each of its three materials. The mask has to come before the
    // fill, and the fill carries the queue set above.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].Shader, "Standard");
    EXPECT_EQ(draws[1].Shader, "OutlineMask");
    EXPECT_EQ(draws[2].Shader, "OutlineFill");
    EXPECT_EQ(draws[2].Queue, 3500);
}

TEST_F(HeadlessDrawTest, CamerasDrawOnlyTheirLayersInDepthOrder)
{
    AddMeshObject("World", 0);
    AddMeshObject("Ui", 5);
    Camera* ui = AddCamera("UiCamera");
    // The interface camera is created first but has the higher depth, so the order checked below
    // can come only from sorting by depth and not from creation order.
    ui->Depth = 2;
    // The mask has one bit per layer: bit 5 selects only layer 5, and its complement below selects
    // everything else.
    ui->CullingMask = 1u << 5;
    Camera* world = AddCamera("WorldCamera");
    world->CullingMask = ~(1u << 5);
    engine.Frames(1);
    const FrameRecord& f = headless.LastFrame();
    ASSERT_EQ(f.Cameras.size(), 2u);
    EXPECT_EQ(f.Cameras[0].Camera, "WorldCamera");
    EXPECT_EQ(f.Cameras[1].Camera, "UiCamera");
    EXPECT_EQ(f.Cameras[0].DrawsOf("Ui").size(), 0u);
    EXPECT_EQ(f.Cameras[0].DrawsOf("World").size(), 1u);
    EXPECT_EQ(f.Cameras[1].DrawsOf("Ui").size(), 1u);

    engine->Find("Ui")->GetComponent<MeshRenderer>()->SetEnabled(false);
    engine.Frames(1);
    // The camera keeps its place in the frame record even when it has nothing to draw.
    EXPECT_TRUE(headless.LastFrame().Cameras[1].Draws.empty());
}

// Without records (the game's headless run) the frame still reaches targets and listeners.
TEST_F(HeadlessDrawTest, RenderTargetsGetACopyAndPostRenderIsRaisedWithOrWithoutRecords)
{
    AddMeshObject("Body");
    Camera* cam = AddCamera("Shot");
    cam->BackgroundColor = Color(1, 0, 0, 1);
    for (bool record : {true, false})
    {
        SCOPED_TRACE(record ? "recording" : "not recording");
        headless.RecordDraws = record;
        const std::size_t kept = headless.Frames().size();
        // A fresh target for each round keeps the second round from passing on pixels left by the
        // first.
        cam->TargetTexture = std::make_shared<RenderTarget>(8, 4);
        int rendered = 0;
        // The listener captures a local counter by reference. The connection is declared after the
        // counter, so it is dropped first at the end of the round and no later frame can call into
        // a dead variable.
        ScopedConnection c = cam->OnPostRender.Subscribe([&](Camera&) { rendered++; });
        engine.Frames(2);
        EXPECT_EQ(rendered, 2);
        EXPECT_EQ(cam->TargetTexture->RenderedFrame, engine->Time().FrameCount);
        const Texture image = cam->TargetTexture->ReadPixels();
        EXPECT_EQ(image.Width(), 8);
        // In an 8 by 4 target (7, 3) is the corner opposite the origin, so the background must
        // reach the full extent.
        EXPECT_EQ(image.GetPixel(7, 3), Color(1, 0, 0, 1));
        // Two frames add two records while recording and none otherwise, although rendering went
        // on.
        EXPECT_EQ(headless.Frames().size(), record ? kept + 2 : kept);
    }
    // The first round recorded frames 1 and 2. The second ran frames 3 and 4 without records, so
    // frame 2 is still the last one.
    EXPECT_EQ(headless.LastFrame().Frame, 2) << "the last recorded frame stays the last one kept";
}

// An interface image of a camera: the camera renders into the image's own target only while the image is
// shown, and that target (read by the GPU alone) gets no per-frame copy headless.
TEST_F(HeadlessDrawTest, ACameraImageOwnsItsCamerasTargetAndSwitchesItWithItself)
{
    Camera* cam = AddCamera("Copy");
    cam->SetEnabled(false);
    cam->BackgroundColor = Color(1, 0, 0, 1);
    GameObject* shown = engine->CreateObject("Shown");
    // The object is inactive while it is being set up, so the image first becomes enabled with its
    // source and size already in place.
    shown->SetActive(false);
    auto* image = shown->AddComponent<ui::CameraImage>();
    image->Source = Ref(cam);
    image->TextureSize = {8, 4};
    shown->SetActive(true);
    ASSERT_NE(image->Target(), nullptr);
    EXPECT_EQ(cam->TargetTexture, image->Target());
    // The camera was disabled above, so it is the shown image that switched it on.
    EXPECT_TRUE(cam->IsActiveAndEnabled());
    EXPECT_FALSE(image->Target()->CpuCopy);

    engine.Frames(2);
    // The frame number advances although the pixels stay clear, so it tells whether the camera
    // rendered, not whether pixels can be read back.
    EXPECT_EQ(image->Target()->RenderedFrame, engine->Time().FrameCount);
    EXPECT_EQ(image->Target()->ReadPixels().GetPixel(7, 3), Color::Clear())
        << "filled though nobody reads it";

    ui::DrawList list;
    ui::GraphicContext area;
    area.Area = {0, 0, 20, 10};
    image->Populate(area, list);
    ASSERT_EQ(list.Items.size(), 1u);
    EXPECT_EQ(list.Items[0].Target, image->Target().get());
    // The second item is a copy that differs only in having no target. Two batches therefore mean
    // that the target alone is enough to split them.
    list.Items.push_back(list.Items[0]);
    list.Items.back().Target = nullptr;
    list.BuildBatches();
    EXPECT_EQ(list.Batches.size(), 2u) << "a camera's image was batched with a plain quad";

    shown->SetActive(false);
    EXPECT_FALSE(cam->IsActiveAndEnabled());
    // With the image hidden, two more frames must leave this number unchanged, which shows that
    // the camera has stopped rendering.
    const long long last = image->Target()->RenderedFrame;
    engine.Frames(2);
    EXPECT_EQ(image->Target()->RenderedFrame, last);
    shown->SetActive(true);
    EXPECT_EQ(cam->TargetTexture, image->Target()) << "the same image again, not a new one";
}

TEST(LineRendererTest, SegmentsCornersAndWidthOnTheGpu)
{
    engine::testing::TestEngine engine;
    auto* line = engine->CreateObject("Border")->AddComponent<LineRenderer>();
    EXPECT_EQ(line->SegmentCount(), 0);
    EXPECT_TRUE(line->Geometry().Positions.empty());
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(line->SegmentCount(), 3);
    EXPECT_EQ(line->Geometry().Positions.size(), 8u); // a pair of vertices per point
    // Each segment is a quad of two triangles, so three segments give six. Closing the loop below
    // adds one segment and brings the count to eight.
    EXPECT_EQ(line->Geometry().TriangleCount(), 6u);

    line->SetLoop(true);
    EXPECT_EQ(line->SegmentCount(), 4);
    EXPECT_EQ(line->Geometry().TriangleCount(), 8u);

    // Two rounding vertices at each of the four corners: every corner gets four pairs.
    line->SetNumCornerVertices(2);
    // There are five points and not four because the loop repeats its first point to close. Five
    // points of four pairs of two vertices make 40.
    EXPECT_EQ(line->Geometry().Positions.size(), 5u * 4u * 2u);

    // A square corner is mitred by 1 / cos 45.
    line->SetNumCornerVertices(0);
    // With one pair per point, index 2 is the first vertex of the second point, the corner at (1,
    // 0). Normals here are sideways offsets and not unit vectors: 1 / cos 45 is about 1.414, which
    // keeps the line's width even around the corner.
    EXPECT_NEAR(glm::length(line->Geometry().Normals[2]), std::sqrt(2.0f), 1e-4f);

    const std::uint64_t revision = line->Geometry().Revision();
    // The multiplier is not baked into the vertices, so changing it must not touch the geometry.
    // SetWidths does write to them: the y of the texture coordinate carries the width, 0.2 at the
    // start and 0.4 at the end.
    line->WidthMultiplier = 3;
    EXPECT_EQ(line->Geometry().Revision(), revision);
    line->SetWidths(0.2f, 0.4f);
    EXPECT_NE(line->Geometry().Revision(), revision);
    EXPECT_FLOAT_EQ(line->Geometry().Uv.front().y, 0.2f);
    EXPECT_FLOAT_EQ(line->Geometry().Uv.back().y, 0.4f);
}

TEST(LineRendererTest, TwoPointsMakeNoLoop)
{
    engine::testing::TestEngine engine;
    auto* line = engine->CreateObject("Dash")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {2, 0, 0}});
    line->SetLoop(true);
    // Closing two points would only draw the same segment back again, so the loop flag has no
    // effect here.
    EXPECT_EQ(line->SegmentCount(), 1);
}

TEST(AnimatorTest, KeepsParametersTriggersAndTheirHistory)
{
    engine::testing::TestEngine engine;
    auto* anim = engine->CreateObject("Globkin")->AddComponent<Animator>();
    EXPECT_EQ(anim->GetInteger("Mood"), 0);
    anim->SetInteger("Mood", 2);
    engine.Frames(1);
    anim->SetTrigger("Attack");
    // Resetting clears the trigger but not its past: both calls on "Attack" stay in the history.
    anim->ResetTrigger("Attack");
    anim->SetTrigger("Win");
    EXPECT_EQ(anim->GetInteger("Mood"), 2);
    EXPECT_FALSE(anim->IsTriggerSet("Attack"));
    EXPECT_TRUE(anim->IsTriggerSet("Win"));
    const auto& h = anim->History();
    // Only calls that change something are recorded: one integer set, two triggers set and one
    // reset. The reads in between add nothing.
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].Call, AnimatorCall::SetInteger);
    EXPECT_EQ(h[0].Value, 2);
    // The integer was set before the first frame ran, so it is stamped 0, while the trigger calls
    // after it are stamped 1.
    EXPECT_EQ(h[0].Frame, 0);
    EXPECT_EQ(h[1].Call, AnimatorCall::SetTrigger);
    EXPECT_EQ(h[1].Name, "Attack");
    EXPECT_EQ(h[1].Frame, 1);
    EXPECT_EQ(h[2].Call, AnimatorCall::ResetTrigger);
}

TEST(MeshLoaderTest, ReadsPrimitivesAsSubMeshesAndFillsMissingAttributes)
{
    const Mesh mesh = MeshLoader::LoadMerged(MESHES + "Pair.gltf");
    EXPECT_EQ(mesh.Name, "Pair");
    EXPECT_EQ(mesh.VertexCount(), 7u);
    ASSERT_EQ(mesh.SubMeshes.size(), 2u);
    EXPECT_EQ(mesh.SubMeshes[0], (std::vector<std::uint32_t>{0, 1, 2}));
    // Merging shifts each primitive's indices past the vertices already stored. The first has
    // three vertices, so the local indices 0, 1, 2, 0, 2, 3 of the second become 3, 4, 5, 3, 5, 6.
    EXPECT_EQ(mesh.SubMeshes[1], (std::vector<std::uint32_t>{3, 4, 5, 3, 5, 6}));
    ASSERT_EQ(mesh.Uv.size(), 7u);
    EXPECT_EQ(mesh.Uv[1], glm::vec2(1, 0));
    ASSERT_EQ(mesh.Colors.size(), 7u);
    EXPECT_EQ(mesh.Colors[0], glm::vec4(1)); // the triangle has no colours: white
    EXPECT_EQ(mesh.Colors[4], glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(mesh.Normals.size(), 7u);
    // The second set of texture coordinates is not filled with defaults as the colours are. It
    // stays empty.
    EXPECT_TRUE(mesh.Uv2.empty());
    EXPECT_NO_THROW(mesh.Validate());
}

TEST(MeshLoaderTest, BadFilesFailNamingThePath)
{
    // IndexPastPositions.glb (found by the mesh fuzzer): no normals, and an index beyond the
    // positions, which making the normals used to read past.
    for (const std::string& file :
         {MESHES + "Broken.gltf", MESHES + "Missing.gltf", MESHES + "IndexPastPositions.glb"})
    {
        try
        {
            MeshLoader::LoadFile(file);
            ADD_FAILURE() << file << " loaded";
        }
        catch (const AssetError& e)
        {
            // Any other exception type would escape and fail the test, and the message must
            // contain the full path that was asked for.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
}

TEST(MeshTest, CopiesAreNewDataAndSpheresFaceOutwards)
{
    const Mesh sphere = Mesh::Sphere(16, 8);
    Mesh copy = sphere;
    // Equal data does not mean an equal id: a copy counts as a new mesh, because it can be changed
    // apart from its source.
    EXPECT_NE(copy.Id(), sphere.Id());
    EXPECT_EQ(copy.Positions, sphere.Positions);
    // Counter-clockwise seen from outside: every face normal points away from the centre.
    for (std::size_t i = 0; i < sphere.SubMeshes[0].size(); i += 3)
    {
        const auto& idx = sphere.SubMeshes[0];
        const glm::vec3 a = sphere.Positions[idx[i]], b = sphere.Positions[idx[i + 1]],
                        c = sphere.Positions[idx[i + 2]];
        // The cross product of two edges points to the side from which the triangle is seen
        // counter-clockwise.
        const glm::vec3 n = glm::cross(b - a, c - a);
        // Triangles that collapse to a line or a point, as can happen at the poles, have no
        // direction to check.
        if (glm::length(n) > 1e-6f)
        {
            // The sum of the corners is three times the centroid. The sphere is centred on the
            // origin, so the sum points outwards, and only the sign of the product matters.
            EXPECT_GT(glm::dot(n, a + b + c), 0) << "triangle " << i / 3;
        }
    }
}

// Found by the image fuzzer: 70 bytes read as a headerless TGA claimed 26134 x 3413 pixels, which were
// allocated and filled; 31 bytes of TGA decoded to old heap memory; a JPEG Huffman table was read past
// its end. Only PNG is read now, and an image claiming more pixels than the bound is refused first.
TEST(TextureTest, OnlyPngIsReadAndNoImageBeyondTheBound)
{
    // ChunkPastTheEnd.png: 86 bytes naming a 1 GB data chunk, which stb allocated before reading;
    // LastChunkHeadOnly.png: the same in a last chunk whose head ends less than a checksum from the end.
    for (const char* name : {"ClaimsHugeImage.tga", "TruncatedTga.tga", "BadHuffmanTable.jpg",
                             "ChunkPastTheEnd.png", "LastChunkHeadOnly.png"})
    {
        std::ifstream in(std::string(GLOBKINS_TEST_DATA_DIR) + "/Images/" + name, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        // An empty buffer would be refused as well, so a missing data file could otherwise let the
        // checks below succeed for the wrong reason.
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_THROW(Texture::DecodePng(bytes, name), AssetError) << name;
        EXPECT_THROW(engine::render::Image::Decode(bytes, name), std::runtime_error) << name;
    }
    // stb would refuse these too, but only after the allocation: the refusal must be ours.
    for (const char* name : {"ChunkPastTheEnd.png", "LastChunkHeadOnly.png"})
    {
        std::ifstream in(std::string(GLOBKINS_TEST_DATA_DIR) + "/Images/" + name, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                               std::istreambuf_iterator<char>());
        try
        {
            Texture::DecodePng(bytes, name);
            ADD_FAILURE() << name;
        }
        catch (const AssetError& e)
        {
            // The exception type alone would not tell the two refusals apart, so the wording is
            // checked.
            EXPECT_NE(std::string(e.what()).find("runs past the end"), std::string::npos)
                << name << ": " << e.what();
        }
    }
    // A PNG whose header claims one column too many is refused before any pixel is decoded.
    Texture wide(engine::render::MAX_IMAGE_SIDE, 1, Color::Black());
    std::vector<unsigned char> png = wide.EncodePng();
    // An image exactly at the limit must still decode, which makes the bound inclusive. A single
    // row keeps the test image small.
    EXPECT_EQ(Texture::DecodePng(png, "Fuzz/Wide").Width(), engine::render::MAX_IMAGE_SIDE);
    const std::uint32_t tooWide = engine::render::MAX_IMAGE_SIDE + 1;
    // Offset 16 is 8 signature bytes plus 4 for the chunk length and 4 for its type. 16385 is
    // 0x4001, so the four bytes become 00 00 40 01. The chunk's checksum is not updated to match.
    for (int i = 0; i < 4; ++i) // the IHDR width, big-endian, after the signature and the chunk head
        png[16 + std::size_t(i)] = static_cast<unsigned char>(tooWide >> (24 - 8 * i));
    try
    {
        Texture::DecodePng(png, "Fuzz/TooWide");
        ADD_FAILURE() << "decoded";
    }
    catch (const AssetError& e)
    {
        // Finding the size in the message shows that the width caused the refusal and not the
        // outdated checksum.
        EXPECT_NE(std::string(e.what()).find("16385 x 1"), std::string::npos) << e.what();
    }
}

TEST(TextureTest, IndexPastAShortPaletteIsOpaqueBlackOnEveryRead)
{
    // Four pixels over a two-entry palette (red, green) with indices 0, 1, 2 and 200: the last two
    // name no entry, and stb used to fill them from whatever its stack held.
    std::ifstream in(std::string(GLOBKINS_TEST_DATA_DIR) + "/Images/IndexPastShortPalette.png", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // Leftover memory can happen to be black once, so the decoding is repeated.
    for (int run = 0; run < 3; ++run)
    {
        const Texture t = Texture::DecodePng(bytes, "IndexPastShortPalette");
        ASSERT_EQ(t.Width(), 4);
        EXPECT_EQ(t.GetPixel(0, 0), Color(1, 0, 0, 1));
        EXPECT_EQ(t.GetPixel(1, 0), Color(0, 1, 0, 1));
        EXPECT_EQ(t.GetPixel(2, 0), Color(0, 0, 0, 1));
        EXPECT_EQ(t.GetPixel(3, 0), Color(0, 0, 0, 1));
        // The second decoder has to give the same four pixels, compared here as raw RGBA bytes:
        // red, green and two opaque blacks.
        const engine::render::Image image = engine::render::Image::Decode(bytes, "IndexPastShortPalette");
        EXPECT_EQ(std::vector<unsigned char>(image.Pixels().begin(), image.Pixels().end()),
                  (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    }
}

TEST(TextureTest, PngRoundTripKeepsTopRowFirst)
{
    engine::testing::TempDir dir;
    Texture t(3, 2, Color::Black());
    // The two marked pixels sit in opposite corners with different colours, so a flip in either
    // direction would be noticed.
    t.SetPixel(0, 0, Color(1, 0, 0, 1));
    t.SetPixel(2, 1, Color(0, 0, 1, 0.5f));
    // The test does not create the "Screens" folder, so saving has to.
    const std::string file = (dir.Path() / "Screens" / "t.png").string();
    ASSERT_TRUE(t.SavePng(file));
    const Texture back = Texture::LoadPng(file);
    EXPECT_EQ(back.GetPixel(0, 0), Color(1, 0, 0, 1));
    // Blue stays at full strength beside an alpha of one half, so colours are not multiplied by
    // alpha on the way.
    EXPECT_EQ(back.GetPixel(2, 1).b, 1.0f);
    // Eight bits can't hold 0.5 exactly: the nearest steps are 127 / 255 and 128 / 255, both
    // within the tolerance.
    EXPECT_NEAR(back.GetPixel(2, 1).a, 0.5f, 0.01f);
    // Reading outside the 3 by 2 image gives the clear colour and does not fail.
    EXPECT_EQ(back.GetPixel(5, 5), Color::Clear());
    EXPECT_THROW(Texture::LoadPng(file + ".missing"), AssetError);
}
} // namespace
